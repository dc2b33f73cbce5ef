#pragma once

#include <string>

#include "Platform/Data/Json.h"

// The values that differ from one application to the next. The host loads them once, before the
// engine starts; from then on they are constants. A reference may be taken before that.
class AppSettings {
 public:
  static const AppSettings& Current();
  // Throws an error that names the member, and never its value. Throws too once the engine runs.
  static void Load(const Json& json);

  // Empty for an event that the application has no token for.
  static const std::string& EventToken(const std::string& event);

  std::string serverUrl;
  std::string emailAddr;

 private:
  friend class DictortyDeal;
  friend class MyCrpty;

  std::string appKey;
  std::string hmacKey;
};
