#pragma once

#include <atomic>

// Starts the mobile-ads service. The launcher itself loads and shows no ad.
class AdMobSDK {
 public:
  static void InitAdMob();
  // Whether the initialisation has completed. Until it has, every call starts another.
  static bool IsInit();

 private:
  static std::atomic<bool> isInit;
};
