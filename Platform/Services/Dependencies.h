#pragma once

#include <string>

// How a service's check of what it needs on the device came out.
struct DependencyStatus {
  // "Available", or the kind of failure.
  std::string name;

  bool IsAvailable() const { return name == "Available"; }
};
