#pragma once

#include "Platform/Ui/Widgets.h"

// In its first frame, scales its object so that content laid out at the canvas's reference
// resolution covers the whole canvas, whatever the screen's shape.
class OrginAdapter : public Component {
 private:
  void Configure(const SceneValues& values) override;
  void OnFirstFrame() override { UpdateScale(); }
  void UpdateScale();

  Ref<CanvasScaler> _scaler;  // when unset, the nearest one upwards
};
