#include "Desktop/SimulatedDevice.h"

#include <fcntl.h>

#include <atomic>
#include <set>

#include "Desktop/SystemOpener.h"
#include "Platform/Engine/HostLog.h"
#include "Platform/Tasks/Tasks.h"

namespace {

// In the next frame, on the main thread.
template <class Work>
auto AnswerLater(Work work) {
  const TaskSource<std::invoke_result_t<Work>> answer;
  Engine::Current().Post([answer, work] { answer.CompleteWith(work); });
  return answer.GetTask();
}

// From the next frame on, on a thread that is not the main one.
void AnswerElsewhere(std::function<void()> work) {
  Engine::Current().Post([work = std::move(work)] {
    Engine::Current().pool.Run([work](const std::stop_token&) { work(); });
  });
}

Task<DependencyStatus> AnswerCheck(std::optional<std::string> status) {
  return AnswerLater([status = std::move(status)] {
    if (!status) throw std::runtime_error("the dependency check failed");
    return DependencyStatus{*status};
  });
}

// Each event is one unbuffered write, so it is in the file even if the application quits next.
struct EventFile {
  void Append(const JsonWriter& event) const {
    try {
      OpenFile(path, O_WRONLY | O_CREAT | O_APPEND).Write(event.Finish() + "\n");
    } catch (const std::exception& error) {
      HostLog::Warning(std::string("event not recorded: ") + error.what());
    }
  }

  Path path;
};

// What every stand-in works from.
struct Simulation {
  DeviceProfile profile;
  EventFile events;
};

template <class Service>
class Simulated : public Service {
 public:
  Simulated(const Simulation& simulation)
      : profile(simulation.profile), events(simulation.events) {}

 protected:
  const DeviceProfile& profile;
  const EventFile& events;
};

class LocalDevice final : public Simulated<Device> {
  using Simulated::Simulated;

  const DeviceInfo& Info() const override { return profile.info; }
  void OpenUrl(const std::string& url) override { OpenWithSystem(url); }
};

class LocalAndroid final : public Simulated<AndroidSystem> {
  using Simulated::Simulated;

  std::optional<std::string> SecureSetting(const std::string& name) const override {
    return Find(Properties().secureSettings, name);
  }
  std::optional<std::string> BuildProperty(const std::string& name) const override {
    return Find(Properties().build, name);
  }
  int32_t UserHandle() const override { return Properties().userHandle; }

  const DeviceProfile::Android& Properties() const {
    if (!profile.android.readable)
      throw std::runtime_error("the Android properties cannot be read");
    return profile.android;
  }
  static std::optional<std::string> Find(const std::map<std::string, std::string>& values,
                                         const std::string& name) {
    return values.contains(name) ? std::optional(values.at(name)) : std::nullopt;
  }
};

class LocalPermissions final : public Simulated<Permissions> {
  using Simulated::Simulated;

  bool IsGranted(const std::string& permission) const override { return held.contains(permission); }

  void Request(const std::string& permission, Answers answers) override {
    Engine::Current().Post([this, permission, answers] {
      using enum DeviceProfile::PermissionAnswer;
      if (profile.android.permissionAnswer == Denied) return answers.denied(permission);
      if (profile.android.permissionAnswer == DeniedForGood)
        return answers.deniedForGood(permission);
      held.insert(permission);
      answers.granted(permission);
    });
  }

  std::set<std::string> held{profile.android.permissionsHeld.begin(),
                             profile.android.permissionsHeld.end()};
};

class LocalAnalytics final : public Simulated<Analytics> {
  using Simulated::Simulated;

  Task<DependencyStatus> CheckDependencies() override {
    return AnswerCheck(profile.analyticsStatus);
  }
  void OpenDefaultApp() override { opened = true; }
  void ReportUncaughtErrorsAsFatal(bool) override {}  // there is nobody to report to

  void SendEvent(const std::string& name, const TextMap& parameters) override {
    if (!opened) throw std::logic_error("the analytics service is not open");
    events.Append(JsonWriter()
                      .Text("service", "analytics")
                      .Text("name", name)
                      .Raw("parameters", JsonWriter::FromPairs(parameters.Pairs())));
  }

  std::atomic<bool> opened = false;
};

class LocalAttribution final : public Simulated<Attribution> {
  using Simulated::Simulated;

