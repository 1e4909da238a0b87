/*
 * Waits for the Facebook client to come up, reports the app's activation, and then forwards events
 * to it. Init starts a chain of delayed calls: WaitForClient repeats until the client is ready,
 * then schedules SendCustomEvents. Sending depends on the client's own state rather than on
 * isInited, so events that come before it is ready are dropped, not queued.
 */
#include "sdk/Analytics/FacebookAnalytics.h"

#include "engine/Debug.h"
#include "engine/Preferences.h"
#include "platform/AnalyticsClientStandIn.h"
#include "platform/SocialClient.h"
#include "sdk/Scripts/KestrovaLocator.h"
#include "sdk/Scripts/TokenInformation.h"

namespace Kestrova::Analytics {

namespace {
platform::AnalyticsClientStandIn& Client() {
    return platform::AnalyticsClientStandIn::Get("facebook");
}
constexpr int kClientWaitTries = 40;  // half a second apart
}  // namespace

void FacebookAnalytics::Init(bool allowPersonalized, bool /*isNewUser*/) {
    allowPers = allowPersonalized;
    if (KestrovaIDChecker::GetTokenByType(TokenType::Facebook_app_id).empty()) {
        engine::Debug::LogError("Wrong Facebook app id!");
        return;
    }
    isInited = true;
    // The client reports its start through the facade's start-up wait; look a second later.
    KestrovaLocator::getPlugin()->ExecuteWithDelay(1.0f, [this] { WaitForClient(kClientWaitTries); });
}

// Each call looks once and schedules the next with one try fewer. Starting from 40, the client is
// looked at up to 41 times: first one second after Init, last at 1 + 40 * 0.5 = 21 seconds.
void FacebookAnalytics::WaitForClient(int triesLeft) {
    if (platform::SocialClient::IsInitialized()) {
        engine::Debug::Log("Facebook SDK Initialized");
        Client().Send("activateApp", {{"auto_log_app_events", true}, {"advertiser_id_collection", true}});
        KestrovaLocator::getPlugin()->ExecuteWithDelay(1.0f, [this] { SendCustomEvents(); });
        return;
    }
    if (triesLeft <= 0) {
        engine::Debug::Log("Failed to Initialize the Facebook SDK");
        return;
    }
    KestrovaLocator::getPlugin()->ExecuteWithDelay(0.5f, [this, triesLeft] { WaitForClient(triesLeft - 1); });
}

void FacebookAnalytics::SendEvent(const std::string& name) {
    SendEvent(name, AnalyticsDictionary::object());
}

void FacebookAnalytics::SendEvent(const std::string& name, const AnalyticsDictionary& properties) {
    if (!platform::SocialClient::IsInitialized()) {
        engine::Debug::Log("FB is not initialized!");
        return;
    }
    Client().Send("logAppEvent",
                  {{"name", name},
                   {"parameters", properties.is_object() ? properties : AnalyticsDictionary::object()}});
}

void FacebookAnalytics::SendCustomEvents() {
    // The stamp has to come before the retention check, which is given the same key. The
    // registration event here marks a day-1 return, not a sign-up.
    Routines::StampFirstOpen(_fbFirstOpenPrefs);
    if (Routines::CheckRetentionDay1(_fbFirstOpenPrefs, _fbRetention1Prefs))
        SendEvent("fb_mobile_complete_registration");
}

void FacebookAnalytics::TrackRevenue(const std::string&, double, const std::string&, const std::string& title,
                                     const std::string&) {
    // Only the number of rewarded views matters; the amount and currency are ignored.
    if (title != "af_rewarded") return;
    const int before = engine::Preferences::GetInt(_fbRewardedPrefs, 0);
    engine::Preferences::SetInt(_fbRewardedPrefs, before + 1);
    // before is the count without this view, so 2 means the third view and 9 the tenth. As the
    // counter only grows, each event is tried once per install.
    if (before == 2) SendEvent("fb_mobile_content_view");
    if (before == 9) SendEvent("fb_mobile_tutorial_completion");
}

}  // namespace Kestrova::Analytics
