#include "Scripts/Main/PvControl.h"

#include <map>

#include "Platform/Engine/SceneLoader.h"
#include "Scripts/Main/AppSettings.h"

namespace {

const ComponentType<PvControl> type("PvControl");

constexpr float framedScale = 0.9F;

}  // namespace

const std::string& PvControl::emailAddr = AppSettings::Current().emailAddr;

void PvControl::Configure(const SceneValues& values) {
  values.Read("videoClip", videoClip);
  values.Require("videoPlayer", videoPlayer);
  values.Require("topObj", topObj);
  values.Require("tipsObj", tipsObj);
  values.Require("softMask", softMask);
  values.Require("pvDescText", pvDescText);
  values.Require("pvRoleText", pvRoleText);
  values.Require("serversText", serversText);
}

void PvControl::OnFirstFrame() {
  videoPlayer->clip = videoClip;
  PlayPvVideo();
  ShowPvDescText();
}

bool PvControl::OnMessage(const Message& message) {
  static const std::map<std::string, void (PvControl::*)()> operations{
      {"PlayPvVideo", &PvControl::PlayPvVideo},
      {"Maximize", &PvControl::Maximize},
      {"Close", &PvControl::Close},
      {"PlayVideo", &PvControl::PlayVideo},
      {"ToServersBtnClick", &PvControl::ToServersBtnClick},
  };
  if (!operations.contains(message.method)) return false;
  std::invoke(operations.at(message.method), this);
  return true;
}

void PvControl::PlayPvVideo() {
  SceneObject& video = videoPlayer->Object();
  video.active = true;
  if (originSize == Vector3{}) originSize = video.scale;
  video.scale = originSize * framedScale;
  videoPlayer->Play();
}

void PvControl::Maximize() {
  SceneObject& video = videoPlayer->Object();
  const bool toFramed = video.scale == originSize;
  video.scale = toFramed ? originSize * framedScale : originSize;
  softMask->enabled = toFramed;
  tipsObj->active = toFramed;
  topObj->active = toFramed;
}

void PvControl::Close() {
  videoPlayer->Stop();
  videoPlayer->Object().active = false;
}

void PvControl::PlayVideo() {
  if (videoPlayer->Object().active) return;
  videoPlayer->Stop();
  PlayPvVideo();
}

void PvControl::ToServersBtnClick() { OpenSupportMail(emailAddr, multiLanguage); }

void PvControl::ShowPvDescText() {
  multiLanguage = LauncherTexts::Load();
  pvDescText->text = multiLanguage["pv_desc"];
  pvRoleText->text = multiLanguage["pv_role"];
  serversText->text = multiLanguage["btn_servers"];
}
