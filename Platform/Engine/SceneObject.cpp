/*
 * Implements the scene tree: lookup by path, layout from parent to child, and the moving and
 * ending of subtrees. Parents own their children through shared pointers, while a child points
 * back with a raw one, so a move pairs LeaveParent with Adopt to keep both sides in step. Destroy
 * detaches a subtree and hands it to the stage, then Dismantle marks it and cancels its routines.
 */
#include "Platform/Engine/SceneObject.h"

#include <algorithm>

#include "Platform/Data/Text.h"
#include "Platform/Engine/Engine.h"

// One that never came on stage, as in a refused scene, may have begun routines all the same.
SceneObject::~SceneObject() {
  if (!destroyed) Dismantle();
  // A child may outlive this object through another shared pointer and must not keep the address
  // of a freed parent.
  for (const auto& child : children) child->parent = nullptr;
}

bool SceneObject::IsShown() const { return active && (!parent || parent->IsShown()); }

Ref<SceneObject> SceneObject::Find(std::string_view path) {
  SceneObject* object = this;
  for (const std::string_view step : Split(path, '/')) {
    const auto child = std::find_if(object->children.begin(), object->children.end(),
                                    [step](const auto& each) { return each->name == step; });
    if (child == object->children.end()) return {};
    object = child->get();
  }
  return object;
}

void SceneObject::Walk(const std::function<void(SceneObject&)>& visit) {
  visit(*this);
  for (const auto& child : children) child->Walk(visit);
}

Vector2 SceneObject::Size() const {
  const Vector2 outer = parent ? parent->Size() : Vector2{};
  return rectangle ? rectangle->Size(outer) : outer;
}

Affine SceneObject::ToScreen() const {
  if (!parent) return {};
  const Vector2 corner = rectangle ? rectangle->Corner(parent->Size()) : Vector2{};
  const Vector2 size = Size();
  const Vector2 middle{corner.x + size.x / 2 + position.x, corner.y + size.y / 2 + position.y};
  // Read from right to left: the middle is moved to the origin, scaled and rotated there, then
  // placed in the parent. With corner (10, 20), size (100, 40) and position (5, 0) the middle is
  // (65, 40); unrotated at scale 1, the own corner (0, 0) goes to (-50, -20) and then to (15, 20).
  return parent->ToScreen() * Affine::From(middle, rotation, {scale.x, scale.y}) *
         Affine::From({-size.x / 2, -size.y / 2});
}

void SceneObject::Deliver(const Message& message) {
  for (const auto& component : components) {
    if (component->OnMessage(message)) return;
  }
  throw std::invalid_argument("no component has that method");
}

void SceneObject::BringToFront() {
  // Adopt appends, so rejoining the same parent makes this the last child. The parent is
  // remembered first because LeaveParent clears it.
  if (SceneObject* holder = parent) holder->Adopt(LeaveParent());
}

void SceneObject::KeepAcrossScenes() {
  kept = true;
  // The top of its own tree, which is not the stage's while its scene is built or once it is gone.
  SceneObject* top = parent;
  while (top && top->parent) top = top->parent;
  if (top != parent) top->Adopt(LeaveParent());
}

void SceneObject::Destroy() {
  if (!parent || destroyed) return;
  Engine::Current().stage.destroyedThisFrame.push_back(LeaveParent());
  Dismantle();
}

void SceneObject::Dismantle() {
  // Canceling can destroy coroutine frames and run the destructors of their locals, so it waits
  // until the walk is over and the whole subtree is marked.
  std::vector<const Component*> owners;
  Walk([&owners](SceneObject& object) {
    object.destroyed = true;
    for (const auto& component : object.components) {
      component->object = nullptr;
      owners.push_back(component.get());
    }
  });
  for (const Component* owner : owners) Engine::Current().scheduler.Cancel(owner);
}

void SceneObject::Adopt(std::shared_ptr<SceneObject> child) {
  child->parent = this;
  children.push_back(std::move(child));
}

std::shared_ptr<SceneObject> SceneObject::LeaveParent() {
  // Takes a share before the parent drops its own; otherwise the erase could free this object
  // while its method still runs.
  std::shared_ptr<SceneObject> self = shared_from_this();
  std::erase(std::exchange(parent, nullptr)->children, self);
  return self;
}
