#include "sdk/Analytics/FirebaseAnalytics.h"

#include <memory>

#include "engine/Debug.h"
#include "platform/RemoteConfigClient.h"
#include "sdk/Scripts/KestrovaLocator.h"
#include "sdk/Scripts/KestrovaPlugin.h"

namespace Kestrova::Analytics {

void FirebaseAnalytics::CompleteRemoteConfigFetch(bool result) {
    RemoteConfigFetched = true;
    RemoteConfigFetchStatus = result;
    OnRemoteConfigFetched.Invoke(result);
}

void FirebaseAnalytics::Init(bool allowPersonalized, bool /*isNewUser*/) {
    if (!allowPersonalized) return;
    engine::Debug::Log("Begin init Firebase...");
    isInited_ = true;
    engine::Debug::Log("Firebase have inited!");
    KestrovaLocator::getPlugin()->ExecuteWithDelay(0.0f, [] { FetchRemoteConfig(); });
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
        client.ActivateAsync([finished](bool activated, const std::string& activateError) {
            if (!activated) engine::Debug::LogError("Remote config activation failed: " + activateError);
            *finished = true;
            CompleteRemoteConfigFetch(activated);
        });
    });
    // The client answers from its Poll; keep it going once a frame until this fetch has ended.
    KestrovaPlugin* plugin = KestrovaPlugin::Instance();
    if (!plugin) {
        client.Poll();
        client.Poll();
        return;
    }
    auto token = std::make_shared<engine::Event<>::Token>(0);
    *token = plugin->OnUpdateEvent.Add([finished, token, &client] {
        if (!*finished) client.Poll();
        if (*finished) {
            if (KestrovaPlugin* p = KestrovaPlugin::Instance()) p->OnUpdateEvent.Remove(*token);
        }
    });
}

}  // namespace Kestrova::Analytics
