/*
 * Wraps OpenSSL for digests, keyed digests, random bytes and GUIDs. Whole inputs go through
 * one-call functions, while Sha256 keeps a context from Add to Add until Finish closes it. Digests
 * land in a buffer sized for the longest one, of which only the reported size becomes hex, and
 * Check turns a failing call into an exception.
 */
#include "Platform/Data/Digest.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <array>
#include <stdexcept>

#include "Platform/Data/Text.h"

namespace {

using DigestBuffer = std::array<unsigned char, EVP_MAX_MD_SIZE>;

void Check(bool succeeded) {
  if (!succeeded) throw std::runtime_error("the cryptography library failed");
}

std::string Hex(const DigestBuffer& digest, size_t size) {
  return ToHex({reinterpret_cast<const char*>(digest.data()), size});
}

std::string DigestHex(const char* algorithm, std::string_view bytes) {
  DigestBuffer digest{};
  size_t size = 0;
  Check(EVP_Q_digest(nullptr, algorithm, nullptr, bytes.data(), bytes.size(), digest.data(),
                     &size) == 1);
  return Hex(digest, size);
}

}  // namespace

std::string Md5Hex(std::string_view bytes) { return DigestHex("MD5", bytes); }

std::string Sha256Hex(std::string_view bytes) { return DigestHex("SHA256", bytes); }

std::string HmacSha256Hex(std::string_view key, std::string_view message) {
  DigestBuffer digest{};
  size_t size = 0;
  Check(EVP_Q_mac(nullptr, "HMAC", nullptr, "SHA256", nullptr, key.data(), key.size(),
                  reinterpret_cast<const unsigned char*>(message.data()), message.size(),
                  digest.data(), digest.size(), &size) != nullptr);
  return Hex(digest, size);
}

Sha256::Sha256() : context(EVP_MD_CTX_new(), &EVP_MD_CTX_free) {
  // The null test comes first, so a failed allocation throws before the context is used.
  Check(context && EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) == 1);
}

void Sha256::Add(std::string_view bytes) {
  Check(EVP_DigestUpdate(context.get(), bytes.data(), bytes.size()) == 1);
}

// The context is not set up again afterwards, so one object gives one digest.
std::string Sha256::Finish() {
  DigestBuffer digest{};
  unsigned size = 0;
  Check(EVP_DigestFinal_ex(context.get(), digest.data(), &size) == 1);
  return Hex(digest, size);
}

std::string RandomBytes(size_t count) {
  std::string bytes(count, '\0');
  Check(RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data()), static_cast<int>(count)) == 1);
  return bytes;
}

std::string NewGuid() {
  std::string bytes = RandomBytes(16);
  // Keeps the low four bits and sets the high ones to 4: 0xAB becomes 0x4B.
  bytes[6] = static_cast<char>((bytes[6] & 0x0F) | 0x40);  // version 4
  bytes[8] = static_cast<char>((bytes[8] & 0x3F) | 0x80);  // the variant of RFC 4122
  std::string guid = ToHex(bytes);
  // Goes from the back, so that an insertion does not shift the places still to come; the groups
  // get 8, 4, 4, 4 and 12 digits.
  for (const size_t place : {20, 16, 12, 8}) guid.insert(place, "-");
  return guid;
}
