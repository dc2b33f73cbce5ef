/*
 * Maps component names to factories and guards access to components that have no scene object.
 */
#include "Platform/Engine/Component.h"

#include <map>

namespace {

// Built on first use, so globals in other source files can register in whatever order they are
// initialised.
std::map<std::string, ComponentFactory>& Factories() {
  static std::map<std::string, ComponentFactory> factories;
  return factories;
}

}  // namespace

const std::string& Message::Argument() const {
  if (!argument) throw std::invalid_argument("the argument is missing");
  return *argument;
}

SceneObject& Component::Object() const {
  // `object` starts as null, so this also throws in a component's constructor.
  if (IsDestroyed()) throw std::logic_error("the component is destroyed");
  return *object;
}

void Component::StartRoutine(Routine routine) {
  if (IsDestroyed()) throw std::logic_error("a destroyed component starts no routine");
  std::move(routine).Start(this);
}

void RegisterComponentType(const std::string& name, ComponentFactory factory) {
  Factories()[name] = factory;
}

std::shared_ptr<Component> CreateComponent(const std::string& name) {
  // Indexing with [] would add an empty entry for an unknown name.
  const auto found = Factories().find(name);
  return found == Factories().end() ? nullptr : found->second();
}
