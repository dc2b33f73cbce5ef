#include "Platform/Ui/Color.h"

#include <charconv>

#include "Platform/Data/Json.h"
#include "Platform/Data/Text.h"

namespace {

constexpr std::string_view openingTag = "<color=";
constexpr std::string_view closingTag = "</color>";
constexpr size_t openingTagLength = std::string_view("<color=#RRGGBB>").size();

std::optional<Color> LeadingColorTag(std::string_view text) {
  const std::string_view tag = text.substr(0, openingTagLength);
  if (!tag.starts_with(openingTag) || !tag.ends_with('>')) return std::nullopt;
  return Color::Parse(tag.substr(openingTag.size(), tag.size() - openingTag.size() - 1));
}

std::optional<Color> ColorOf(LogChannel channel) {
  if (channel == LogChannel::Warning) return Color{255, 190, 70};
  if (channel == LogChannel::Error) return Color{255, 100, 100};
  return std::nullopt;
}

}  // namespace

std::optional<Color> Color::Parse(std::string_view text) {
  uint32_t value = 0;
  if (!text.starts_with('#') || (text.size() != 7 && text.size() != 9) ||
      std::from_chars(text.begin() + 1, text.end(), value, 16).ptr != text.end()) {
    return std::nullopt;
  }
  if (text.size() == 7) value = value << 8 | 0xFF;
  const auto byte = [value](int shift) { return static_cast<uint8_t>(value >> shift); };
  return Color{byte(24), byte(16), byte(8), byte(0)};
}

void Color::ReadJson(const Json& json) {
  const std::optional<Color> color = Parse(json.As<std::string>());
  if (!color) json.Reject("expected #RRGGBB or #RRGGBBAA");
  *this = *color;
}

std::vector<ColoredText> Colorize(const LogLine& line) {
  const std::string text = BlankControlCharacters(ToValidUtf8(line.text));
  std::vector<std::optional<Color>> open{ColorOf(line.channel)};
  std::vector<ColoredText> runs;
  for (std::string_view rest = text; !rest.empty();) {
    if (const std::optional<Color> color = LeadingColorTag(rest)) {
      open.push_back(color);
      rest.remove_prefix(openingTagLength);
    } else if (open.size() > 1 && rest.starts_with(closingTag)) {
      open.pop_back();
      rest.remove_prefix(closingTag.size());
    } else {
      if (runs.empty() || runs.back().color != open.back()) runs.push_back({"", open.back()});
      runs.back().text += rest.front();
      rest.remove_prefix(1);
    }
  }
  return runs;
}
