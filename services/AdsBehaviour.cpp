#include "services/AdsBehaviour.h"

#include "core/InternetConnection.h"
#include "data/config/Key.h"
#include "data/config/MyTimer.h"
#include "sdk/Scripts/IKestrova.h"
#include "sdk/Scripts/KestrovaLocator.h"

void AdsBehaviour::Init() {
    MyTimer::StartCustomeTimerWithDateTime(Key::Timer.showads, MyTimer::DateTime::MinValue());
    MyTimer::StartCustomeTimerWithDateTime(Key::Timer.showRewardAds, MyTimer::DateTime::MinValue());
}

bool AdsBehaviour::CanShowRewardVideo() {
    return MyTimer::GetCustomeTimeInSeconds(Key::Timer.showRewardAds) > 5 && InternetConnection::IsConnectedNow() &&
           Kestrova::KestrovaLocator::getPlugin()->IsRewardedVideoLoaded();
}
