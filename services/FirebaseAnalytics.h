#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "core/InternetConnection.h"
#include "engine/Event.h"

enum class FirebaseStatus { None = 0, Update = 1, Cache = 2 };

// The game's analytics events for the Firebase network. Each call builds one parameter list and logs
// one event.
class FirebaseAnalytics {
public:
    using Parameter = std::variant<int64_t, double, std::string>;
    using Parameters = std::vector<std::pair<std::string, Parameter>>;

    // Raised with every event logged (the analytics back end and tests listen).
    static inline engine::Event<const std::string&, const Parameters&> EventLogged;

    static void SendGameStartEvent();
    static void SendInternetChanged(InternetStatus status);
    static void SendFirebaseOK(FirebaseStatus status, InternetStatus connection);

    static void LogEvent(const std::string& name, const Parameters& parameters);
};
