#include "Platform/Ui/Pointer.h"

#include "Platform/Engine/Engine.h"

namespace {

bool Covers(const SceneObject& object, Vector2 point) {
  const Vector2 local = object.ToScreen().ApplyInverse(point);
  const Vector2 size = object.Size();
  return local.x >= 0 && local.y >= 0 && local.x < size.x && local.y < size.y;
}

Button* ButtonAt(Vector2 point) {
  Button* front = nullptr;
  for (const Ref<Component>& component : Engine::Current().stage.Shown<Component>()) {
    if (dynamic_cast<Modal*>(component.Get())) front = nullptr;
    auto* button = dynamic_cast<Button*>(component.Get());
    if (button && Covers(button->Object(), point)) front = button;
  }
  return front;
}

}  // namespace

void Pointer::Press(Vector2 point) {
  if (held) held->pressed = false;
  held = ButtonAt(point);
  Move(point);
}

void Pointer::Move(Vector2 point) {
  if (held) held->pressed = ButtonAt(point) == held.Get();
}

void Pointer::Release(Vector2 point) {
  Move(point);
  const Ref<Button> released = std::exchange(held, {});
  if (released && std::exchange(released->pressed, false)) released->Click();
}
