#pragma once

#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "Platform/Data/Json.h"
#include "Platform/Engine/SceneObject.h"

// The values that a scene configures on one component. Beyond plain JSON they may be references:
// paths of objects, counted from the top of the same file.
class SceneValues : public Json {
 public:
  SceneValues(Json values, SceneObject& top) : Json(std::move(values)), top(top) {}

  using Json::Read;

  template <class T>
  void Read(std::string_view name, Ref<T>& field) const {
    if (const auto path = Find(name)) field = Resolve<T>(*path);
  }

  template <class T>
  void Read(std::string_view name, std::vector<Ref<T>>& field) const {
    if (const auto paths = Find(name)) {
      for (const Json& path : paths->Items()) field.push_back(Resolve<T>(path));
    }
  }

  // A reference that the component cannot do without.
  template <class T>
  void Require(std::string_view name, Ref<T>& field) const {
    field = Resolve<T>(At(name));
  }

 private:
  template <class T>
  Ref<T> Resolve(const Json& path) const {
    Ref<SceneObject> object = top.Find(path.As<std::string>());
    if (!object) path.Reject("no object has that path");
    if constexpr (std::is_same_v<T, SceneObject>) {
      return object;
    } else {
      Ref<T> component = object->FindComponent<T>();
      if (!component) path.Reject("that object lacks the component");
      return component;
    }
  }

  SceneObject& top;
};

// Builds the objects of a scene or a template without touching the running scene, so that a file
// with an error changes nothing.
class SceneLoader {
 public:
  // Returns a nameless object whose children are the file's top-level objects.
  static std::shared_ptr<SceneObject> Build(const Json& file);
  // The same for a file that must have exactly one.
  static std::shared_ptr<SceneObject> BuildTemplate(const Json& file);

 private:
  void AddObject(const Json& description, SceneObject& parent);
  void AddComponent(const Json& description, SceneObject& object);

  std::vector<std::pair<Component*, Json>> unconfigured;
};
