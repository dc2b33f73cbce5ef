/*
 * Turns a JSON description into a detached object tree in two passes. The first creates the
 * objects with their components and notes each component beside its description; the second
 * configures the components, once the whole tree can be searched for references. An error in
 * either pass leaves by exception, and the half-built tree is released with it.
 */
#include "Platform/Engine/SceneLoader.h"

#include "Platform/Data/Text.h"

namespace {

// An absent member counts as an empty list, so an object may omit its components or children.
std::vector<Json> ItemsOf(const Json& description, std::string_view member) {
  const auto list = description.Find(member);
  return list ? list->Items() : std::vector<Json>();
}

}  // namespace

std::shared_ptr<SceneObject> SceneLoader::Build(const Json& file) {
  SceneLoader loader;
  auto top = std::make_shared<SceneObject>("");
  for (const Json& description : file.At("objects").Items()) loader.AddObject(description, *top);
  // Only now does every object exist that a value may refer to.
  for (const auto& [component, values] : loader.unconfigured) {
    component->Configure(SceneValues(values, *top));
  }
  return top;
}

std::shared_ptr<SceneObject> SceneLoader::BuildTemplate(const Json& file) {
  std::shared_ptr<SceneObject> top = Build(file);
  // Checked after the build, so an error inside the objects is reported before a wrong count.
  if (top->children.size() != 1) file.Reject("a template has exactly one top-level object");
  return top;
}

void SceneLoader::AddObject(const Json& description, SceneObject& parent) {
  auto object = std::make_shared<SceneObject>(description.At("name").As<std::string>());
  description.Read("active", object->active);
  description.Read("position", object->position);
  description.Read("rotation", object->rotation.degrees);
  description.Read("scale", object->scale);
  description.Read("rectangle", object->rectangle);
  description.Read("layer", object->layer);
  for (const Json& component : ItemsOf(description, "components")) AddComponent(component, *object);
  for (const Json& child : ItemsOf(description, "children")) AddObject(child, *object);
  parent.Adopt(std::move(object));
}

void SceneLoader::AddComponent(const Json& description, SceneObject& object) {
  const Json type = description.At("type");
  std::shared_ptr<Component> component = CreateComponent(type.As<std::string>());
  if (!component) type.Reject(Format("no component is registered as \"{}\"", type.TextForm()));
  description.Read("enabled", component->enabled);
  component->object = &object;
  // The raw pointer survives the move below: ownership passes to the object, but the component
  // stays where it is in memory.
  unconfigured.emplace_back(component.get(), description);
  object.components.push_back(std::move(component));
}
