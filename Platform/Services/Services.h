#pragma once

#include "Platform/Services/Device.h"
#include "Platform/Services/IosPlugin.h"
#include "Platform/Services/Marketing.h"
#include "Platform/Services/Push.h"

// What a host supplies from outside the application. None is null. A service that answers later
// never does so inside the call.
struct Services {
  Device* device;
  AndroidSystem* android;
  Permissions* permissions;
  Analytics* analytics;
  Attribution* attribution;
  Ads* ads;
  Push* push;
  IosPlugin* iosPlugin;
};
