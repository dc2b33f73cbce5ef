/*
 * Works on UTF-8 held in views and keeps no state between calls. Code that depends on whole
 * characters pulls them one at a time from a single decoder, which shortens the view it is given
 * until nothing is left. Filling a placeholder builds on the splitting and number parsing further
 * down, so a bad width or index fails there. Trimmed texts and split pieces are views into the
 * caller's text and must not outlive it.
 */
#include "Platform/Data/Text.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <stdexcept>

namespace {

constexpr char32_t replacement = 0xFFFD;

// Takes the first character off a text that is not empty.
char32_t TakeCharacter(std::string_view& text) {
  const auto lead = static_cast<unsigned char>(text.front());
  text.remove_prefix(1);
  // The number of leading one bits is the length of the sequence: 0xE2 is 1110 0010, so 3. None
  // means ASCII, and one marks a continuation byte out of place.
  const int length = std::countl_one(lead);
  if (length == 0) return lead;
  if (length == 1 || length > 4) return replacement;

  char32_t character = lead & (0x7FU >> length);
  for (int i = 1; i < length; ++i) {
    // The byte that breaks a sequence stays in the text, so the next call starts with it: 0xE2
    // before "A" gives U+FFFD, then "A".
    if (text.empty() || (text.front() & 0xC0) != 0x80) return replacement;
    character = character << 6 | (text.front() & 0x3FU);
    text.remove_prefix(1);
  }
  // Refuses overlong forms: 0xC0 0x80 decodes to 0, below the 0x80 that a two-byte sequence must
  // reach.
  constexpr std::array<char32_t, 5> smallestOfLength{0, 0, 0x80, 0x800, 0x10000};
  const bool surrogate = character >= 0xD800 && character <= 0xDFFF;
  const bool valid = character >= smallestOfLength[length] && character <= 0x10FFFF && !surrogate;
  return valid ? character : replacement;
}

// Copies a text, writing `substitute` for each character that `reject` picks.
std::string Substitute(std::string_view text, std::string_view substitute,
                       bool (*reject)(char32_t)) {
  std::string result;
  result.reserve(text.size());
  while (!text.empty()) {
    const std::string_view rest = text;
    const char32_t character = TakeCharacter(text);
    // The drop in size is the number of bytes just decoded, so a character that is kept is copied
    // byte for byte.
    result += reject(character) ? substitute : rest.substr(0, rest.size() - text.size());
  }
  return result;
}

// `placeholder` is what stands between the braces.
std::string Expand(std::string_view placeholder, std::string_view argument) {
  constexpr int32_t widest = 1000;
  // "0,-8:x" becomes "0" and "-8". `Split` gives at least one piece, so index 0 exists even for
  // "{}", whose empty number `ParseInt32` then refuses.
  const std::vector<std::string_view> numbers = Split(Split(placeholder, ':')[0], ',');
  const int32_t width = numbers.size() > 1 ? ParseInt32(numbers[1]) : 0;
  // The limit on the width also keeps the negation below from overflowing.
  if (ParseInt32(numbers[0]) != 0 || numbers.size() > 2 || width < -widest || width > widest) {
    throw std::invalid_argument(Format("{{{}}} does not fit one argument", placeholder));
  }
  return width < 0 ? Format("{:<{}}", argument, -width) : Format("{:>{}}", argument, width);
}

}  // namespace

std::string FillPlaceholder(std::string_view format, std::string_view argument) {
  std::string text;
  while (!format.empty()) {
    size_t length = 1;
    // Doubled braces must be tested first: "{{0}}" yields the literal "{0}" and no argument.
    if (format.starts_with("{{") || format.starts_with("}}")) {
      text += format.front();
      length = 2;
    } else if (format.front() == '{' && format.find('}') != std::string_view::npos) {
      // For "{0,8}" the length is 5 and "0,8" is expanded. The argument is not scanned again, so
      // braces in it stay as they are.
      length = format.find('}') + 1;
      text += Expand(format.substr(1, length - 2), argument);
    } else if (format.front() == '{' || format.front() == '}') {
      throw std::invalid_argument("a brace is unmatched");
    } else {
      text += format.front();
    }
    format.remove_prefix(length);
  }
  return text;
}

std::u16string ToUtf16(std::string_view text) {
  std::u16string units;
  while (!text.empty()) {
    const char32_t character = TakeCharacter(text);
    if (character < 0x10000) {
      units += static_cast<char16_t>(character);
    } else {
      // Splits the 20 bits above 0x10000 into two surrogates: U+1F600 gives 0xD83D and 0xDE00. The
      // subtraction leaves the low ten bits alone, so the second unit does without it.
      units += static_cast<char16_t>(0xD800 + ((character - 0x10000) >> 10));
      units += static_cast<char16_t>(0xDC00 + (character & 0x3FF));
    }
  }
  return units;
}

std::string ToValidUtf8(std::string_view text) {
  return Substitute(text, "\uFFFD", [](char32_t c) { return c == replacement; });
}

std::string ToAscii(std::string_view text) {
  return Substitute(text, "?", [](char32_t c) { return c > 0x7F; });
}

std::string BlankControlCharacters(std::string_view text) {
  return Substitute(text, " ", [](char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); });
}

std::string ToLowerAscii(std::string_view text) {
  std::string lower(text);
  // Bytes of multi-byte characters are 0x80 or more and never match, so the text stays valid
  // UTF-8.
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c += 'a' - 'A';
  }
  return lower;
}

std::string_view Trim(std::string_view text) {
  constexpr std::string_view space = " \t\n\v\f\r";
  const size_t first = text.find_first_not_of(space);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(space) - first + 1);
}

std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> pieces;
  while (true) {
    const size_t end = text.find(separator);
    pieces.push_back(text.substr(0, end));
    if (end == std::string_view::npos) return pieces;
    text.remove_prefix(end + 1);
  }
}

int32_t ParseInt32(std::string_view text) {
  std::string_view digits = Trim(text);
  // `from_chars` takes a minus but no plus. "+-5" keeps its plus and is therefore refused instead
  // of read as -5.
  if (digits.starts_with('+') && !digits.starts_with("+-")) digits.remove_prefix(1);
  int32_t value = 0;
  const auto [end, error] = std::from_chars(digits.begin(), digits.end(), value);
  // A number must fill the whole text, so "12x" fails here, as does 2147483648, which is out of
  // range.
  if (error != std::errc() || end != digits.end()) {
    throw std::invalid_argument(Format("\"{}\" is not a 32-bit whole number", text));
  }
  return value;
}

std::string ToHex(std::string_view bytes) {
  constexpr std::string_view digits = "0123456789abcdef";
  std::string hex;
  hex.reserve(2 * bytes.size());
  // The bytes are read as unsigned because a negative char would index outside the digits.
  for (const unsigned char byte : bytes) hex += {digits[byte >> 4], digits[byte & 0xF]};
  return hex;
}

bool IsLowerHex(std::string_view text, size_t digits) {
  return text.size() == digits && std::all_of(text.begin(), text.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
         });
}
