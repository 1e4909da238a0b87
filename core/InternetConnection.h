#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Ref.h"
#include "engine/Routine.h"

enum class InternetStatus { None = 0, On = 1, Off = 2 };

// Whether the game is online, from two sources: every second the device-time check's verdict, every
// 30 s a probe of a public web page. Both announce through the same two events; the probe's changes
// also go to analytics. Lives for the whole process and pauses while the app has no focus.
class InternetConnection : public engine::Component {
  public:
    engine::Event<bool> OnRefreshInternetConnectionState;
    engine::Event<bool> OnChangeInternetConnectionState;
    static inline engine::Ref<InternetConnection> instance;
    static constexpr int kProbeTimeoutSeconds = 2;
    static constexpr double kProbePeriodSeconds = 30.0;

    bool isConnectedBefore = false;
    bool isConnectedBeforeByGoogle = false;
    engine::RoutineHandle checkConnection;
    engine::RoutineHandle checkConnectionByGoogle;
    bool HasInternetConnection = false;

    // The device-time check's verdict now.
    static bool IsConnectedNow();
    // The result of the last probe (false before the component runs).
    static bool IsConnectedNowByGoogle();

    void StartChecking();
    void StopChecking();

    void Start() override;
    void OnApplicationFocus(bool focused) override;
    void OnDestroy() override;

  private:
    engine::Routine CheckRoutine();
    engine::Routine ProbeRoutine();
};
