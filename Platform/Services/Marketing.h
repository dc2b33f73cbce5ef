#pragma once

#include <functional>
#include <optional>
#include <string>

#include "Platform/Data/TextMap.h"
#include "Platform/Services/Dependencies.h"
#include "Platform/Tasks/Task.h"

// Analytics with crash reporting.
class Analytics {
 public:
  virtual ~Analytics() = default;
  virtual Task<DependencyStatus> CheckDependencies() = 0;
  // Makes sure that the service's default application object exists. Events need it.
  virtual void OpenDefaultApp() = 0;
  virtual void ReportUncaughtErrorsAsFatal(bool fatal) = 0;
  virtual void SendEvent(const std::string& name, const TextMap& parameters) = 0;
};

struct AttributionEvent {
  struct Revenue {
    double amount;
    std::string currency;
  };

  std::string token;
  std::optional<Revenue> revenue{};
};

class Attribution {
 public:
  using LinkCallback = std::function<void(const std::optional<std::string>&)>;

  virtual ~Attribution() = default;
  virtual void Track(const AttributionEvent& event) = 0;
  // The callback runs on a thread of the service's choosing.
  virtual void RequestLastDeepLink(LinkCallback callback) = 0;
};

class Ads {
 public:
  // None when the initialisation failed.
  using StatusCallback = std::function<void(const std::optional<std::string>&)>;

  virtual ~Ads() = default;
  virtual void PauseInBackgroundOnIos(bool pause) = 0;
  virtual void RaiseEventsOnMainThread(bool onMainThread) = 0;
  virtual void Initialize(StatusCallback completed) = 0;
};
