#pragma once

#include <string>

// The keyed digest that marks a request as the application's own. Any thread may call it.
class MyCrpty {
 public:
  // HMAC-SHA256 of the text's UTF-8 bytes, as 64 lower-case hex digits.
  static std::string HmacEncrypt(const std::string& content);
  static std::string HmacEncryptSession(const std::string& content) { return HmacEncrypt(content); }
  static std::string SessionEncrypt(const std::string& str) { return str; }

 private:
  // Used as its 32 characters, not as the 16 bytes that they spell.
  static const std::string& hmacKey;
};
