#include "Scripts/Main/HotFixScene.h"

#include <algorithm>
#include <cmath>

#include "Platform/Data/Text.h"
#include "Platform/Engine/SceneLoader.h"

namespace {

const ComponentType<HotFixScene> type("HotFixScene");

constexpr int64_t kilobyte = 1024;
constexpr int64_t megabyte = 1048576;

// Toward zero. What lies beyond 32 bits gives the nearest limit, and NaN gives 0.
int32_t Truncate(double value) {
  return std::isnan(value) ? 0
                           : static_cast<int32_t>(std::clamp<double>(value, INT32_MIN, INT32_MAX));
}

}  // namespace

ByteSize::ByteSize(int64_t bytes) : amount(bytes), unit("B") {
  if (bytes >= megabyte) {
    amount /= megabyte;
    unit = "MB";
  } else if (bytes >= kilobyte) {
    amount /= kilobyte;
    unit = "KB";
  }
}

std::function<void(bool)> HotFixScene::ControllerTextState = [](bool) {};

void HotFixScene::Configure(const SceneValues& values) {
  values.Require("progress", progress);
  values.Read("slider", slider);
  values.Require("tipTxt", tipTxt);
  values.Read("downloadedTip", downloadedTip);
}

void HotFixScene::OnCreate() {
  progress->text = "0%";
  if (slider) slider->SetValue(0);
  tipTxt->text.clear();
  ControllerTextState = WhileAlive(&HotFixScene::SetTextState);
}

void HotFixScene::ShowProgress(float progressValue, const std::string& tip, float downloaded) {
  if (slider) slider->SetValue(progressValue);
  progress->text = Format("{}%", Truncate(progressValue * 100.0F));
  tipTxt->text = tip;
  if (!downloadedTip) return;
  downloadedTip->text = downloaded > 0 ? Format("{0}/{1}{2}", GetDownloadedBySizeCode(downloaded),
                                                totalDownload, sizeCode)
                                       : "";
}

void HotFixScene::SetTotalDownloadSize(int64_t total) {
  const ByteSize size(total);
  totalDownload = Truncate(static_cast<double>(size.amount));
  sizeCode = size.unit;
}

void HotFixScene::SetTextState(bool state) { tipTxt->Object().active = state; }

int32_t HotFixScene::GetDownloadedBySizeCode(float downloaded) const {
  if (sizeCode == "B") return Truncate(downloaded);
  return Truncate(downloaded / static_cast<float>(sizeCode == "KB" ? kilobyte : megabyte));
}
