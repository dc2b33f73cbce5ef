#pragma once

#include <cstdint>
#include <string>

// The application's native plug-in on iOS. It is never called on another platform.
class IosPlugin {
 public:
  virtual ~IosPlugin() = default;

  virtual void OpenUrl(const std::string& url) = 0;
  virtual std::string KeychainId() = 0;
  virtual void RequestAdPermission() = 0;
  virtual bool IsVpnOn() = 0;

  virtual void QueryProducts(int32_t payType, const std::string& list) = 0;
  virtual void StartPurchase(const std::string& userId, const std::string& orderId,
                             const std::string& purchaseId, int32_t payType) = 0;
  virtual void FinishPurchase(const std::string& orderId, const std::string& token) = 0;
  virtual void QueryPurchaseHistory() = 0;
  virtual void RestorePurchases() = 0;
  virtual int32_t RestoreSubscriptions() = 0;
  virtual int32_t UnfinishedPurchaseCount() = 0;

  virtual void InitSocial(const std::string& id, const std::string& token) = 0;
  virtual void SendSocialEvent(const std::string& name, const std::string& arguments) = 0;

  virtual void StartKeyboardTracking() = 0;
  virtual void StopKeyboardTracking() = 0;
  virtual float KeyboardHeight() = 0;
};
