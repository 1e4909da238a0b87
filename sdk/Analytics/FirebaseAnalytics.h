#pragma once

#include "engine/Event.h"

namespace Kestrova::Analytics {

// The SDK's Firebase back end; it is also the one place that fetches the remote configuration, and
// publishes the outcome for the game's remote configuration. All of it lives on the main thread.
// Only the start and the remote-configuration fetch are here so far; the events come with the rest of
// the analytics back ends.
class FirebaseAnalytics {
public:
    // The fetch has ended, successfully or not.
    static inline bool RemoteConfigFetched = false;
    // The fetch ended with the configuration fetched and activated.
    static inline bool RemoteConfigFetchStatus = false;
    // Raised once when the fetch ends, with the status. Read RemoteConfigFetched first: a handler added
    // after the fetch ended is never called.
    static inline engine::Event<bool> OnRemoteConfigFetched;

    // Starts the back end with personalised consent only; without it nothing is ever fetched.
    void Init(bool allowPersonalized, bool isNewUser);
    [[nodiscard]] bool isInited() const { return isInited_; }

    // Ends the fetch: sets both flags, then tells the handlers present at that moment.
    static void CompleteRemoteConfigFetch(bool result);

private:
    static void FetchRemoteConfig();
    bool isInited_ = false;
};

}  // namespace Kestrova::Analytics
