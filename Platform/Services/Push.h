#pragma once

#include <optional>
#include <stdexcept>
#include <string>

#include "Platform/Data/TextMap.h"
#include "Platform/Engine/Hook.h"
#include "Platform/Services/Dependencies.h"
#include "Platform/Tasks/Task.h"

struct PushMessage {
  struct Notification {
    std::string title;
    std::string body;
    // None when the notification has no Android parameters.
    std::optional<std::string> androidChannelId;
  };

  std::optional<Notification> notification;
  std::string from;
  std::optional<std::string> link;
  std::optional<TextMap> data;
};

// An error of the push service's own kind.
struct PushError : std::runtime_error {
  PushError(std::string codeName, const std::string& message)
      : std::runtime_error(message), codeName(std::move(codeName)) {}

  std::string codeName;
};

// Push messages. The events are raised on a thread of the service's choosing, from which
// `Subscribe` may be called too.
class Push {
 public:
  virtual ~Push() = default;
  virtual Task<DependencyStatus> CheckDependencies() = 0;
  virtual bool RegistersAutomatically() const = 0;
  virtual void RegisterAutomatically(bool enabled) = 0;
  virtual Task<> Subscribe(const std::string& topic) = 0;

  // The first argument is the sender.
  Hook<Push&, const std::string&> tokenReceived;
  Hook<Push&, const PushMessage&> messageReceived;
};
