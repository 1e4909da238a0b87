#include "sdk/Analytics/FirebaseAnalytics.h"

namespace Kestrova::Analytics {

void FirebaseAnalytics::CompleteRemoteConfigFetch(bool result) {
    RemoteConfigFetched = true;
    RemoteConfigFetchStatus = result;
    OnRemoteConfigFetched.Invoke(result);
}

}  // namespace Kestrova::Analytics
