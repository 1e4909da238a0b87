/*
 * Sends game events and ad revenue to the "adjust" client. Init reads the app token and a table
 * from event names to event tokens, starts the client and, a second later, begins the launch
 * events and the play time count. SendEvent drops a name without a token silently, so the table
 * decides which events go out. Play time and one-time flags live in Preferences and carry over
 * between sessions.
 */
#include "sdk/Analytics/AdjustAnalytics.h"

#include "engine/Debug.h"
#include "engine/Preferences.h"
#include "engine/Time.h"
#include "platform/AnalyticsClientStandIn.h"
#include "sdk/Scripts/KestrovaLocator.h"
#include "sdk/Scripts/TokenInformation.h"

namespace Kestrova::Analytics {

namespace {
platform::AnalyticsClientStandIn& Client() {
    return platform::AnalyticsClientStandIn::Get("adjust");
}
// Strings are taken as they are, since dump() would wrap them in quotes; other values become their
// JSON text, such as 5 or true.
std::string TextOf(const nlohmann::ordered_json& value) {
    return value.is_string() ? value.get<std::string>() : value.dump();
}
}  // namespace

void AdjustAnalytics::Init(bool allowPersonalized, bool /*isNewUser*/) {
    if (isInited) return;
    const std::string appToken = KestrovaIDChecker::GetTokenByType(TokenType::Adjust_app_token);
    // isInited stays false here, so events are ignored and a later Init may try again.
    if (appToken.empty()) {
        engine::Debug::LogError("Adjust App Token is empty!");
        return;
    }
    const std::string events = KestrovaIDChecker::GetTokenByType(TokenType::Adjust_events);
    if (!events.empty()) {
        // Parsing without exceptions yields a discarded value for bad text, which is not an
        // object. Start-up continues with no tokens: named events are then dropped, but revenue
        // reports need no token and still go out.
        const auto table = nlohmann::json::parse(events, nullptr, false);
        if (!table.is_object()) {
            engine::Debug::LogError("Unable to parse adjust events!");
        } else {
            for (const auto& [name, token] : table.items()) {
                adjustEventTokens[name] = token.is_string() ? token.get<std::string>() : token.dump();
            }
        }
    }
    enabled_ = allowPersonalized;
    adjustComponent = &Client();
    // The consent state reaches the client before the start call.
    adjustComponent->SetEnabled(enabled_);
    adjustComponent->Send("start", {{"environment", "production"}, {"url_strategy", "india"}});
    isInited = true;
    engine::Debug::Log("Adjust inited");
    // The delayed call captures this, so the object must still exist when it runs. isInited is
    // already true by then, which SendEvent requires.
    KestrovaLocator::getPlugin()->ExecuteWithDelay(1.0f, [this] { SendCustomEvents(); });
}

std::string AdjustAnalytics::GetTokenByEventName(const std::string& name) const {
    const auto it = adjustEventTokens.find(name);
    return it == adjustEventTokens.end() ? std::string() : it->second;
}

std::string AdjustAnalytics::GetDeviceId() {
    // isInited is tested first because Init is what sets adjustComponent.
    return isInited && enabled_ ? adjustComponent->getDeviceId() : std::string();
}

void AdjustAnalytics::SendEvent(const std::string& name) {
    if (!isInited) return;
    const std::string token = GetTokenByEventName(name);
    if (token.empty()) return;
    adjustComponent->Send(
        "trackEvent", {{"event_token", token}, {"callback_parameters", nlohmann::ordered_json::object()}});
}

void AdjustAnalytics::SendEvent(const std::string& name, const AnalyticsDictionary& properties) {
    if (!isInited) return;
    const std::string token = GetTokenByEventName(name);
    if (token.empty()) return;
    nlohmann::ordered_json parameters = nlohmann::ordered_json::object();
    if (properties.is_object()) {
        for (const auto& [key, value] : properties.items()) parameters[key] = TextOf(value);
    }
    adjustComponent->Send("trackEvent",
                          {{"event_token", token}, {"callback_parameters", std::move(parameters)}});
}

void AdjustAnalytics::SetCollectDataAvailable(bool isAvailable) {
    enabled_ = isAvailable;
    // Goes through Client() rather than adjustComponent, so it also works before Init. Init later
    // overwrites the choice with its own allowPersonalized.
    Client().SetEnabled(isAvailable);
}

std::string AdjustAnalytics::RevenueSource(const std::string& item) {
    // Tests the start of the name only: "admob_x" gives "admob_sdk", "x_admob" gives
    // "publisher_sdk".
    if (item.rfind("admob", 0) == 0) return "admob_sdk";
    if (item.rfind("yandex", 0) == 0) return "yandex_sdk";
    return "publisher_sdk";
}

void AdjustAnalytics::TrackRevenue(const std::string& item, double revenue, const std::string& currency,
                                   const std::string& title, const std::string& /*category*/) {
    // Written as a negation so that NaN is rejected along with zero and negative amounts. Such
    // reports do not raise the rewarded count either.
    if (!isInited || !(revenue > 0.0)) return;
    const int count = Routines::CountRewardedView(_afRewardedPrefs, title);
    // The third rewarded view, for example, sends "rew_3" ahead of its revenue report.
    if (Routines::IsTier(count, _tiers)) SendEvent("rew_" + std::to_string(count));
    adjustComponent->Send("trackAdRevenue", {{"source", RevenueSource(item)},
                                             {"revenue", revenue},
                                             {"currency", currency},
                                             {"impressions", 1},
                                             {"network", item},
                                             {"unit", title},
                                             {"placement", title}});
}

void AdjustAnalytics::SendCustomEvents() {
    SendEvent("app_launch");
    // Stamping comes before the check; on the first launch the elapsed time is about 0, so no
    // retention event follows.
    Routines::StampFirstOpen(_afFirstOpenPrefs);
    if (Routines::CheckRetentionDay1(_afFirstOpenPrefs, _afRetention1Prefs)) SendEvent("retention_1");
    SaveAndCheckGameplayTime();
}

void AdjustAnalytics::SaveGameplayTime() {
    const double now = engine::Time::unscaledTime();
    // Adds only the time since the last save: with 100 stored, a last save at 20 and now 30, the
    // total becomes 110. Moving lastInGameSavedGameTime forward keeps a stretch from being counted
    // twice.
    const float total =
        engine::Preferences::GetFloat(_afPlayTime, 0.0f) + static_cast<float>(now - lastInGameSavedGameTime);
    engine::Preferences::SetFloat(_afPlayTime, total);
    lastInGameSavedGameTime = now;
}

void AdjustAnalytics::SaveAndCheckGameplayTime() {
    SaveGameplayTime();
    // Once the flag is set no further call is scheduled, which ends the ten-second chain.
    if (engine::Preferences::GetInt(_af5MinGameplay, 0) > 0) return;
    if (engine::Preferences::GetFloat(_afPlayTime, 0.0f) >= 300.0f) {
        SendEvent("play_5min");
        engine::Preferences::SetInt(_af5MinGameplay, 1);
        return;
    }
    // Checks again in ten seconds, so the event can follow the 300-second mark by about that much.
    // Each pending call needs this object alive.
    KestrovaLocator::getPlugin()->ExecuteWithDelay(10.0f, [this] { SaveAndCheckGameplayTime(); });
}

}  // namespace Kestrova::Analytics
