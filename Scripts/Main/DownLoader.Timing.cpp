#include <algorithm>

#include "Platform/Engine/Engine.h"
#include "Scripts/Main/DownLoader.h"
#include "Scripts/Main/Log/DebugCustom.h"

namespace {

constexpr float slowMilliseconds = 3000;

}  // namespace

float DownLoader::ElapsedMilliseconds() const {
  return (Engine::Current().RealTime() - startupStartTime) * 1000;
}

// The line is written every time; the record keeps a stage's first time.
void DownLoader::LogPerformance(const std::string& stageName) {
  const float elapsed = ElapsedMilliseconds();
  const auto isThisStage = [&](const auto& marker) { return marker.first == stageName; };
  if (std::none_of(performanceMarkers.begin(), performanceMarkers.end(), isThisStage)) {
    performanceMarkers.emplace_back(stageName, elapsed);
  }

  DebugCustom::Log(Format(
      "<color=#00FF00>[性能监控]</color> {0}: <color=#FFFF00>{1:.2f}ms</color> (相对启动时间)",
      stageName, elapsed));
  if (elapsed > slowMilliseconds && stageName.find("完成") != std::string::npos) {
    DebugCustom::LogWarning(Format(
        "⚠️ 性能警告: {0} 耗时过长 ({1:.2f}ms)，建议优化", stageName, elapsed));
  }
}

void DownLoader::PrintPerformanceReport() const {
  DebugCustom::Log("==================== 启动性能报告 ====================");
  const float total = ElapsedMilliseconds();
  DebugCustom::Log(
      Format("<color=#00FF00>总启动时间: {0:.2f}ms ({1:.2f}秒)</color>", total, total / 1000));
  DebugCustom::Log("------------------------------------------------------");
  for (const auto& [stageName, elapsed] : performanceMarkers) {
    DebugCustom::Log(Format("{0}: {1:.2f}ms", stageName, elapsed));
  }
  DebugCustom::Log("======================================================");
}
