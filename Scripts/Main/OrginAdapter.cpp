#include "Scripts/Main/OrginAdapter.h"

#include <algorithm>

#include "Platform/Engine/SceneLoader.h"
#include "Scripts/Main/Log/DebugCustom.h"

namespace {

const ComponentType<OrginAdapter> type("OrginAdapter");

}  // namespace

void OrginAdapter::Configure(const SceneValues& values) { values.Read("_scaler", _scaler); }

void OrginAdapter::UpdateScale() {
  if (!_scaler) _scaler = Object().FindComponentUpwards<CanvasScaler>();
  if (!_scaler) return DebugCustom::LogWarning(Object().name + ": 找不到画布缩放器，缩放保持不变");
  if (!_scaler->Object().rectangle) return;

  const Vector2 reference = _scaler->referenceResolution;
  const Vector2 canvas = _scaler->Object().Size();
  const float cover = std::max(canvas.x / reference.x, canvas.y / reference.y);
  Object().scale = {cover, cover, cover};
}
