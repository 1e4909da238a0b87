#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Routine.h"

namespace engine {
class WebRequest;
}

// The game's clock in Unix seconds, not trusting the device: it starts from the stamp of the last save, asks
// the publisher's server once per run, and in between advances by the monotonic time that passed (pauses
// included). Before any stamp or answer it reads the device clock.
class SynchronizedTime : public engine::Component {
  public:
    static engine::Event<> OnSynchronized;
    static bool IsTimeSynced;

    static inline int requestTimeoutSeconds = 5;
    static constexpr double kRetrySeconds = 1.0;
    // Monotonic seconds; tests replace it to let hours pass in an instant.
    static inline std::function<double()> monotonicNow;

    // Whole seconds of the clock.
    double CurrentTime() const;
    // The clock with the fraction of the second since its last whole step.
    double InterpolatedCurrentTime() const;
    // Takes over a value in Unix seconds (a server answer or a save stamp); values out of bounds are ignored.
    void SetTime(double unixSeconds);

    void Start() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationFocus(bool focused) override;

    double lastSuccessSyncExternalTime = -1;
    double gameTimeAtSync = 0;

  private:
    void OnPlayerDataInited();
    void StartSync();
    void StopSync();
    engine::Routine SyncRoutine();
    static double MonotonicNow();

    // The clock's value at the anchor and the monotonic time of the anchor.
    double anchorMonotonic = 0;
    bool registered = false;
    bool syncing = false;
    std::shared_ptr<engine::WebRequest> pending;
};
