#include "sdk/Scripts/AdsManager.h"

namespace Kestrova {

AdsManager::AdsManager(float interstitialMinimalDelay, int nativeMinimalShowRate, bool loadInterstitialAtInit,
                       bool loadRewardedAtInit)
    : interstitialMinimalDelay_(interstitialMinimalDelay),
      nativeMinimalShowRate_(nativeMinimalShowRate),
      loadInterstitialAtInit_(loadInterstitialAtInit),
      loadRewardedAtInit_(loadRewardedAtInit) {
    (void)nativeMinimalShowRate_;
    (void)loadInterstitialAtInit_;
    (void)loadRewardedAtInit_;
}

}  // namespace Kestrova
