#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Platform/Engine/Ref.h"
#include "Platform/Engine/Routine.h"

class SceneObject;
class SceneValues;

// A call by method name, from the application's native part or from a button.
struct Message {
  std::string method;
  std::optional<std::string> argument;

  // Throws when the message came without one.
  const std::string& Argument() const;
};

// Behaviour attached to a scene object, which owns it. Main thread only.
class Component : public std::enable_shared_from_this<Component> {
 public:
  Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;
  virtual ~Component() = default;

  bool IsDestroyed() const { return object == nullptr; }
  // Throws once the component is destroyed.
  SceneObject& Object() const;

  // The routine is destroyed with this component, which releases whatever it holds.
  void StartRoutine(Routine routine);

  // A disabled component is neither stepped nor drawn.
  bool enabled = true;

 protected:
  // Takes the values that the scene configures. A failure refuses the whole scene.
  virtual void Configure(const SceneValues&) {}
  // Runs for every component of a scene, active or not, before any of them is stepped.
  virtual void OnCreate() {}
  virtual void OnFirstFrame() {}
  virtual void OnFrame() {}
  // False when the component has no such method.
  virtual bool OnMessage(const Message&) { return false; }

  // Wraps a callback that may outlive this component, and does nothing once it has.
  template <class Function>
  auto WhileAlive(Function function) {
    return [self = Ref<Component>(this), function = std::move(function)](auto&&... args) {
      if (self) function(std::forward<decltype(args)>(args)...);
    };
  }

  template <class Self, class... Args>
  auto WhileAlive(void (Self::*method)(Args...)) {
    return WhileAlive(std::bind_front(method, static_cast<Self*>(this)));
  }

 private:
  friend class SceneLoader;
  friend class SceneObject;
  friend class Stage;

  SceneObject* object = nullptr;
  bool started = false;
};

using ComponentFactory = std::shared_ptr<Component> (*)();

// A later registration of a name replaces the earlier one.
void RegisterComponentType(const std::string& name, ComponentFactory factory);
// Null for a name that nobody registered.
std::shared_ptr<Component> CreateComponent(const std::string& name);

// Defined as a global, it lets scenes name the component as soon as its library is loaded.
template <class T>
struct ComponentType {
  explicit ComponentType(const std::string& name) {
    RegisterComponentType(name, [] { return std::shared_ptr<Component>(std::make_shared<T>()); });
  }
};
