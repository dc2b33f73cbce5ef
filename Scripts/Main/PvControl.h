#pragma once

#include <string>

#include "Platform/Engine/SceneObject.h"
#include "Platform/Ui/Widgets.h"
#include "Scripts/Main/LauncherTexts.h"

// The promotional video. It is framed (smaller and masked, with a top bar and a tips area), at full
// size, or closed. The scene binds the view's buttons to these operations by name.
class PvControl : public Component {
 public:
  // Shows the video at the framed scale and plays it.
  void PlayPvVideo();
  // Toggles between framed and full size.
  void Maximize();
  void Close();
  // Replays the video if it is closed.
  void PlayVideo();
  void ToServersBtnClick();

  std::string videoClip;
  Ref<VideoPlayer> videoPlayer;
  Ref<SceneObject> topObj;
  Ref<SceneObject> tipsObj;
  Ref<SoftMask> softMask;
  Ref<Label> pvDescText, pvRoleText, serversText;

 private:
  void Configure(const SceneValues& values) override;
  void OnFirstFrame() override;
  bool OnMessage(const Message& message) override;
  void ShowPvDescText();

  static const std::string& emailAddr;

  Vector3 originSize;  // the full-size scale; zero until it is captured
  LauncherTexts multiLanguage;
};
