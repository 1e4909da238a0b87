/*
 * Runs two independent loops that judge the connection and announce it through shared events.
 * CheckRoutine asks TimeSyncer, while ProbeRoutine sends a web request and keeps the outcome in
 * HasInternetConnection for IsConnectedNowByGoogle. Each loop compares with its own previous
 * verdict, so a change seen by one does not count as seen by the other. Focus changes stop and
 * restart both loops.
 */
#include "core/InternetConnection.h"

#include <memory>

#include "core/TimeSyncer.h"
#include "engine/Debug.h"
#include "engine/Object.h"
#include "engine/WebRequest.h"
#include "sdk/Scripts/KestrovaSettings.h"
#include "services/FirebaseAnalytics.h"

bool InternetConnection::IsConnectedNow() {
    return TimeSyncer::HasInternetConnectionNow();
}

bool InternetConnection::IsConnectedNowByGoogle() {
    InternetConnection* self = instance.get();
    return self != nullptr && self->HasInternetConnection;
}

void InternetConnection::Start() {
    instance = this;
    StartChecking();
    engine::DontDestroyOnLoad(gameObject());
}

void InternetConnection::OnDestroy() {
    // Only the registered object clears the reference, so an older one destroyed after a newer one
    // has started leaves the newer one in place.
    if (instance.get() == this) instance = nullptr;
}

void InternetConnection::OnApplicationFocus(bool focused) {
    if (focused) {
        StartChecking();
    } else {
        StopChecking();
    }
}

void InternetConnection::StartChecking() {
    // Start and a focus event can both come here; the running check keeps a second loop from
    // doubling every announcement.
    if (!checkConnection.isRunning()) checkConnection = StartRoutine(CheckRoutine());
    if (!checkConnectionByGoogle.isRunning()) checkConnectionByGoogle = StartRoutine(ProbeRoutine());
}

void InternetConnection::StopChecking() {
    StopRoutine(checkConnection);
    StopRoutine(checkConnectionByGoogle);
    checkConnection = {};
    checkConnectionByGoogle = {};
}

engine::Routine InternetConnection::CheckRoutine() {
    while (true) {
        const bool result = TimeSyncer::HasInternetConnectionNow();
        // The previous verdict starts as false, so a first true raises both events and a first
        // false only the refresh.
        if (result != isConnectedBefore) OnChangeInternetConnectionState.Invoke(result);
        OnRefreshInternetConnectionState.Invoke(result);
        isConnectedBefore = result;
        co_await engine::WaitForSeconds(1.0);
    }
}

engine::Routine InternetConnection::ProbeRoutine() {
    // Kept at the routine's top scope: locals of a block that spans a suspension are not safe with
    // every compiler we build with.
    std::shared_ptr<engine::WebRequest> request;
    while (true) {
        if (engine::Reachability::internetReachability() !=
            engine::Reachability::NetworkReachability::NotReachable) {
            // The page probed is a setting (https, with the peer's certificate checked, or this machine).
            request = engine::WebRequest::Get(Kestrova::KestrovaSettings::Get().connectivityProbeUrl);
            // Bounds the wait below: a silent server costs about 2 s before the probe counts as
            // failed, and the next one follows 30 s later.
            request->timeout = kProbeTimeoutSeconds;
            request->SendWebRequest();
            // The predicate holds a plain pointer: a lambda that owns a shared_ptr inside a co_await
            // expression is destroyed twice by GCC 12.
            engine::WebRequest* pending = request.get();
            co_await engine::WaitUntil([pending] { return pending->isDone(); });
            co_await engine::NextFrame();
            // An HTTP error counts as offline too, so reaching a server that refuses the page is
            // not enough.
            HasInternetConnection = !request->isNetworkError() && !request->isHttpError();
        } else {
            HasInternetConnection = false;
        }
        const bool result = HasInternetConnection;
        if (result != isConnectedBeforeByGoogle) {
            OnChangeInternetConnectionState.Invoke(result);
            FirebaseAnalytics::SendInternetChanged(result ? InternetStatus::On : InternetStatus::Off);
            engine::Debug::Log(std::string("OnChangeInternetConnectionState = ") +
                               (result ? "True" : "False"));
        }
        OnRefreshInternetConnectionState.Invoke(result);
        isConnectedBeforeByGoogle = result;
        co_await engine::WaitForSeconds(kProbePeriodSeconds);
    }
}
