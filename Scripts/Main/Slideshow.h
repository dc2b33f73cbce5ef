#pragma once

#include <string>
#include <vector>

#include "Platform/Ui/SkeletonPlayer.h"
#include "Platform/Ui/Widgets.h"

// Shows loading tips at random, and the background animations in turn.
class Slideshow : public Component {
 public:
  Ref<Label> tipTxt;
  float tipInterval = 0;  // seconds
  std::vector<Ref<SkeletonPlayer>> skeletons;
  float bgInterval = 0;  // seconds

 private:
  void Configure(const SceneValues& values) override;
  void OnFirstFrame() override;
  void OnFrame() override;
  void LoadTipConfig();
  void PlayTip();
  void PlayBg();

  std::vector<std::string> tips;
  float tipShowTime = 0;
  float bgShowTime = 0;
  int32_t skeletonIndex = 0;
};
