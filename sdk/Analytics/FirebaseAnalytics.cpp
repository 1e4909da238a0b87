/*
 * Sends events, user properties and ad revenue to the Firebase client and fetches the remote
 * config. app_ is the gate for sending: Init opens it with personalised consent, and
 * SetCollectDataAvailable closes it. The remote config runs apart from that gate, in static
 * members: Init schedules the fetch, the plugin's update event keeps it moving, and
 * CompleteRemoteConfigFetch publishes the outcome.
 */
#include "sdk/Analytics/FirebaseAnalytics.h"

#include <memory>

#include "engine/Debug.h"
#include "platform/AnalyticsClientStandIn.h"
#include "platform/RemoteConfigClient.h"
#include "sdk/Scripts/KestrovaLocator.h"
#include "sdk/Scripts/KestrovaPlugin.h"

namespace Kestrova::Analytics {

// Both fields are set before the listeners run, so a listener that reads them sees the final
// state. RemoteConfigFetched means that the fetch has ended, not that it succeeded; the result is
// in RemoteConfigFetchStatus.
void FirebaseAnalytics::CompleteRemoteConfigFetch(bool result) {
    RemoteConfigFetched = true;
    RemoteConfigFetchStatus = result;
    OnRemoteConfigFetched.Invoke(result);
}

namespace {
platform::AnalyticsClientStandIn& Client() {
    return platform::AnalyticsClientStandIn::Get("firebase");
}

// Integers stay integers, floating point stays floating point, everything else goes as its text.
nlohmann::ordered_json Parameter(const nlohmann::ordered_json& value) {
    if (value.is_number()) return value;
    // Returned as it is, because dump would put quotes around the text. Below, true becomes the
    // string "true" and an array its JSON text.
    if (value.is_string()) return value;
    return value.dump();
}

std::string TextOf(const nlohmann::ordered_json& value) {
    return value.is_string() ? value.get<std::string>() : value.dump();
}
}  // namespace

// The length is counted in bytes, not in letters. Only user properties go through here; event
// names and parameters are sent at full length.
std::string FirebaseAnalytics::NormalizeLength(const std::string& value, std::size_t maxLength) {
    return value.size() > maxLength ? value.substr(0, maxLength) : value;
}

void FirebaseAnalytics::Init(bool allowPersonalized, bool /*isNewUser*/) {
    if (!allowPersonalized) return;
    engine::Debug::Log("Begin init Firebase...");
    isInited = true;
    // The desktop client's dependencies are always there.
    app_ = true;
    Client().Send("setAnalyticsCollectionEnabled", {{"enabled", true}});
    engine::Debug::Log("Firebase have inited!");
    KestrovaLocator::getPlugin()->ExecuteWithDelay(1.0f, [this] { SendCustomEvents(); });
    // Runs through the plugin rather than directly, so the fetch is not started inside Init.
    KestrovaLocator::getPlugin()->ExecuteWithDelay(0.0f, [] { FetchRemoteConfig(); });
}

void FirebaseAnalytics::SendCustomEvents() {
    // Checked again because collection may have been switched off in the second since Init.
    if (!app_) return;
    Routines::StampFirstOpen(_fibFirstOpenPrefs);
    if (Routines::CheckRetentionDay1(_fibFirstOpenPrefs, _fibRetention1Prefs)) {
        Client().Send("logEvent",
                      {{"name", "retention_1"}, {"parameters", nlohmann::ordered_json::object()}});
    }
}

void FirebaseAnalytics::SendEvent(const std::string& name) {
    if (!app_) return;
    Client().Send("logEvent", {{"name", name}, {"parameters", nlohmann::ordered_json::object()}});
}

void FirebaseAnalytics::SendEvent(const std::string& name, const AnalyticsDictionary& properties) {
    if (!app_) return;
    nlohmann::ordered_json parameters = nlohmann::ordered_json::object();
    if (properties.is_object()) {
        for (const auto& [key, value] : properties.items()) parameters[key] = Parameter(value);
    }
    Client().Send("logEvent", {{"name", name}, {"parameters", std::move(parameters)}});
}

void FirebaseAnalytics::SetUserProperties(const AnalyticsDictionary& dict) {
    if (!app_ || !dict.is_object()) return;
    for (const auto& [key, value] : dict.items()) SetUserProperty(key, value);
}

void FirebaseAnalytics::SetUserProperty(const std::string& title, const nlohmann::ordered_json& value) {
    if (!app_) return;
    Client().Send("setUserProperty",
                  {{"name", NormalizeLength(title, 24)}, {"value", NormalizeLength(TextOf(value), 36)}});
}

void FirebaseAnalytics::SetCustomerUserID(const std::string& id) {
    if (!app_) return;
    Client().Send("setUserId", {{"user_id", id}});
}

// Works in one direction only: true changes nothing, so after a false the back end stays off until
// Init runs again. A second false sends nothing, as app_ is already cleared.
void FirebaseAnalytics::SetCollectDataAvailable(bool isAvailable) {
    if (isAvailable) return;
    if (app_) Client().Send("setAnalyticsCollectionEnabled", {{"enabled", false}});
    app_ = false;
}

void FirebaseAnalytics::TrackRevenue(const std::string& /*item*/, double revenue, const std::string& currency,
                                     const std::string& title, const std::string& /*category*/) {
    if (!app_) return;
    Client().Send("logEvent",
                  {{"name", "ecommerce_purchase"},
                   {"parameters", {{"type", title}, {"value", revenue}, {"currency", currency}}}});
    // The count includes this view, and a count that is one of the tiers becomes part of the event
    // name: 10, if it is a tier, gives "rew_10". Views that come while app_ is false are not
    // counted.
    const int count = Routines::CountRewardedView(_fibRewardedPrefs, title);
    if (Routines::IsTier(count, _tiers)) {
        Client().Send("logEvent", {{"name", "rew_" + std::to_string(count)},
                                   {"parameters", nlohmann::ordered_json::object()}});
    }
}

void FirebaseAnalytics::FetchRemoteConfig() {
    engine::Debug::Log("Begin load remote FiR config");
    platform::RemoteConfigClient& client = platform::RemoteConfigClient::DefaultInstance();
    auto finished = std::make_shared<bool>(false);
    client.FetchAsync(0, [finished, &client](bool ok, const std::string& error) {
        if (!ok) {
            engine::Debug::LogError("Remote config fetch failed: " + error);
            *finished = true;
            CompleteRemoteConfigFetch(false);
            return;
        }
        // A fetch counts as successful only once its values are activated, so the result is
        // published from this inner callback. Each path sets finished and completes exactly once.
        client.ActivateAsync([finished](bool activated, const std::string& activateError) {
            if (!activated) engine::Debug::LogError("Remote config activation failed: " + activateError);
            *finished = true;
            CompleteRemoteConfigFetch(activated);
        });
    });
    // The client answers from its Poll; keep it going once a frame until this fetch has ended.
    KestrovaPlugin* plugin = KestrovaPlugin::Instance();
    // Without a plugin there is no frame update to poll from, so the client is polled twice here:
    // once for the fetch, whose callback asks for the activation, and once for the activation.
    if (!plugin) {
        client.Poll();
        client.Poll();
        return;
    }
    // The handler needs its own token to remove itself, but Add returns it only after the handler
    // is built; the shared pointer lets it be filled in afterwards.
    auto token = std::make_shared<engine::Event<>::Token>(0);
    *token = plugin->OnUpdateEvent.Add([finished, token, &client] {
        if (!*finished) client.Poll();
        // Tested again rather than in an else, because the poll just above may have ended the
        // fetch; the handler is then removed in the same frame.
        if (*finished) {
            if (KestrovaPlugin* p = KestrovaPlugin::Instance()) p->OnUpdateEvent.Remove(*token);
        }
    });
}

}  // namespace Kestrova::Analytics
