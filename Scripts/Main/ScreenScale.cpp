#include "Scripts/Main/ScreenScale.h"

namespace {

const ComponentType<ScreenScale> type("ScreenScale");

}  // namespace
