#include "Scripts/Main/Sdks/MessaginSDK.h"

#include "Platform/Engine/HostLog.h"
#include "Platform/Tasks/Tasks.h"
#include "Scripts/Main/Log/DebugCustom.h"
#include "Scripts/Main/Sdks/PermissionUtils.h"

template class Singleton<MessaginSDK>;

namespace {

Push& Service() { return *Engine::Current().services.push; }

std::string ErrorCodePrefix(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const PushError& own) {
    return Format("Error.{0}: ", own.codeName);
  } catch (...) {
    return "";
  }
}

}  // namespace

Hook<const std::string&> MessaginSDK::TokenAction;
Hook<const PushMessage&> MessaginSDK::MessageAction;

void MessaginSDK::StartService() {
  ContinueOnMainThread(Service().CheckDependencies(), [this](const Task<DependencyStatus>& check) {
    if (check.Succeeded() && check.Result().IsAvailable()) return InitializeFirebase();
    HostLog::Error("Could not resolve the dependencies of the push service: " +
                   (check.Succeeded() ? check.Result().name : FullTextOf(check.Failure())));
  });
}

void MessaginSDK::InitializeFirebase() {
  DebugCustom::Log(Format("TokenRegistrationOnInitEnabled : {}",
                          TrueOrFalse(Service().RegistersAutomatically())));
  isFirebaseInitialized = true;
  Service().RegisterAutomatically(false);
  PermissionUtils::AskRequstPOST_NOTIFICATIONS();
  StartGetToken();
}

void MessaginSDK::StartGetToken() {
  Service().RegisterAutomatically(true);
  Service().messageReceived.Add(messageHandler);
  Service().tokenReceived.Add(tokenHandler);
}

void MessaginSDK::Shutdown() {
  Service().messageReceived.Remove(messageHandler);
  Service().tokenReceived.Remove(tokenHandler);
}

void MessaginSDK::OnMessageReceived(Push&, const PushMessage& message) {
  DebugCustom::Log("Received a new message");
  if (const auto& notification = message.notification) {
    DebugCustom::Log("title: " + notification->title);
    DebugCustom::Log("body: " + notification->body);
    if (const auto& id = notification->androidChannelId)
      DebugCustom::Log("android channel_id: " + *id);
  }
  if (!message.from.empty()) DebugCustom::Log("from: " + message.from);
  if (message.link) DebugCustom::Log("link: " + *message.link);
  if (message.data) {
    DebugCustom::Log("data:");
    for (const auto& [key, value] : message.data->Pairs())
      DebugCustom::Log(Format("key{}: {}", key, value));
  }
  MessageAction(message);
}

// Whoever has the token can message this device, so it stays out of the log.
void MessaginSDK::OnTokenReceived(Push&, const std::string& token) {
  DebugCustom::Log("Received a registration token");
  InitSubscribeAsync();
  TokenAction(token);
}

void MessaginSDK::InitSubscribeAsync() const {
  ContinueOnMainThread(Service().Subscribe(topic),
                       [](const Task<>& task) { LogTaskCompletion(task, "SubscribeAsync"); });
  DebugCustom::Log("Push messaging initialized");
}

bool MessaginSDK::LogTaskCompletion(const Task<>& task, const std::string& operation) {
  switch (task.Status()) {
    case TaskStatus::Canceled: DebugCustom::Log(operation + " canceled."); break;
    case TaskStatus::Failed:
      DebugCustom::LogError(operation + " encounted an error.");
      for (const std::exception_ptr& error : Flatten(task.Failure())) {
        DebugCustom::LogError(ErrorCodePrefix(error) + FullTextOf(error));
      }
      break;
    case TaskStatus::Succeeded: DebugCustom::Log(operation + " completed"); break;
    case TaskStatus::Pending: break;
  }
  return task.Succeeded();
}
