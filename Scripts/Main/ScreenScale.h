#pragma once

#include "Scripts/Main/OrginAdapter.h"

// The cover rule under the second name by which scenes know it.
class ScreenScale : public OrginAdapter {};
