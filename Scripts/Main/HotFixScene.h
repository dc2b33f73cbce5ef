#pragma once

#include <functional>
#include <string>

#include "Platform/Ui/Widgets.h"

// The progress view: a bar, a percentage, a tip line and the size of the download.
class HotFixScene : public Component {
 public:
  // Shows or hides the tip line of the view that was created last. Does nothing while there is no
  // such view.
  static std::function<void(bool)> ControllerTextState;

  // The size text is empty unless `downloaded`, in bytes, is positive.
  void ShowProgress(float progressValue, const std::string& tip, float downloaded = 0);
  // Sets the total, and with it the unit, of later size texts.
  void SetTotalDownloadSize(int64_t total);
  void SetTextState(bool state);

 private:
  void Configure(const SceneValues& values) override;
  void OnCreate() override;
  int32_t GetDownloadedBySizeCode(float downloaded) const;

  Ref<Label> progress;
  Ref<Slider> slider;  // optional
  Ref<Label> tipTxt;
  Ref<Label> downloadedTip;  // optional
  int32_t totalDownload = 0;
  std::string sizeCode;
};

// A byte count in whole units of "B", "KB" or "MB".
struct ByteSize {
  explicit ByteSize(int64_t bytes);

  int64_t amount;
  const char* unit;
};
