/*
 * Forwards each call to static methods of two Java classes through the bridge, turning C++ values
 * into Java arguments and the result back. The two class handles are made once and reused, while
 * the activity and application are looked up afresh on each call that needs them. Nothing is
 * caught here, so an exception from the bridge reaches the caller.
 */
#include "sdk/Scripts/KestrovaNative.h"

#include "platform/JavaBridge.h"

namespace Kestrova::Native {

using platform::JavaClass;
using platform::JavaObject;

namespace {

JavaObject CurrentActivity() {
    return JavaClass(kPlayerClass).GetStatic<JavaObject>("currentActivity");
}

JavaObject Application() {
    return CurrentActivity().Call<JavaObject>("getApplication");
}

const JavaClass& Sdk() {
    // Made on first use; if the constructor throws, the static stays unset and the next call tries
    // again.
    static const JavaClass sdk(kKestApplication);
    return sdk;
}

const JavaClass& OptGate() {
    static const JavaClass manager(kOptGateManager);
    return manager;
}

}  // namespace

bool Init(bool personalized, const std::optional<std::string>& country, const std::string& googleSha) {
    // A missing country goes over as a Java null, which differs from a present but empty string.
    const platform::JavaValue countryArg = country ? platform::JavaValue(*country) : platform::JavaValue();
    return Sdk().CallStatic<bool>("init", CurrentActivity(), std::string(), false, personalized, countryArg,
                                  googleSha);
}

void LogEvent(const std::vector<std::string>& args) {
    // CallStatic takes its arguments one by one, so their number is fixed at compile time and each
    // size needs its own case. An empty list, or one of six or more strings, is dropped without a
    // log.
    switch (args.size()) {
        case 1:
            Sdk().CallStatic("logEvent", args[0]);
            break;
        case 2:
            Sdk().CallStatic("logEvent", args[0], args[1]);
            break;
        case 3:
            Sdk().CallStatic("logEvent", args[0], args[1], args[2]);
            break;
        case 4:
            Sdk().CallStatic("logEvent", args[0], args[1], args[2], args[3]);
            break;
        case 5:
            Sdk().CallStatic("logEvent", args[0], args[1], args[2], args[3], args[4]);
            break;
        default:
            break;
    }
}

std::string GetUser() {
    return Sdk().CallStatic<std::string>("getUser");
}
std::string GetReferrer() {
    return Sdk().CallStatic<std::string>("getReferrer");
}
int64_t GetReferrerInstallTime() {
    return Sdk().CallStatic<int64_t>("getReferrerInstallTime");
}
std::string GetCountry() {
    return Sdk().CallStatic<std::string>("getCountry", CurrentActivity(), platform::JavaValue());
}
std::string GetCountryFromLocale() {
    return Sdk().CallStatic<std::string>("getCountryFromLocale");
}
int IsAllowedPersonalization() {
    return Sdk().CallStatic<int>("isAllowedPersonalization", CurrentActivity());
}

bool OptGateIsGDPRUser() {
    return OptGate().CallStatic<bool>("IsGDPRUser", Application());
}
bool OptGateCanShowPersonalizedAds() {
    return OptGate().CallStatic<bool>("CanShowPersonalizedAds", Application());
}
bool OptGateHadAsked() {
    return OptGate().CallStatic<bool>("HadAsked", Application());
}

}  // namespace Kestrova::Native
