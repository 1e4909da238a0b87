/*
 * Applies remote values in two stages: Init works at once from what the preferences hold, and the
 * fetch completion repeats that work with fresh values. The completion is a chain of callbacks,
 * fetch, then activate, then FinishFetch, and a failed step is logged without breaking the chain.
 * Both stages re-parse the JSON values before they recompute income.
 */
#include <string>

#include "core/InternetConnection.h"
#include "data/save/PlayerData.h"
#include "data/config/RemoteConfig.h"
#include "engine/Debug.h"
#include "platform/RemoteConfigClient.h"
#include "sdk/Analytics/FirebaseAnalytics.h"
#include "services/FirebaseAnalytics.h"

namespace RemoteConfig {

namespace {

// The difficulty factor is part of the income, so new values take effect at once. Before the player's
// data is loaded there is nothing to recompute; a failure here must not stop the configuration.
void RecalculateIncome() {
    try {
        if (PlayerSaveData::ResourcesDataWrapper* resources = PlayerData::ResourcesWrapper())
            resources->Economics().RecalculateIncome();
    } catch (...) {
    }
}

void FinishFetch() {
    // The status comes from the SDK's flag; the results of the chained fetch and activation reach
    // only the log.
    const bool fetched = Kestrova::Analytics::FirebaseAnalytics::RemoteConfigFetchStatus;
    const FirebaseStatus status = fetched ? FirebaseStatus::Update : FirebaseStatus::Cache;
    const bool online = InternetConnection::IsConnectedNowByGoogle();
    ::FirebaseAnalytics::SendFirebaseOK(status, online ? InternetStatus::On : InternetStatus::Off);
    engine::Debug::Log(std::string("SendFirebaseOK status = ") + (fetched ? "Update" : "Cache"));
    if (!online) ::FirebaseAnalytics::SendInternetChanged(InternetStatus::Off);
    // The order matters: copying does nothing until the fetched mark is set, and the two parsers
    // read the current values, so before the copy they would parse the old ones.
    RemoteConfig::MarkFetched();
    RemoteConfig::CopyIntoPreferences();
    RemoteConfig::UpdateSpinPricesRoot();
    RemoteConfig::UpdateStorePrices();
    RecalculateIncome();
    std::string keys;
    for (const std::string& key : platform::RemoteConfigClient::DefaultInstance().Keys())
        keys += (keys.empty() ? "" : ", ") + key;
    engine::Debug::LogError("OnRemoteConfigFetched");
    engine::Debug::LogError("FRC keys: " + keys);
}

}  // namespace

void RemoteConfig::RunFetchCompletion() {
    platform::RemoteConfigClient& client = platform::RemoteConfigClient::DefaultInstance();
    client.FetchAsync(0, [](bool ok, const std::string& error) {
        if (!ok) engine::Debug::LogError("RemoteConfig: fetch failed: " + error);
        platform::RemoteConfigClient::DefaultInstance().ActivateAsync(
            [](bool activated, const std::string& why) {
                if (!activated) engine::Debug::LogError("RemoteConfig: activation failed: " + why);
                FinishFetch();
            });
    });
}

void RemoteConfig::Init() {
    UpdateSpinPricesRoot();
    UpdateStorePrices();
    RecalculateIncome();
    // Once the SDK has fetched, its single event may already be over, so the chain starts directly
    // instead of waiting for it.
    if (Kestrova::Analytics::FirebaseAnalytics::RemoteConfigFetched) {
        RunFetchCompletion();
    } else if (!hooked_) {
        // Added once and kept: the SDK raises its event a single time.
        hooked_ = true;
        Kestrova::Analytics::FirebaseAnalytics::OnRemoteConfigFetched.Add([](bool) { RunFetchCompletion(); });
    }
}

}  // namespace RemoteConfig
