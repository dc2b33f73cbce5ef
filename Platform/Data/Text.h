#pragma once

#include <fmt/core.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Texts are UTF-8. Wherever one is decoded, a malformed sequence reads as U+FFFD.

template <class... Args>
std::string Format(fmt::format_string<Args...> format, Args&&... args) {
  return fmt::format(format, std::forward<Args>(args)...);
}

// For formats that come from data. A placeholder is "{0}", or "{0,8}" and "{0,-8}" to pad on the
// left and right; a style after ":" means nothing for a text. "{{" and "}}" are braces. Throws on
// any other brace.
std::string FillPlaceholder(std::string_view format, std::string_view argument);

std::u16string ToUtf16(std::string_view text);
std::string ToValidUtf8(std::string_view text);
// One byte per character, "?" for each one outside 7-bit ASCII.
std::string ToAscii(std::string_view text);
std::string ToLowerAscii(std::string_view text);
std::string BlankControlCharacters(std::string_view text);

std::string_view Trim(std::string_view text);
// Keeps empty pieces, so there is always at least one.
std::vector<std::string_view> Split(std::string_view text, char separator);

// Accepts surrounding white space and a sign. Throws on anything else and beyond 32 bits.
int32_t ParseInt32(std::string_view text);

std::string ToHex(std::string_view bytes);
bool IsLowerHex(std::string_view text, size_t digits);

inline const char* TrueOrFalse(bool value) { return value ? "True" : "False"; }
