#include "Scripts/Main/DownLoader.h"
#include "Platform/Engine/Engine.h"
#include "Scripts/Main/Log/DebugCustom.h"

TipData TipData::Load() { return Parse(Engine::Current().resources.Require("TipConfig")); }

TipData TipData::Parse(const std::string& text) {
  return WithContext("TipConfig", [&text] { return Json::Parse(text).As<TipData>(); });
}

void TipData::ReadJson(const Json& json) {
  json.Read("tip", tip);
  json.Read("hot", hot);
}

// Follows the language only in the run that chooses it. On later starts the server gets "EN", and
// may rely on that.
std::string DownLoader::severLanguageCode = "EN";

std::string DownLoader::GetLanguage() {
  Engine& engine = Engine::Current();
  std::string language = engine.store.Get("MultiLanguageKey");
  if (language.empty()) {
    switch (engine.services.device->Info().language) {
      case SystemLanguage::Chinese:
      case SystemLanguage::ChineseSimplified:
      case SystemLanguage::ChineseTraditional:
        language = "tradCn";
        severLanguageCode = "FCN";
        break;
      case SystemLanguage::Japanese:
        language = "jp";
        severLanguageCode = "JP";
        break;
      default: language = "en"; severLanguageCode = "EN";
    }
  }
  engine.store.Set("MultiLanguageKey", language);
  return language;
}

Routine DownLoader::InitMultiAsync() {
  LogPerformance("开始异步加载TipConfig");
  const auto load = Engine::Current().resources.LoadLater("TipConfig");
  co_await load;
  LogPerformance("TipConfig资源加载完成");

  if (!load.Result()) {
    DebugCustom::LogError("❌ 加载TipConfig失败，使用空字典");
    isMultiLanguageLoaded = true;
    co_return;
  }
  const TipData data = TipData::Parse(*load.Result());
  const std::string language = GetLanguage();
  if (!data.hot.contains(language)) severLanguageCode = "EN";
  multiLanguage = LauncherTexts(TipData::Choose(data.hot, language));
  isMultiLanguageLoaded = true;
  LogPerformance("多语言配置解析完成");
}
