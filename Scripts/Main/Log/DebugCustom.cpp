#include "Scripts/Main/Log/DebugCustom.h"

#include "Platform/Engine/HostLog.h"

using Main::LogLevel;

void DebugCustom::Log(const TextForm& message, const Context& context) {
  DebugLog(LogLevel::Debug, context, message.text);
}

void DebugCustom::LogInfo(const TextForm& message, const Context& context) {
  DebugLog(LogLevel::Info, context, message.text);
}

void DebugCustom::LogWarning(const TextForm& message, const Context& context) {
  DebugLog(LogLevel::Warn, context, message.text);
}

void DebugCustom::LogGreen(const TextForm& message, const Context& context) {
  DebugLog(LogLevel::Green, context, message.text);
}

void DebugCustom::LogError(const TextForm& message, const Context& context) {
  DebugLog(LogLevel::Error, context, message.text);
}

void DebugCustom::DebugLog(LogLevel level, const Context& context, const std::string& text) {
  if (level < Main::LogSetting::LogLevel) return;
  const std::string line = "brisklyne-code-log: " + text;
  switch (level) {
    case LogLevel::Debug: return HostLog::Info(line);
    case LogLevel::Info: return HostLog::Formatted(context, "<color=#1769FD>{0}</color>", line);
    case LogLevel::Warn: return HostLog::Warning(line);
    case LogLevel::Green: return HostLog::Formatted(context, "<color=#00FF00>{0}</color>", line);
    case LogLevel::Error: return HostLog::Error(line);
    case LogLevel::NoLog: return;
  }
}
