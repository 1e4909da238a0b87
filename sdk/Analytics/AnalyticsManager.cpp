/*
 * Creates the analytics back ends, starts those that consent and the device allow, and passes each
 * later call on to them. AnalyticsFactory owns the objects in one process-wide store, while
 * AnalyticsManager holds plain pointers to the ones it started. SetValues has to run first: until
 * then wrappers_ is empty and events, properties and revenue go nowhere. Calls into the back ends
 * pass through Guarded, so an exception in one does not stop the loop over the others.
 */
#include "sdk/Analytics/AnalyticsManager.h"

#include <algorithm>
#include <exception>
#include <optional>

#include "engine/Debug.h"
#include "platform/AnalyticsClientStandIn.h"
#include "platform/JavaBridge.h"
#include "sdk/Analytics/AdjustAnalytics.h"
#include "sdk/Analytics/AmplitudeAnalytics.h"
#include "sdk/Analytics/FacebookAnalytics.h"
#include "sdk/Analytics/FirebaseAnalytics.h"
#include "sdk/Analytics/KestrovaAnalytics.h"
#include "sdk/Analytics/VellituneAnalitycs.h"
#include "sdk/Scripts/SettingsSDK.h"

namespace Kestrova::Analytics {

namespace {

// Owns the back ends; pointers handed out by the factory stay valid until Reset or the end of the
// process.
struct Backends {
    std::map<AnalyticsNetwork, std::unique_ptr<AbstractAnalytics>> cachedAnalytics;
    std::unique_ptr<DummyAnalytics> instanceDummyAnalytics;
};
Backends& B() {
    static Backends backends;
    return backends;
}

// A network without a case here yields null, which GetWrapperFor turns into the shared
// placeholder, so a new back end has to be added to this switch.
std::unique_ptr<AbstractAnalytics> Make(AnalyticsNetwork network) {
    switch (network) {
        case AnalyticsNetwork::Amplitude:
            return std::make_unique<AmplitudeAnalytics>();
        case AnalyticsNetwork::Facebook:
            return std::make_unique<FacebookAnalytics>();
        case AnalyticsNetwork::Kestrova:
            return std::make_unique<KestrovaAnalytics>();
        case AnalyticsNetwork::Firebase:
            return std::make_unique<FirebaseAnalytics>();
        case AnalyticsNetwork::Vellitune:
            return std::make_unique<VellituneAnalitycs>();
        case AnalyticsNetwork::Adjust:
            return std::make_unique<AdjustAnalytics>();
        default:
            return nullptr;
    }
}

// Runs one back end's call; what it throws is logged and goes no further.
template <typename F>
void Guarded(AbstractAnalytics* backend, const char* what, F&& call) {
    try {
        call();
    } catch (const std::exception& e) {
        engine::Debug::LogError(std::string("Analytics ") + ToString(backend->GetType()).data() + " " + what +
                                " failed: " + e.what());
    } catch (...) {
        engine::Debug::LogError(std::string("Analytics ") + ToString(backend->GetType()).data() + " " + what +
                                " failed");
    }
}

}  // namespace

AbstractAnalytics* AnalyticsFactory::GetDummy() {
    if (!B().instanceDummyAnalytics) B().instanceDummyAnalytics = std::make_unique<DummyAnalytics>();
    return B().instanceDummyAnalytics.get();
}

AbstractAnalytics* AnalyticsFactory::GetWrapperFor(AnalyticsNetwork network) {
    auto& map = B().cachedAnalytics;
    if (auto it = map.find(network); it != map.end()) return it->second.get();
    auto made = Make(network);
    // The placeholder is not stored under the network, so the map holds real back ends only.
    if (!made) return GetDummy();
    AbstractAnalytics* raw = made.get();
    map[network] = std::move(made);
    return raw;
}

AbstractAnalyticsWithImpressionLevel* AnalyticsFactory::GetWrapperForImpressionLevel(
    AnalyticsNetwork network) {
    // Kestrova is only looked up, never created here: the result is null until GetWrapperFor has
    // made it. Other networks are created on demand, and the cast gives null for a back end that
    // does not track revenue.
    if (network == AnalyticsNetwork::Kestrova) {
        auto& map = B().cachedAnalytics;
        auto it = map.find(network);
        return it == map.end() ? nullptr
                               : dynamic_cast<AbstractAnalyticsWithImpressionLevel*>(it->second.get());
    }
    return dynamic_cast<AbstractAnalyticsWithImpressionLevel*>(GetWrapperFor(network));
}

// Destroys the objects behind every pointer given out so far, including those in a manager's
// wrappers_, so a manager that has started must not be used afterwards.
void AnalyticsFactory::Reset() {
    B().cachedAnalytics.clear();
    B().instanceDummyAnalytics.reset();
}

int AnalyticsManager::GetAndroidSdkVersionOr(int fallback) {
    // Read once: the answer does not change while the game runs, and a failing bridge stays failing.
    static std::optional<int> cached;
    static bool tried = false;
    if (!tried) {
        // Set before the call so that a bridge that throws is not asked again.
        tried = true;
        try {
            const platform::JavaValue v = platform::JavaBridge::Invoke(
                {platform::JavaCallKind::StaticField, "android.os.Build$VERSION", "SDK_INT", nullptr, {}});
            if (const int* level = std::get_if<int>(&v)) cached = *level;
        } catch (...) {
            cached.reset();
        }
    }
    // The fallback is not stored, so each caller gets its own when the level could not be read.
    return cached.value_or(fallback);
}

void AnalyticsManager::SetValues(bool allowPersonalized) {
    if (started_) return;
    // Set before any back end starts, so a second call does nothing, even with a different consent
    // value.
    started_ = true;
    const int v = GetAndroidSdkVersion();
    engine::Debug::Log("Android SDK is " + std::to_string(v));
    for (AnalyticsNetwork network : SettingsSDK::GetAnalyticsNetworksQueue()) {
        // Level 20 is skipped and 21 is started. An unreadable level is reported as 21, so
        // Amplitude still starts then.
        if (network == AnalyticsNetwork::Amplitude && v <= 20) continue;
        const bool withoutConsent = network == AnalyticsNetwork::Kestrova ||
                                    network == AnalyticsNetwork::Vellitune ||
                                    network == AnalyticsNetwork::Adjust;
        if (!allowPersonalized && !withoutConsent) continue;
        AbstractAnalytics* backend = AnalyticsFactory::GetWrapperFor(network);
        if (!backend) {
            engine::Debug::LogError("Analytics network " + std::string(ToString(network)) +
                                    " error: unable to get wrapper.");
            continue;
        }
        engine::Debug::Log("Init analytic: " + std::string(ToString(network)));
        // Recorded before Init runs, so a network whose start throws is still listed.
        startedNetworks_.push_back(network);
        Guarded(backend, "start", [&] { backend->Init(allowPersonalized, true); });
        // Networks without a back end share one placeholder, and this check keeps it from being
        // added twice. A back end is added even if its start failed or is still waiting, as
        // Amplitude's may be for the country; it has to drop calls itself until it is ready.
        if (std::find(wrappers_.begin(), wrappers_.end(), backend) == wrappers_.end())
            wrappers_.push_back(backend);
    }
}

void AnalyticsManager::SendEvent(const std::string& name, const AnalyticsDictionary* dict,
                                 const std::vector<AnalyticsNetwork>& networks, bool /*forced*/) {
    // Follows the order of the given list: an empty list sends nothing, and a network named twice
    // gets the event twice.
    for (AnalyticsNetwork network : networks) {
        for (AbstractAnalytics* backend : wrappers_) {
            if (backend->GetType() != network) continue;
            if (dict) {
                Guarded(backend, "event", [&] { backend->SendEvent(name, *dict); });
            } else {
                engine::Debug::Log("Send " + name + " to " + std::string(ToString(network)));
                Guarded(backend, "event", [&] { backend->SendEvent(name); });
            }
        }
    }
}

void AnalyticsManager::SetUserProperties(const AnalyticsDictionary& dict, AnalyticsNetwork network) {
    for (AbstractAnalytics* backend : wrappers_) {
        if (backend->GetType() == network)
            Guarded(backend, "properties", [&] { backend->SetUserProperties(dict); });
    }
}

void AnalyticsManager::SetUserProperty(const std::string& title, const nlohmann::ordered_json& value,
                                       AnalyticsNetwork network) {
    for (AbstractAnalytics* backend : wrappers_) {
        if (backend->GetType() == network)
            Guarded(backend, "property", [&] { backend->SetUserProperty(title, value); });
    }
}

void AnalyticsManager::SetCustomerUserID(const std::string& id, AnalyticsNetwork network) {
    for (AbstractAnalytics* backend : wrappers_) {
        if (backend->GetType() != network) continue;
        // The id goes only to back ends with the impression-level interface; for others the cast
        // gives null and the id is skipped.
        if (auto* impression = AnalyticsFactory::GetWrapperForImpressionLevel(backend->GetType())) {
            Guarded(impression, "user id", [&] { impression->SetCustomerUserID(id); });
        }
    }
}

void AnalyticsManager::IncreaseSessionId() {
    for (AbstractAnalytics* backend : wrappers_)
        Guarded(backend, "session", [&] { backend->IncreaseSessionId(); });
}

void AnalyticsManager::ImpressionLevelTrackRevenue(const std::string& item, double revenue,
                                                   const std::string& currency, const std::string& title,
                                                   const std::string& category) {
    // Empty texts are replaced by the word "Null", so a back end receives a non-empty title. An
    // empty title arrives as "Null" and matches neither "af_banner" nor "af_rewarded".
    const auto orNull = [](const std::string& s) { return s.empty() ? std::string("Null") : s; };
    for (AbstractAnalytics* backend : wrappers_) {
        auto* impression = dynamic_cast<AbstractAnalyticsWithImpressionLevel*>(backend);
        if (!impression) continue;
        Guarded(backend, "revenue", [&] {
            impression->TrackRevenue(orNull(item), revenue, orNull(currency), orNull(title),
                                     orNull(category));
        });
    }
}

// The argument is true when collection is allowed, the reverse of what the method name suggests.
// The loop runs over the configured networks rather than wrappers_, so it also reaches back ends
// that SetValues skipped, creating them if needed without starting them.
void AnalyticsManager::SetOptOut(bool allowCollectData) {
    for (AnalyticsNetwork network : SettingsSDK::GetAnalyticsNetworksQueue()) {
        AbstractAnalytics* backend = AnalyticsFactory::GetWrapperFor(network);
        Guarded(backend, "opt-out", [&] { backend->SetCollectDataAvailable(allowCollectData); });
    }
}

void AnalyticsManager::PauseAll() {
    for (AbstractAnalytics* backend : wrappers_) Guarded(backend, "pause", [&] { backend->OnPause(); });
}

void AnalyticsManager::OnApplicationPause(bool paused) {
    if (paused) PauseAll();
}

// Losing focus counts as a pause too, so OnPause can run twice for one trip to the background and
// has to tolerate that.
void AnalyticsManager::OnApplicationFocus(bool focused) {
    if (!focused) PauseAll();
}

void AnalyticsManager::OnApplicationQuit() {
    // Back ends are paused first so that anything they send while pausing is included in the
    // flush.
    PauseAll();
    platform::AnalyticsClientStandIn::Flush();
}

}  // namespace Kestrova::Analytics
