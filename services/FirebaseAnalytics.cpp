#include "services/FirebaseAnalytics.h"

#include "data/RemoteConfig.h"
#include "engine/Debug.h"

void FirebaseAnalytics::LogEvent(const std::string& name, const Parameters& parameters) {
    engine::Debug::Log("FirebaseAnalytics: " + name);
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
