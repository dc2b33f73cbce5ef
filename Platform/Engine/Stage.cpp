/*
 * Holds the tree of loaded scenes and takes its components through their frames. Objects built
 * from files arrive detached, and Add puts them under the root before calling OnCreate;
 * StepComponents later calls OnFirstFrame and OnFrame. Scene requests queue up until EndFrame,
 * which enters them by priority and then releases the objects destroyed meanwhile. These component
 * callbacks run guarded, so one that throws does not stop the others.
 */
#include "Platform/Engine/Stage.h"

#include <algorithm>

#include "Platform/Engine/Engine.h"
#include "Platform/Engine/HostLog.h"
#include "Platform/Engine/SceneLoader.h"

namespace {

// Layers add up along the ancestors: 2 below a parent of 1 gives 3. The sum is 64 bits wide, so
// adding 32-bit layers does not overflow.
int64_t LayerOf(const SceneObject* object) {
  return object ? object->layer + LayerOf(object->Parent()) : 0;
}

}  // namespace

Ref<SceneObject> Stage::CreateObject(std::string name) {
  root->Adopt(std::make_shared<SceneObject>(std::move(name)));
  return root->children.back().get();
}

Ref<SceneObject> Stage::Instantiate(const Json& file) {
  const std::shared_ptr<SceneObject> top = SceneLoader::BuildTemplate(file);
  // Taken before Add, which empties the children of `top`.
  Ref<SceneObject> object = top->children.front().get();
  Add(*top);
  return object;
}

Task<> Stage::RequestScene(Json file, SceneOptions options) {
  requests.push_back({std::move(file), options, {}});
  return requests.back().done.GetTask();
}

std::vector<Component*> Stage::ComponentsBelow(SceneObject& top) {
  std::vector<Component*> all;
  top.Walk([&all](SceneObject& object) {
    for (const auto& component : object.components) all.push_back(component.get());
  });
  return all;
}

bool Stage::IsLive(const Component& component) {
  return !component.IsDestroyed() && component.enabled && component.object->IsShown();
}

std::vector<Component*> Stage::LiveFromBackToFront() const {
  std::vector<Component*> live = ComponentsBelow(*root);
  std::erase_if(live, [](const Component* component) { return !IsLive(*component); });
  // The sort is stable, so within one layer the tree order remains, with later siblings in front.
  std::stable_sort(live.begin(), live.end(), [](const Component* a, const Component* b) {
    return LayerOf(a->object) < LayerOf(b->object);
  });
  return live;
}

void Stage::Enter(const Json& file, const SceneOptions& options) {
  const std::shared_ptr<SceneObject> top = SceneLoader::Build(file);
  // This can only switch off: an object described as inactive stays so even when activateOnLoad is
  // true.
  for (const auto& object : top->children) object->active &= options.activateOnLoad;

  if (options.mode == SceneMode::Single) {
    ++singleScenesEntered;
    // Loops over a copy, because Destroy removes the object from the root's own list.
    for (const auto& object : std::vector(root->children)) {
      if (!object->kept) object->Destroy();
    }
    Engine::Current().store.Flush();
  }
  Add(*top);
}

void Stage::Add(SceneObject& top) {
  const std::vector<Component*> created = ComponentsBelow(top);
  for (auto& object : std::exchange(top.children, {})) root->Adopt(std::move(object));
  for (Component* component : created) {
    // An earlier OnCreate may have destroyed this component's object. The pointer is still valid,
    // as destroyed objects stay in memory until the end of the frame.
    if (!component->IsDestroyed()) RunGuarded([component] { component->OnCreate(); });
  }
}

void Stage::StepComponents() {
  const std::vector<Component*> all = ComponentsBelow(*root);
  for (Component* component : all) {
    // The flag is set before the call, so a first frame that throws is not repeated. A component
    // that is not live keeps its first frame for later.
    if (IsLive(*component) && !std::exchange(component->started, true)) {
      RunGuarded([component] { component->OnFirstFrame(); });
    }
  }
  for (Component* component : all) {
    // A component that became live only after the loop above passed it has not started, and waits
    // for the next step.
    if (IsLive(*component) && component->started) RunGuarded([component] { component->OnFrame(); });
  }
}

void Stage::EndFrame() {
  // Taking the whole queue first leaves requests made while a scene is entered to the next
  // EndFrame.
  std::vector<Request> due = std::exchange(requests, {});
  std::stable_sort(due.begin(), due.end(), [](const Request& a, const Request& b) {
    return a.options.priority > b.options.priority;
  });
  for (const Request& request : due) {
    request.done.CompleteWith([&] { Enter(request.file, request.options); });
  }
  // The member is already empty when the old list is freed, so a destructor that destroys further
  // objects does not append to a list being cleared.
  std::exchange(destroyedThisFrame, {});
}

void Stage::Clear() {
  while (!root->children.empty()) root->children.back()->Destroy();
  std::exchange(destroyedThisFrame, {});
}
