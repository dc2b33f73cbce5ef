#pragma once

#include <concepts>
#include <exception>
#include <string>

#include "Platform/Data/Errors.h"
#include "Platform/Data/Text.h"
#include "Platform/Engine/Ref.h"
#include "Scripts/Main/Log/LogSetting.h"

class SceneObject;

// The log's front end: it filters by level and marks each line as ours. Any thread may call it.
class DebugCustom {
 public:
  // The text form of whatever is logged; for an exception, its full text.
  struct TextForm {
    template <class Value>
    TextForm(const Value& value) {
      if constexpr (std::derived_from<Value, std::exception>) {
        text = FullTextOf(value);
      } else {
        text = Format("{}", value);
      }
    }

    std::string text;
  };
  using Context = Ref<SceneObject>;

  static void Log(const TextForm& message, const Context& context = {});
  static void LogInfo(const TextForm& message, const Context& context = {});
  static void LogWarning(const TextForm& message, const Context& context = {});
  static void LogGreen(const TextForm& message, const Context& context = {});
  static void LogError(const TextForm& message, const Context& context = {});

 private:
  static void DebugLog(Main::LogLevel level, const Context& context, const std::string& text);
};
