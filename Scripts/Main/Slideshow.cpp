#include "Scripts/Main/Slideshow.h"

#include "Platform/Engine/Engine.h"
#include "Platform/Engine/SceneLoader.h"
#include "Scripts/Main/DownLoader.h"
#include "Scripts/Main/Log/DebugCustom.h"

namespace {

const ComponentType<Slideshow> type("Slideshow");

int32_t RandomIndex(size_t count) {
  return Engine::Current().RandomInt(0, static_cast<int32_t>(count));
}

// Adds the frame to the timer. At the interval it starts again from 0, and any excess is dropped.
bool IsDue(float& timer, float interval) {
  timer += Engine::Current().FrameTime();
  if (timer < interval) return false;
  timer = 0;
  return true;
}

}  // namespace

void Slideshow::Configure(const SceneValues& values) {
  values.Require("tipTxt", tipTxt);
  values.Read("tipInterval", tipInterval);
  values.Read("skeletons", skeletons);
  values.Read("bgInterval", bgInterval);
}

void Slideshow::OnFirstFrame() {
  bgShowTime = 0;
  tipShowTime = 0;
  skeletonIndex = RandomIndex(skeletons.size());
  LoadTipConfig();
  PlayTip();
  if (skeletons.size() >= 2) PlayBg();  // or the index would not be that of the background shown
}

void Slideshow::OnFrame() {
  if (tips.size() >= 2 && IsDue(tipShowTime, tipInterval)) PlayTip();
  if (skeletons.size() >= 2 && IsDue(bgShowTime, bgInterval)) PlayBg();
}

void Slideshow::LoadTipConfig() {
  try {
    const TipData data = TipData::Load();
    tips = TipData::Choose(data.tip, DownLoader::GetLanguage());
  } catch (const std::exception& error) {
    DebugCustom::LogWarning(error);
  }
}

void Slideshow::PlayTip() { tipTxt->text = tips.empty() ? "" : tips[RandomIndex(tips.size())]; }

void Slideshow::PlayBg() {
  const int32_t next = (skeletonIndex + 1) % static_cast<int32_t>(skeletons.size());
  skeletons[next]->SetAnimation(0, "animation", true);
  for (int32_t i = 0; i < std::ssize(skeletons); ++i) skeletons[i]->enabled = i == next;
  if (next == skeletonIndex) return;
  skeletons.at(skeletonIndex)->SetEmptyAnimation(0, 0);
  skeletonIndex = next;
}
