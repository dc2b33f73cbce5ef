#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Platform/Data/Json.h"
#include "Platform/Engine/SceneObject.h"
#include "Platform/Tasks/Task.h"

enum class SceneMode : int32_t {
  Single,    // the new scene replaces every loaded one
  Additive,  // it joins them
};

struct SceneOptions {
  SceneMode mode = SceneMode::Single;
  // When false, the scene's top-level objects start inactive.
  bool activateOnLoad = true;
  // Of scenes that become ready in the same frame, the higher is entered first.
  int32_t priority = 0;
};

// The objects of the loaded scenes. Main thread only.
class Stage {
 public:
  // The parent of all top-level objects.
  SceneObject& Root() const { return *root; }

  Ref<SceneObject> CreateObject(std::string name = "New Object");
  // Adds the one top-level object that a template describes.
  Ref<SceneObject> Instantiate(const Json& file);

  // Enters the scene after the current frame. If its file has an error, the task fails and the
  // loaded scenes stay.
  Task<> RequestScene(Json file, SceneOptions options = {});
  bool HasLeftFirstScene() const { return singleScenesEntered > 1; }

  // Every component of a type that is enabled and shown, from back to front.
  template <class T>
  std::vector<Ref<T>> Shown() const {
    std::vector<Ref<T>> found;
    for (Component* component : LiveFromBackToFront()) {
      if (auto* match = dynamic_cast<T*>(component)) found.emplace_back(match);
    }
    return found;
  }

 private:
  friend class Engine;
  friend class SceneObject;

  struct Request {
    Json file;
    SceneOptions options;
    TaskSource<> done;
  };

  static std::vector<Component*> ComponentsBelow(SceneObject& top);
  static bool IsLive(const Component& component);
  std::vector<Component*> LiveFromBackToFront() const;

  void Enter(const Json& file, const SceneOptions& options);
  void Add(SceneObject& top);
  void StepComponents();
  void EndFrame();
  void Clear();
  bool IsClear() const { return root->children.empty() && destroyedThisFrame.empty(); }

  std::shared_ptr<SceneObject> root = std::make_shared<SceneObject>("");
  // Kept in memory, since their code may still be on the stack.
  std::vector<std::shared_ptr<SceneObject>> destroyedThisFrame;
  std::vector<Request> requests;
  int singleScenesEntered = 0;
};
