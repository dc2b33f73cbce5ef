#pragma once

#include "Platform/Ui/Widgets.h"

// A finger or a mouse button, at points on the screen. A click is a press and a release on the same
// button, with no dialog in front of it.
class Pointer {
 public:
  void Press(Vector2 point);
  void Move(Vector2 point);
  void Release(Vector2 point);

 private:
  Ref<Button> held;
};
