#pragma once

#include "Platform/Engine/SceneObject.h"

namespace Main {

// At creation, shows the iOS variant on iOS and the Android variant wherever that one is not shown.
// Either may be unset.
class ObjectByPlatform : public Component {
 public:
  Ref<SceneObject> IPhoneObj;
  Ref<SceneObject> AndroidObj;

 private:
  void Configure(const SceneValues& values) override;
  void OnCreate() override;
};

}  // namespace Main
