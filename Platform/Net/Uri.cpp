#include "Platform/Net/Uri.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <optional>
#include <stdexcept>

#include "Platform/Data/Owned.h"
#include "Platform/Data/Text.h"

namespace {

bool IsAlphanumericOr(unsigned char c, std::string_view others) {
  return (c < 0x80 && std::isalnum(c)) || others.find(static_cast<char>(c)) != others.npos;
}

// The byte that the text begins with as "%XX".
std::optional<char> LeadingEscape(std::string_view text) {
  if (text.size() < 3 || text.front() != '%') return std::nullopt;
  unsigned char byte = 0;
  const char* end = text.data() + 3;
  if (std::from_chars(text.data() + 1, end, byte, 16).ptr != end) return std::nullopt;
  return static_cast<char>(byte);
}

std::string Escape(std::string_view text) {
  std::string escaped;
  for (; !text.empty(); text.remove_prefix(1)) {
    const auto byte = static_cast<unsigned char>(text.front());
    if (IsAlphanumericOr(byte, "-._~:/?#[]@!$&'()*+,;=") || LeadingEscape(text)) {
      escaped += text.front();
    } else {
      escaped += Format("%{:02X}", byte);
    }
  }
  return escaped;
}

bool IsScheme(std::string_view text) {
  return !text.empty() && std::isalpha(static_cast<unsigned char>(text.front())) &&
         std::all_of(text.begin(), text.end(), [](char c) { return IsAlphanumericOr(c, "+-."); });
}

// Takes off the text all that stands before the first of `ends`.
std::string_view TakeUntil(std::string_view& text, std::string_view ends) {
  const std::string_view taken = text.substr(0, text.find_first_of(ends));
  text.remove_prefix(taken.size());
  return taken;
}

}  // namespace

Uri Uri::Parse(std::string_view text) {
  Uri uri;
  uri.text = Escape(Trim(text));
  std::string_view rest = uri.text;
  uri.scheme = ToLowerAscii(TakeUntil(rest, ":"));

  std::string_view authority;
  if (rest.starts_with("://")) {
    rest.remove_prefix(3);
    authority = TakeUntil(rest, "/?#");
  } else if (!rest.empty()) {
    rest.remove_prefix(1);
  }
  const bool needsHost = uri.scheme == "http" || uri.scheme == "https";
  if (!IsScheme(uri.scheme) || (authority.empty() && (needsHost || rest.empty()))) {
    throw std::invalid_argument(Format("\"{}\" is not an absolute address", uri.text));
  }

  uri.path = TakeUntil(rest, "?#");
  if (uri.path.empty() && !authority.empty()) uri.path = "/";
  uri.query = TakeUntil(rest, "#");
  return uri;
}

std::string Uri::EscapeValue(const std::string& text) {
  const Owned<char, curl_free> escaped(
      curl_easy_escape(nullptr, text.c_str(), static_cast<int>(text.size())));
  if (!escaped) throw std::bad_alloc();
  return escaped.get();
}

std::string Uri::Unescape(std::string_view text) {
  std::string plain;
  while (!text.empty()) {
    const std::optional<char> escaped = LeadingEscape(text);
    plain += escaped.value_or(text.front());
    text.remove_prefix(escaped ? 3 : 1);
  }
  return plain;
}
