#include "Scripts/Main/Log/LogSetting.h"

std::atomic<Main::LogLevel> Main::LogSetting::LogLevel = Main::LogLevel::Debug;
bool Main::LogSetting::IsOpenReporter = false;
