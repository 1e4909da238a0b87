/*
 * Settles which time server the SDK settings name for this run, and owns the in-process service
 * when neither the option nor the settings name one. The constructor writes the chosen address
 * into the settings, TimeIsToldByThisRun() later compares that address with the running service,
 * and StopTimeServer() takes the service down.
 */
#include "app/TimeServer.h"

#include <memory>
#include <string>
#include <utility>

#include "engine/Debug.h"
#include "engine/WebRequest.h"
#include "platform/TimeService.h"
#include "sdk/Scripts/KestrovaSettings.h"

namespace app {

namespace {

std::unique_ptr<platform::TimeService>& Service() {
    static std::unique_ptr<platform::TimeService> service;
    return service;
}

// Changes a copy and sets it back whole, so the other settings keep their values.
void UseTimeServer(const std::string& url) {
    Kestrova::KestrovaSettings settings = Kestrova::KestrovaSettings::Get();
    settings.timeServerUrl = url;
    Kestrova::KestrovaSettings::Set(settings);
}

}  // namespace

TimeServerForRun::TimeServerForRun(const Options& options) {
    // The option comes first and replaces even an address already in the settings.
    if (options.timeServer) {
        UseTimeServer(*options.timeServer);
        return;
    }
    if (!Kestrova::KestrovaSettings::Get().timeServerUrl.empty()) return;  // the settings name one
    auto service = std::make_unique<platform::TimeService>();
    std::string why;
    if (!service->Start(0, &why)) {
        engine::Debug::LogError("The game's own time service could not start (" + why +
                                "); server time stays unconfirmed");
        UseTimeServer("none");
        return;
    }
    UseTimeServer(service->url());
    // The game's own requests to it are answered inside the process, with no socket and no system call on
    // the frame; other programs still reach it on the loopback.
    engine::WebRequest::ServeInProcess(service->url(), [](const std::string& target) {
        auto [status, body] = platform::TimeService::Reply(target);
        return engine::WebRequest::InProcessAnswer{status, std::move(body)};
    });
    engine::Debug::Log("The game's own time service answers on " + service->url());
    // Ownership moves here only after a successful start, so a failed one leaves Service() null.
    Service() = std::move(service);
}

TimeServerForRun::~TimeServerForRun() {
    StopTimeServer();
}

bool TimeIsToldByThisRun() {
    const std::string& url = Kestrova::KestrovaSettings::Get().timeServerUrl;
    if (url.empty() || url == "none") return true;
    return Service() != nullptr && url == Service()->url();
}

void StopTimeServer() {
    // The address is read from the service, so this must come before the reset. A second call, as
    // from the destructor after an early stop, finds null and does nothing.
    if (Service()) engine::WebRequest::StopServingInProcess(Service()->url());
    if (Service()) Service()->Stop();
    Service().reset();
}

}  // namespace app
