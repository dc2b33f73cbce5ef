#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Assets/AssetPackage.h"
#include "Platform/Data/TextMap.h"
#include "Platform/Engine/Component.h"
#include "Platform/Engine/Hook.h"
#include "Platform/Services/Dependencies.h"
#include "Scripts/Main/HotFixScene.h"
#include "Scripts/Main/LauncherTexts.h"
#include "Scripts/Main/Log/LogSetting.h"
#include "Scripts/Main/MessageBox.h"

enum class AssetPlayMode : int32_t { EditorSimulate, Offline, Host };

// The steps of an update. Each one that succeeds starts the next.
enum class HotStep : int32_t {
  CheckVersion,
  InitPackage,
  GetResVersion,
  UpdateManifest,
  Download,
  LoadDll,
  Complete,
};

// The resource "TipConfig": by language key, the loading tips and the interface texts.
struct TipData {
  std::map<std::string, std::vector<std::string>> tip;
  std::map<std::string, LauncherTexts::Table> hot;

  // Both throw when the resource is missing or unreadable.
  static TipData Load();
  static TipData Parse(const std::string& text);
  void ReadJson(const Json& json);

  // The language's table, or else the English one. Throws when there is neither.
  template <class Table>
  static Table Choose(const std::map<std::string, Table>& tables, const std::string& language) {
    if (tables.contains(language)) return tables.at(language);
    if (tables.contains("en")) return tables.at("en");
    throw std::runtime_error("TipConfig: no table for \"" + language + "\" or \"en\"");
  }
};

// The launcher. It asks the API server where the content lives, brings the package up to date,
// loads the downloaded module and enters its scene "Main". Main thread only.
//
// With `isMainPackage` unset it is a downloader for a further package: the module starts it with
// `VersionCheck` and hears of the outcome through the two events.
class DownLoader : public Component {
 public:
  // The member "data" of the version reply.
  struct UpdateData {
    int32_t type = 0;
    std::optional<std::string> target;
    std::optional<std::string> resource;
    std::optional<std::string> resourceUrl;  // the content base address
    std::optional<std::string> bizHost;
    bool proxy = false;  // turns full logging on

    void ReadJson(const Json& json);
  };

  class BuiltinFileQueryServices : public BuiltinFileQuery {
   public:
    bool QueryBuiltinFile(const std::string& fileName) const override;
  };

  using PostCallback = std::function<void(bool isSuccess, const std::string& text)>;

  static constexpr const char* hotUrl = "system/update/check";
  static const std::string& serverUrl;
  // Whether the analytics service has reported its dependencies available.
  static bool FireBaseInitSuccess;

  AssetPlayMode PlayMode = AssetPlayMode::EditorSimulate;
  Main::LogLevel LogLevel = Main::LogLevel::Debug;
  bool IsOpenReporter = false;
  std::string packageName;
  std::string HotDllName = "Hotfix.dll";
  Ref<HotFixScene> _hotFixScene;
  bool isMainPackage = false;
  std::string DefaultHostServer = "http://127.0.0.1/CDN/PC/Pelwick_TessunFramework/";
  std::string FallbackHostServer = DefaultHostServer;
  Hook<> DownloadSuccessEvent;
  Hook<> DownloadFailEvent;

  // Asks the API server, and on its answer runs the remaining steps. An answer that finds them
  // under way starts nothing, and leaves an error in the log.
  void VersionCheck();

  // A signed JSON POST; nothing is sent until the routine is started. The callback gets true and
  // the reply when its "code" is 200, and otherwise false and the reply, if there was one.
  Routine HttpPost(std::string address, TextMap datas, PostCallback onPostCompleted,
                   TextMap headers = {}, int32_t timeout = 35);

  // "tradCn", "jp" or "en" by the system's language, unless another key is stored.
  static std::string GetLanguage();
  // The device's id for the API server, created and stored on first use.
  static std::string GetTouristID();
  static std::string CalculateMD5(const std::string& input);

  // The bytes of the module or of a metadata file. Throws for a name that was not read.
  static const Bytes& GetAssetData(const std::string& dllName);
  static std::vector<std::string>& AOTMetaAssemblyNames();

  void PrintPerformanceReport() const;

 private:
  // DownLoader.cpp: start-up, and the step machine with its dialogs.
  void Configure(const SceneValues& values) override;
  void OnCreate() override;
  void OnFirstFrame() override;
  void HotAssetsByPackage(HotStep step);
  void Proceed(HotStep step, Routine routine);
  bool IsUpdating() const;
  void HotFailMessage();
  std::shared_ptr<MessageBox> AskOrQuit(const std::string& message, const std::string& okKey,
                                        std::function<void()> onOk, std::string okEvent = "",
                                        std::string quitEvent = "");
  static void QuitApp();

  // DownLoader.Texts.cpp
  Routine InitMultiAsync();

  // DownLoader.Timing.cpp
  void LogPerformance(const std::string& stageName);
  float ElapsedMilliseconds() const;

  // DownLoader.Services.cpp
  Routine DelayedSDKInit();
  Task<> InitFirebase();
  void ApplyDependencyStatus(const DependencyStatus& status);
  void FireBaseSend(const std::string& name) const;
  static void OnDeepLinkReceived(const std::optional<std::string>& deeplink);

  // DownLoader.Identity.cpp
  static std::string GetUserAgent();
  static std::string GetAndroidID();

  // DownLoader.VersionCheck.cpp
  void OnGetHotConfigFinish(bool isSuceess, const std::string& str);
  void ChooseContent(const std::optional<UpdateData>& data);

  // DownLoader.Package.cpp
  Routine InitPackage();
  std::optional<Operation<>> BeginInitialization() const;

  // DownLoader.Download.cpp
  Routine GetResVersion();
  Routine UpdateManifest();
  Routine Download();
  Routine StartDownload(std::shared_ptr<AssetDownloader> downloader);
  static void OnStartDownloadFileFunction(const std::string& fileName, int64_t sizeBytes);
  void OnDownloadProgressUpdateFunction(int32_t totalCount, int32_t doneCount, int64_t totalBytes,
                                        int64_t doneBytes);
  static void OnDownloadErrorFunction(const std::string& fileName, const std::string& error);
  static void OnDownloadOverFunction(bool isSucceed);
  static std::string GetDownloadSize(int64_t size);

  // DownLoader.Module.cpp
  Routine HotDll();
  void StartGame();
  static void LoadMetadataForAOTAssemblies();
  Routine WatchSceneLoad(Operation<> load, std::optional<std::string> previousVersion);
  void FailHandOver(const std::string& error);

  static std::string severLanguageCode;
  // The finished loads themselves, so that their bytes are never copied.
  static std::map<std::string, Operation<Bytes>> s_assetDatas;

  const std::string resTag = "buildIn";
  HotStep hotStep = HotStep::InitPackage;
  std::weak_ptr<const void> runningStep;
  bool fellBackToOffline = false;
  float startupStartTime = 0;
  std::vector<std::pair<std::string, float>> performanceMarkers;  // in the order first reached
  LauncherTexts multiLanguage;
  bool isMultiLanguageLoaded = false;
  std::shared_ptr<AssetPackage> package;
  std::map<std::string, std::shared_ptr<AssetPackage>> ownSubPackages;
  std::optional<Operation<std::string>> updatePackageVersionOperation;
  bool updateCompleteSent = false;
  bool FireBaseFinish = false;
};
