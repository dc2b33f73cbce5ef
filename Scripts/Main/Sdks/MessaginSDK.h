#pragma once

#include <string>

#include "Platform/Services/Push.h"
#include "Scripts/Main/Singleton.h"

// Push messages for the downloaded module. The two handlers, and with them the two hooks, run on
// the push service's thread. An object that is built directly must outlive the service's use of it.
class MessaginSDK : public Singleton<MessaginSDK> {
 public:
  static Hook<const std::string&> TokenAction;
  static Hook<const PushMessage&> MessageAction;

  // Checks the service's dependencies and, if they are there, runs `InitializeFirebase`.
  void StartService();
  // Asks for the notification permission and runs `StartGetToken`.
  void InitializeFirebase();
  // Every call subscribes both handlers again; `Shutdown` undoes one such call.
  void StartGetToken();
  void Shutdown();

  virtual void OnMessageReceived(Push& sender, const PushMessage& message);
  virtual void OnTokenReceived(Push& sender, const std::string& token);

 protected:
  // Logs how the task ended. True only when it succeeded.
  static bool LogTaskCompletion(const Task<>& task, const std::string& operation);

  bool isFirebaseInitialized = false;

 private:
  void InitSubscribeAsync() const;

  const std::string topic = "BASE_TOPIC";
  const Callback<Push&, const PushMessage&> messageHandler =
      std::bind_front(&MessaginSDK::OnMessageReceived, this);
  const Callback<Push&, const std::string&> tokenHandler =
      std::bind_front(&MessaginSDK::OnTokenReceived, this);
};

extern template class Singleton<MessaginSDK>;
