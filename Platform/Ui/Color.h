#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Engine/HostLog.h"

class Json;

struct Color {
  uint8_t red = 255, green = 255, blue = 255, alpha = 255;

  // From "#RRGGBB" or "#RRGGBBAA".
  static std::optional<Color> Parse(std::string_view text);
  void ReadJson(const Json& json);
  bool operator==(const Color&) const = default;
};

struct ColoredText {
  std::string text;
  // None for the screen's own.
  std::optional<Color> color;
};

// A log line as every screen shows it: on one line, in the colour of its channel, and with its
// colour tags applied. Anything else that looks like markup is text.
std::vector<ColoredText> Colorize(const LogLine& line);
