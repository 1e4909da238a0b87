/*
 * Starts the Amplitude client where the player's country allows it, then turns events, user
 * properties and ad revenue into records for Client().Send. Init makes the country decision and
 * keeps it in the preferences; InitAllowed does the actual start and sets isInited, which the
 * sending methods check first. optOut_ is a second gate, set at the start and changed by
 * SetCollectDataAvailable. The static impression data is filled before an ad shows and used up by
 * TrackRevenue.
 */
#include "sdk/Analytics/AmplitudeAnalytics.h"

#include <charconv>
#include <exception>
#include <sstream>

#include "engine/Debug.h"
#include "engine/Preferences.h"
#include "engine/Text.h"
#include "platform/AnalyticsClientStandIn.h"
#include "sdk/GDPR/UserPrivacy.h"
#include "sdk/Scripts/KestrovaLocator.h"
#include "sdk/Scripts/TokenInformation.h"

namespace Kestrova::Analytics {

namespace {
platform::AnalyticsClientStandIn& Client() {
    return platform::AnalyticsClientStandIn::Get("amplitude");
}
}  // namespace

void AmplitudeAnalytics::SetImpressionEventDataParam(const std::string& key,
                                                     const nlohmann::ordered_json& value) {
    // Creates the object on first use, so single parameters can be set without a
    // SetImpressionEventData call; parameters already set are kept.
    if (!impressionEventDataParameters) impressionEventDataParameters = AnalyticsDictionary::object();
    (*impressionEventDataParameters)[key] = value;
}

void AmplitudeAnalytics::Init(bool allowPersonalized, bool isNewUser) {
    if (isInited || initCounter > 10) return;
    // The saved verdict is 0 while undecided, 1 for allowed and 2 for refused. Once it is 1 or 2
    // the country list is no longer read, so a changed list does not affect an install that has
    // already decided.
    const int verdict = engine::Preferences::GetInt(_amAllowedPrefs, 0);
    if (verdict == 1) return InitAllowed(allowPersonalized);
    if (verdict == 2) return;
    const std::string countries = KestrovaIDChecker::GetTokenByType(TokenType::Amplitude_countries);
    if (countries.empty()) return InitAllowed(allowPersonalized);
    const std::string country = KestrovaLocator::UserPrivacyData().country();
    // The country may not be known yet, so the whole check is repeated a second later. With
    // initCounter running from 0 to 10 the country is looked at 11 times; the retry that raises it
    // to 11 stops at the first line. No verdict is saved in that case, so the next launch tries
    // again.
    if (country.empty()) {
        KestrovaLocator::getPlugin()->ExecuteWithDelay(1.0f, [this, allowPersonalized, isNewUser] {
            ++initCounter;
            Init(allowPersonalized, isNewUser);
        });
        return;
    }
    std::stringstream list(countries);
    std::string entry;
    const std::string wanted = engine::ToLower(country);
    while (std::getline(list, entry, ',')) {
        // Both sides are trimmed or lowercased before comparing: with the list "US, de" and the
        // country "DE", the second entry becomes "de" and matches.
        const std::string code = engine::ToLower(engine::Trim(entry));
        if (!code.empty() && code == wanted) return InitAllowed(allowPersonalized);
    }
    engine::Preferences::SetInt(_amAllowedPrefs, 2);
}

void AmplitudeAnalytics::InitAllowed(bool allowPersonalized) {
    // Saved before the key is looked up, so a missing key does not undo the country decision.
    engine::Preferences::SetInt(_amAllowedPrefs, 1);
    std::string apiKey = KestrovaIDChecker::GetTokenByType(TokenType::Amplitude_platform);
    if (apiKey.empty()) apiKey = KestrovaIDChecker::GetTokenByType(TokenType::Amplitude);
    if (apiKey.empty()) {
        engine::Debug::LogError("Amplitude has no api key");
        return;
    }
    try {
        optOut_ = !allowPersonalized;
        // The key is the client's own business: it is never written to the log or the event file.
        Client().trackSessionEvents(false);
        Client().Send("init", {{"opt_out", optOut_}});
        // Set only after the client has taken the start record; if it throws, isInited stays false
        // and later events are dropped.
        isInited = true;
    } catch (const std::exception&) {
        isInited = false;
    }
}

std::string AmplitudeAnalytics::GetDeviceId() {
    return isInited ? Client().getDeviceId() : std::string();
}

int AmplitudeAnalytics::daysOfPlaying() {
    // The count is worked out once per object, so a session that runs past a day boundary keeps
    // reporting the same number.
    if (_daysOfPlaying >= 0) return _daysOfPlaying;
    const std::string stamp = engine::Preferences::GetString(_amFirstOpenPrefs);
    int64_t first = 0;
    const auto [end, ec] = std::from_chars(stamp.data(), stamp.data() + stamp.size(), first);
    // The stamp counts only if the whole text is a positive number; otherwise the current time is
    // saved as the new start and the count is 0. Whole days are rounded down: 200000 seconds after
    // the stamp, 200000 / 86400 gives 2.
    if (ec == std::errc() && end == stamp.data() + stamp.size() && first > 0) {
        _daysOfPlaying = static_cast<int>((Routines::SecondsSince2010() - first) / 86400);
    } else {
        engine::Preferences::SetString(_amFirstOpenPrefs, std::to_string(Routines::SecondsSince2010()));
        _daysOfPlaying = 0;
    }
    return _daysOfPlaying;
}

void AmplitudeAnalytics::SendEvent(const std::string& name) {
    SendEvent(name, AnalyticsDictionary::object());
}

void AmplitudeAnalytics::SendEvent(const std::string& name, const AnalyticsDictionary& properties) {
    if (!isInited || optOut_) return;
    nlohmann::ordered_json fields = nlohmann::ordered_json::object();
    fields["event_type"] = name;
    fields["event_properties"] = properties.is_object() ? properties : AnalyticsDictionary::object();
    fields["user_properties"] = {{"playing_days", daysOfPlaying()}};
    fields["device_id"] = Client().getDeviceId();
    Client().Send("logEvent", std::move(fields));
}

void AmplitudeAnalytics::SetUserProperties(const AnalyticsDictionary& dict) {
    if (!isInited || optOut_) return;
    Client().Send("setUserProperties", {{"user_properties", dict}});
}

void AmplitudeAnalytics::SetUserProperty(const std::string& title, const nlohmann::ordered_json& value) {
    if (!isInited || optOut_) return;
    // Arrays and objects are sent as their JSON text, so [1,2] becomes the string "[1,2]"; single
    // values keep their type.
    nlohmann::ordered_json v = value.is_primitive() ? value : nlohmann::ordered_json(value.dump());
    Client().Send("setUserProperty", {{"name", title}, {"value", std::move(v)}});
}

void AmplitudeAnalytics::IncreaseSessionId() {
    if (!isInited) return;
    // The counter is saved before SetUserProperty checks optOut_, so sessions are counted during
    // an opt-out even though nothing is sent.
    const int counter = engine::Preferences::GetInt(_amSessionCounter, 0) + 1;
    engine::Preferences::SetInt(_amSessionCounter, counter);
    SetUserProperty("session_id", counter);
}

void AmplitudeAnalytics::SetCollectDataAvailable(bool isAvailable) {
    if (!isInited) return;
    optOut_ = !isAvailable;
    Client().Send("setOptOut", {{"opt_out", optOut_}});
}

void AmplitudeAnalytics::TrackRevenue(const std::string& /*item*/, double revenue,
                                      const std::string& /*currency*/, const std::string& title,
                                      const std::string& /*category*/) {
    if (!isInited || revenue < 0.0) return;
    // A banner earns beside the full-screen ad on screen: it never takes that ad's impression data.
    AnalyticsDictionary parameters = AnalyticsDictionary::object();
    if (title == "af_banner") {
        parameters["ad_type"] = "banner";
    } else {
        if (impressionEventDataParameters) parameters = *impressionEventDataParameters;
        // Used up here so that one ad's data cannot reach the next ad's record. This has to stay
        // above the optOut_ check, or data from an opted-out ad would be left for a later one.
        impressionEventDataParameters.reset();
    }
    parameters["$revenue"] = revenue;
    if (optOut_) return;
    Client().Send("logRevenue", {{"product_id", title},
                                 {"quantity", 1},
                                 {"price", revenue},
                                 {"revenue_type", "ads"},
                                 {"event_properties", std::move(parameters)},
                                 {"device_id", Client().getDeviceId()}});
}

}  // namespace Kestrova::Analytics
