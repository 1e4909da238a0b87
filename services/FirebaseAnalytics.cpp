#include "services/FirebaseAnalytics.h"

#include "data/config/RemoteConfig.h"
#include "sdk/Scripts/IKestrova.h"
#include "sdk/Scripts/KestrovaLocator.h"

void FirebaseAnalytics::LogEvent(const std::string& name, const Parameters& parameters) {
    Kestrova::AnalyticsDictionary dictionary = Kestrova::AnalyticsDictionary::object();
    for (const auto& [key, value] : parameters)
        std::visit([&dictionary, &key](const auto& v) { dictionary[key] = v; }, value);
    Kestrova::KestrovaLocator::getPlugin()->SendEvent(name, dictionary, Kestrova::AnalyticsNetwork::Firebase);
    EventLogged.Invoke(name, parameters);
}

void FirebaseAnalytics::SendGameStartEvent() {
    const double difficulty = RemoteConfig::RemoteConfig::GetFloatValue("difficulty", 1.0f);
    LogEvent("Game_Start", {{"Difficulty", difficulty}});
}

void FirebaseAnalytics::SendInternetChanged(InternetStatus status) {
    LogEvent("Internet_Changed", {{"Status", static_cast<int64_t>(status)}});
}

void FirebaseAnalytics::SendFirebaseOK(FirebaseStatus status, InternetStatus connection) {
    LogEvent("FB_OK", {{"Status", static_cast<int64_t>(status)}, {"Connection", static_cast<int64_t>(connection)}});
}
