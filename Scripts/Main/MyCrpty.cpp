#include "Scripts/Main/MyCrpty.h"

#include "Platform/Data/Digest.h"
#include "Platform/Data/Text.h"
#include "Scripts/Main/AppSettings.h"

const std::string& MyCrpty::hmacKey = AppSettings::Current().hmacKey;

std::string MyCrpty::HmacEncrypt(const std::string& content) {
  return HmacSha256Hex(hmacKey, ToValidUtf8(content));
}
