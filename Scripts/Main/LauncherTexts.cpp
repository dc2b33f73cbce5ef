#include "Scripts/Main/LauncherTexts.h"

#include "Platform/Engine/Engine.h"
#include "Platform/Net/Uri.h"
#include "Scripts/Main/DownLoader.h"
#include "Scripts/Main/Log/DebugCustom.h"

namespace {

const LauncherTexts::Table builtinTexts{
    {"tip_title", "Notice"},
    {"retry", "Retry"},
    {"quit", "Quit"},
    {"confirm", "Download"},
    {"update_fail", "The update failed."},
    {"get_res_version", "Checking for updates..."},
    {"get_res_version_fail", "Could not check for updates."},
    {"update_manifest", "Fetching the file list..."},
    {"manifest_fail", "Could not fetch the file list."},
    {"checked_hot_res", "Download an update of {0}?"},
    {"download_fail", "The download failed."},
    {"no_res_update", "Up to date."},
    {"update_complete", "Update complete."},
    {"btn_servers", "Support"},
    {"server_topic", "Support request"},
    {"pv_desc", "A first look"},
    {"pv_role", "Preview"},
};

}  // namespace

LauncherTexts LauncherTexts::Load() {
  try {
    const TipData data = TipData::Load();
    return LauncherTexts(TipData::Choose(data.hot, DownLoader::GetLanguage()));
  } catch (const std::exception& error) {
    DebugCustom::LogWarning(error);
    return {};
  }
}

std::string LauncherTexts::operator[](const std::string& key) const {
  return (table.contains(key) ? table : builtinTexts).at(key);
}

std::string LauncherTexts::Fill(const std::string& key, const std::string& argument) const {
  try {
    return FillPlaceholder((*this)[key], argument);
  } catch (const std::invalid_argument& error) {
    DebugCustom::LogWarning(Format("TipConfig: {}: {}", key, error.what()));
    return FillPlaceholder(builtinTexts.at(key), argument);
  }
}

void OpenSupportMail(const std::string& address, const LauncherTexts& texts) {
  const std::string subject = Uri::EscapeValue(texts["server_topic"]);
  const Uri link = Uri::Parse("mailto:" + address + "?subject=" + subject);
  Engine::Current().services.device->OpenUrl(link.Text());
}
