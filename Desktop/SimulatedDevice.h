#pragma once

#include <memory>

#include "Desktop/DeviceProfile.h"
#include "Platform/Data/Files.h"
#include "Platform/Services/Services.h"

// Local stand-ins for a device and its outside services. They contact nobody: they answer as the
// profile says, and append the events they are sent to "events.jsonl" in the data folder. They work
// through the running engine, which this object must outlive.
class SimulatedDevice {
 public:
  SimulatedDevice(DeviceProfile profile, const Path& dataFolder);
  ~SimulatedDevice();

  Services GetServices() const;

 private:
  struct Parts;
  std::unique_ptr<Parts> parts;
};
