#pragma once

#include <string>

#include "Platform/Services/Marketing.h"

// The application's attribution events, as the tokens in its settings. The launcher sends
// `OpenGame`; the others are for the downloaded module.
struct AdjustEventToken {
  static const std::string& OpenGame;
  static const std::string& LoginGame;
  static const std::string& LoginSuccess;
  static const std::string& Purchase;
  static const std::string& FirstPurchase;
  static const std::string& RegisterDayPurchase;
  static const std::string& ConsumePurchase;
  static const std::string& SubPurchase;
  static const std::string& ChatMore30;
  static const std::string& Register;
};

// Sends attribution events. One without a token is only logged; all else goes to the service
// unchecked.
class AdjustSDK {
 public:
  static void SendEvent(const std::string& eventToken);
  static void SendEvent(const std::string& eventToken, double amount, const std::string& currency);
  static void SendEvent(const AttributionEvent& event);
  // An event for the caller to complete and send.
  static AttributionEvent GetEvenData(const std::string& eventToken);
};