  void Track(const AttributionEvent& event) override {
    JsonWriter line;
    line.Text("service", "attribution").Text("token", event.token);
    if (event.revenue)
      line.Number("revenue", event.revenue->amount).Text("currency", event.revenue->currency);
    events.Append(line);
  }

  void RequestLastDeepLink(LinkCallback callback) override {
    AnswerElsewhere([this, callback] { callback(profile.deepLink); });
  }
};

class LocalAds final : public Simulated<Ads> {
  using Simulated::Simulated;

  void PauseInBackgroundOnIos(bool) override {}  // a desktop has no background
  void RaiseEventsOnMainThread(bool onMain) override { onMainThread = onMain; }

  void Initialize(StatusCallback completed) override {
    const auto answer = [this, completed] { completed(profile.adsStatus); };
    onMainThread ? Engine::Current().Post(answer) : AnswerElsewhere(answer);
  }

  std::atomic<bool> onMainThread = false;
};

class LocalPush final : public Simulated<Push> {
  using Simulated::Simulated;

  Task<DependencyStatus> CheckDependencies() override { return AnswerCheck(profile.push.status); }
  bool RegistersAutomatically() const override { return automatic; }

  // Switching it on registers the device, after which the token and the messages arrive.
  void RegisterAutomatically(bool enabled) override {
    if (automatic.exchange(enabled) || !enabled || !profile.push.token) return;
    AnswerElsewhere([this] {
      RunGuarded([this] { tokenReceived(*this, *profile.push.token); });
      for (const PushMessage& message : profile.push.messages) {
        RunGuarded([&] { messageReceived(*this, message); });
      }
    });
  }

  Task<> Subscribe(const std::string& topic) override {
    return AnswerLater([outcome = profile.push.subscription, topic] {
      if (outcome == "Completed") return;
      if (outcome == "Canceled") throw TaskCanceled();
      throw ErrorGroup(
          {std::make_exception_ptr(PushError(outcome, "cannot subscribe to " + topic))});
    });
  }

  std::atomic<bool> automatic = false;
};

// A store with nothing to list or restore, which only remembers the orders that are open.
class LocalIosPlugin final : public Simulated<IosPlugin> {
  using Simulated::Simulated;
  using Text = const std::string&;

  void OpenUrl(Text url) override { OpenWithSystem(url); }
  std::string KeychainId() override { return profile.ios.keychainId; }
  void RequestAdPermission() override {}
  bool IsVpnOn() override { return profile.ios.vpn; }

  void QueryProducts(int32_t, Text) override {}
  void StartPurchase(Text, Text orderId, Text, int32_t) override { openOrders.insert(orderId); }
  void FinishPurchase(Text orderId, Text) override { openOrders.erase(orderId); }
  void QueryPurchaseHistory() override {}
  void RestorePurchases() override {}
  int32_t RestoreSubscriptions() override { return 0; }
  int32_t UnfinishedPurchaseCount() override { return static_cast<int32_t>(openOrders.size()); }

  void InitSocial(Text, Text) override {}
  void SendSocialEvent(Text name, Text arguments) override {
    events.Append(
        JsonWriter().Text("service", "social").Text("name", name).Text("arguments", arguments));
  }

  void StartKeyboardTracking() override { tracksKeyboard = true; }
  void StopKeyboardTracking() override { tracksKeyboard = false; }
  float KeyboardHeight() override { return tracksKeyboard ? profile.ios.keyboardHeight : 0; }

  std::set<std::string> openOrders;
  bool tracksKeyboard = false;
};

}  // namespace

struct SimulatedDevice::Parts {
  const Simulation simulation;
  LocalDevice device{simulation};
  LocalAndroid android{simulation};
  LocalPermissions permissions{simulation};
  LocalAnalytics analytics{simulation};
  LocalAttribution attribution{simulation};
  LocalAds ads{simulation};
  LocalPush push{simulation};
  LocalIosPlugin iosPlugin{simulation};
};

SimulatedDevice::SimulatedDevice(DeviceProfile profile, const Path& dataFolder)
    : parts(new Parts{{std::move(profile), {dataFolder / "events.jsonl"}}}) {}

SimulatedDevice::~SimulatedDevice() = default;

Services SimulatedDevice::GetServices() const {
  return {&parts->device,      &parts->android, &parts->permissions, &parts->analytics,
          &parts->attribution, &parts->ads,     &parts->push,        &parts->iosPlugin};
}
