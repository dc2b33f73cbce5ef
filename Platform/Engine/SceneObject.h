#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Engine/Component.h"
#include "Platform/Engine/Geometry.h"

// A node of the scene tree. It owns its children and components; everyone else holds a `Ref`.
// Later children lie on top of earlier ones. Main thread only.
class SceneObject : public std::enable_shared_from_this<SceneObject> {
 public:
  explicit SceneObject(std::string name) : name(std::move(name)) {}
  ~SceneObject();

  std::string name;
  // An inactive object and all below it are neither stepped nor drawn.
  bool active = true;

  // Relative to the parent. Rotation and scale are about the middle of the rectangle.
  Vector3 position;
  Rotation rotation;
  Vector3 scale{1, 1, 1};
  std::optional<Rectangle> rectangle;
  // Lifts the object and all below it over everything of a lower layer, wherever that stands.
  int32_t layer = 0;

  bool IsDestroyed() const { return destroyed; }
  // Whether the object and all its ancestors are active.
  bool IsShown() const;

  SceneObject* Parent() const { return parent; }
  const std::vector<std::shared_ptr<SceneObject>>& Children() const { return children; }
  const std::vector<std::shared_ptr<Component>>& Components() const { return components; }

  // The descendant at a path of names joined by "/", active or not.
  Ref<SceneObject> Find(std::string_view path);
  // Visits this object and all below it, each before its children. The visit must not change the
  // tree.
  void Walk(const std::function<void(SceneObject&)>& visit);

  template <class T>
  Ref<T> FindComponent() const {
    for (const auto& component : components) {
      if (auto* match = dynamic_cast<T*>(component.get())) return match;
    }
    return {};
  }

  // On this object, or else on the nearest ancestor that has one.
  template <class T>
  Ref<T> FindComponentUpwards() const {
    const Ref<T> own = FindComponent<T>();
    return own || !parent ? own : parent->FindComponentUpwards<T>();
  }

  // The rectangle's size. An object without one passes its parent's on.
  Vector2 Size() const;
  // From the object's own area, whose top left corner is (0, 0), to the screen.
  Affine ToScreen() const;

  // Calls the method on the first component that has it. Throws when none does.
  void Deliver(const Message& message);

  void BringToFront();
  // Moves the object to the top level, where scene switches leave it alone. A destroyed object
  // stays destroyed.
  void KeepAcrossScenes();
  // At once, with all below it and their routines.
  void Destroy();

 private:
  friend class SceneLoader;
  friend class Stage;

  void Dismantle();
  void Adopt(std::shared_ptr<SceneObject> child);
  std::shared_ptr<SceneObject> LeaveParent();

  SceneObject* parent = nullptr;
  std::vector<std::shared_ptr<SceneObject>> children;
  std::vector<std::shared_ptr<Component>> components;
  bool kept = false;
  bool destroyed = false;
};
