/*
 * Runs the beginner pack's cycle of sale, pause and idle, which is held entirely in two named
 * timers. ShowOffer starts the sale timer, RefreshTimers on the metronome's tick swaps it for the
 * pause timer and later clears that, and GrantPack ends both. The controller's own state is just
 * its subscription and the scene instance.
 */
#include "progression/offers/BeginnerPackController.h"

#include <cstdio>

#include "core/Metronome.h"
#include "data/config/MyTimer.h"
#include "data/config/RemoteConfig.h"
#include "data/save/PlayerData.h"
#include "engine/Preferences.h"
#include "services/FirebaseAnalytics.h"
#include "ui/UIController.h"

void BeginnerPackController::Init() {
    BaseController::Init();
    instance = this;
}

void BeginnerPackController::Subscribe() {
    if (isSubscribed) return;
    BaseController::Subscribe();
    Metronome::TactPassedEvent.Add(this, &BeginnerPackController::OnTact);
    isSubscribed = true;
}

void BeginnerPackController::UnSubscribe() {
    if (!isSubscribed) return;
    BaseController::UnSubscribe();
    Metronome::TactPassedEvent.Remove(this, &BeginnerPackController::OnTact);
    isSubscribed = false;
}

void BeginnerPackController::OnDestroyCustom() {
    UnSubscribe();
    // Another controller may already have put itself here in Init, and its pointer must survive
    // the destruction of this one.
    if (instance == this) instance = nullptr;
}

bool BeginnerPackController::ShowOffer() {
    if (UIController::OpenBeginnerPackOfferPopup() == nullptr) return false;
    // Checked only after the popup has opened, so a refused popup uses up no sale time. A running
    // sale or pause is left alone, so showing the offer again doesn't extend it.
    if (!MyTimer::HasCustomeTimer(kSaleTimer) && !MyTimer::HasCustomeTimer(kResetTimer))
        MyTimer::StartCustomeTimer(kSaleTimer, false);
    FirebaseAnalytics::SendBeginnerPackOffer(Data::BeginnerPackStatus::Shown);
    return true;
}

std::string BeginnerPackController::GetOfferSaleTime() {
    if (MyTimer::HasCustomeTimer(kResetTimer) || !MyTimer::HasCustomeTimer(kSaleTimer)) return {};
    const long long remaining =
        static_cast<long long>(OfferSaleTime()) - MyTimer::GetCustomeTimeInSeconds(kSaleTimer);
    if (remaining < 0) return {};
    // Whole days stay in the hours, so a fresh one-day sale reads 24:00:00 rather than 00:00:00.
    char text[32];
    // 90061 seconds left reads 25:01:01: 25 full hours, then 1501 minutes modulo 60 is 1, then 1
    // second.
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", remaining / 3600, remaining / 60 % 60,
                  remaining % 60);
    return text;
}

void BeginnerPackController::RefreshTimers() {
    // The sale is checked before the pause. When it runs out, the pause timer starts before the
    // sale timer stops, so the state doesn't pass through idle, where ShowOffer would begin a new
    // sale.
    if (MyTimer::HasCustomeTimer(kSaleTimer) &&
        OfferSaleTime() <= MyTimer::GetCustomeTimeInSeconds(kSaleTimer)) {
        MyTimer::StartCustomeTimer(kResetTimer, false);
        MyTimer::StopCustomeTimer(kSaleTimer);
    }
    if (MyTimer::HasCustomeTimer(kResetTimer) &&
        OfferIntervalTime() <= MyTimer::GetCustomeTimeInSeconds(kResetTimer))
        MyTimer::StopCustomeTimer(kResetTimer);
}

bool BeginnerPackController::IsBought() {
    return engine::Preferences::GetInt(kBoughtKey, 0) > 0;
}

bool BeginnerPackController::GrantPack() {
    if (IsBought()) return false;
    if (auto* progress = PlayerData::ProgressWrapper())
        progress->Visuals().AddBeginnerPackItemsInAvailableList();
    engine::Preferences::SetInt(kBoughtKey, 1);
    // Both timers go, so the countdown text is empty once the pack is taken.
    MyTimer::StopCustomeTimer(kSaleTimer);
    MyTimer::StopCustomeTimer(kResetTimer);
    return true;
}

int BeginnerPackController::OfferSaleTime() {
    return RemoteConfig::RemoteConfig::GetValue("beginner_pack_offer_sale_time");
}
int BeginnerPackController::OfferIntervalTime() {
    return RemoteConfig::RemoteConfig::GetValue("beginner_pack_repeat_interval");
}
