#include "Scripts/Main/Log/LogReporter.h"

#include "Platform/Engine/Engine.h"
#include "Platform/Engine/HostLog.h"
#include "Scripts/Main/Log/LogSetting.h"

namespace {

const ComponentType<LogReporter> type("LogReporter");
Ref<LogReporter> instance;

}  // namespace

Ref<LogReporter> LogReporter::Instance() { return instance; }

void LogReporter::OpenLog() {
  Main::LogSetting::LogLevel = Main::LogLevel::Debug;
  Switch(true);
}

void LogReporter::OnFirstFrame() {
  instance = this;
  Object().KeepAcrossScenes();
  InitLog();
}

void LogReporter::InitLog() {
  const Path switchFile = Engine::Current().dataFolder / "ShowLog.txt";
  if (!is_regular_file(switchFile)) return Switch(Main::LogSetting::IsOpenReporter);

  Switch(true);
  const std::string text = ReadFile(switchFile);
  if (text.empty()) return;
  WithContext(switchFile.string(), [&text] {
    if (const auto level = Json::Parse(text).Find("Level")) {
      Main::LogSetting::LogLevel = Main::LogLevel{level->As<int32_t>()};
    }
  });
}

void LogReporter::Switch(bool on) {
  if (const auto viewer = Object().Find("LogViewer")) viewer->active = on;
  HostLog::SetEnabled(on);
}
