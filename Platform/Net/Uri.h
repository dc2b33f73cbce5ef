#pragma once

#include <string>
#include <string_view>

// An absolute URI of any scheme (RFC 3986).
class Uri {
 public:
  // Percent-encodes what may not stand in a URI. Throws when the text is not an absolute address.
  static Uri Parse(std::string_view text);

  // Percent-encodes all but letters, digits and "-._~", so that any text can be a query's value.
  static std::string EscapeValue(const std::string& text);
  // Decodes percent escapes. A plus sign, and a "%" that begins no escape, stay as they are.
  static std::string Unescape(std::string_view text);

  // The escaped absolute form.
  const std::string& Text() const { return text; }
  // In lower case.
  const std::string& Scheme() const { return scheme; }
  const std::string& AbsolutePath() const { return path; }
  // With its leading "?"; empty when there is none.
  const std::string& Query() const { return query; }

 private:
  Uri() = default;

  std::string text;
  std::string scheme;
  std::string path;
  std::string query;
};
