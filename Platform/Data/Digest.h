#pragma once

#include <memory>
#include <string>
#include <string_view>

struct evp_md_ctx_st;

// Every digest is given as lower-case hex digits. The functions may run on any thread.

std::string Md5Hex(std::string_view bytes);
std::string Sha256Hex(std::string_view bytes);
std::string HmacSha256Hex(std::string_view key, std::string_view message);

// SHA-256 of bytes that arrive piece by piece.
class Sha256 {
 public:
  static constexpr size_t hexDigits = 64;

  Sha256();
  void Add(std::string_view bytes);
  std::string Finish();

 private:
  std::unique_ptr<evp_md_ctx_st, void (*)(evp_md_ctx_st*)> context;
};

// Bytes from the system's secure source.
std::string RandomBytes(size_t count);

// A random GUID in its 36-character form.
std::string NewGuid();
