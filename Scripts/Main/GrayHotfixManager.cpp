#include "Scripts/Main/GrayHotfixManager.h"

#include "Platform/Engine/Engine.h"
#include "Scripts/Main/Log/DebugCustom.h"

template class Singleton<GrayHotfixManager>;

void GrayHotfixData::ReadJson(const Json& json) {
  json.Read("Status", Status);
  json.Read("HotfixData", HotfixData);
}

std::string GrayHotfixData::ToJson() const {
  return JsonWriter().Integer("Status", Status).Text("HotfixData", HotfixData).Finish();
}

void GrayHotfixManager::SaveData(std::shared_ptr<GrayHotfixData> data) {
  if (!data) return;
  const std::string text = data->ToJson();
  DebugCustom::LogInfo("GrayHotfixData保存的数据:" + text);
  Engine::Current().store.Set(grayHotfixKey, text);
  grayHotfixData = std::move(data);
}

std::shared_ptr<GrayHotfixData> GrayHotfixManager::GetData(bool isReGet) const {
  if (!isReGet && grayHotfixData) return grayHotfixData;
  const std::string text = Engine::Current().store.Get(grayHotfixKey);
  if (text.empty()) return nullptr;
  DebugCustom::LogInfo("GrayHotfixData获取到的保存数据:" + text);
  return std::make_shared<GrayHotfixData>(Json::Parse(text).As<GrayHotfixData>());
}
