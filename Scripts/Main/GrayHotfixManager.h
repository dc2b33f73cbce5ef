#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Platform/Data/Json.h"
#include "Scripts/Main/Singleton.h"

enum class GrayHotfixStatus : int32_t { Release = 1, Gray = 2, Test = 3 };

// What its fields mean is up to the downloaded module.
struct GrayHotfixData {
  int32_t Status = 0;
  std::optional<std::string> HotfixData{};

  void ReadJson(const Json& json);
  std::string ToJson() const;
};

// Keeps the downloaded module's record of a gray release in the stored settings.
class GrayHotfixManager : public Singleton<GrayHotfixManager> {
 public:
  // Stores the record and keeps the object itself. Null is ignored.
  void SaveData(std::shared_ptr<GrayHotfixData> data);
  // The object last saved in this run. With `isReGet`, or without one, a new object read from the
  // store, or null when that holds none. Throws when the stored text is unreadable.
  std::shared_ptr<GrayHotfixData> GetData(bool isReGet = false) const;

 private:
  const std::string grayHotfixKey = "GrayHotfixKey";
  std::shared_ptr<GrayHotfixData> grayHotfixData;
};

extern template class Singleton<GrayHotfixManager>;
