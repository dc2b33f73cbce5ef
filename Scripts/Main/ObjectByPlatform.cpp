#include "Scripts/Main/ObjectByPlatform.h"

#include "Platform/Engine/Engine.h"
#include "Platform/Engine/SceneLoader.h"

namespace Main {
namespace {

const ComponentType<ObjectByPlatform> type("ObjectByPlatform");

}  // namespace

void ObjectByPlatform::Configure(const SceneValues& values) {
  values.Read("IPhoneObj", IPhoneObj);
  values.Read("AndroidObj", AndroidObj);
}

void ObjectByPlatform::OnCreate() {
  if (IPhoneObj) IPhoneObj->active = Engine::Current().Platform() == DevicePlatform::Ios;
  if (AndroidObj) AndroidObj->active = !IPhoneObj || !IPhoneObj->active;
}

}  // namespace Main
