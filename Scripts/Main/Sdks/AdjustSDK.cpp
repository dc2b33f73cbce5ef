#include "Scripts/Main/Sdks/AdjustSDK.h"

#include "Platform/Engine/Engine.h"
#include "Scripts/Main/AppSettings.h"
#include "Scripts/Main/Log/DebugCustom.h"

const std::string& AdjustEventToken::OpenGame = AppSettings::EventToken("OpenGame");
const std::string& AdjustEventToken::LoginGame = AppSettings::EventToken("LoginGame");
const std::string& AdjustEventToken::LoginSuccess = AppSettings::EventToken("LoginSuccess");
const std::string& AdjustEventToken::Purchase = AppSettings::EventToken("Purchase");
const std::string& AdjustEventToken::FirstPurchase = AppSettings::EventToken("FirstPurchase");
const std::string& AdjustEventToken::RegisterDayPurchase =
    AppSettings::EventToken("RegisterDayPurchase");
const std::string& AdjustEventToken::ConsumePurchase = AppSettings::EventToken("ConsumePurchase");
const std::string& AdjustEventToken::SubPurchase = AppSettings::EventToken("SubPurchase");
const std::string& AdjustEventToken::ChatMore30 = AppSettings::EventToken("ChatMore30");
const std::string& AdjustEventToken::Register = AppSettings::EventToken("Register");

void AdjustSDK::SendEvent(const std::string& eventToken) { SendEvent(GetEvenData(eventToken)); }

void AdjustSDK::SendEvent(const std::string& eventToken, double amount,
                          const std::string& currency) {
  AttributionEvent event = GetEvenData(eventToken);
  event.revenue = {amount, currency};
  SendEvent(event);
}

void AdjustSDK::SendEvent(const AttributionEvent& event) {
  if (event.token.empty()) {
    return DebugCustom::LogWarning(
        "An attribution event has no token in the settings and is not sent.");
  }
  Engine::Current().services.attribution->Track(event);
}

AttributionEvent AdjustSDK::GetEvenData(const std::string& eventToken) { return {eventToken}; }
