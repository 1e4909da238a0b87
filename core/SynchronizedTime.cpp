#include "core/SynchronizedTime.h"

#include <chrono>

engine::Event<> SynchronizedTime::OnSynchronized;
bool SynchronizedTime::IsTimeSynced = false;

double SynchronizedTime::CurrentTime() const {
    if (lastSuccessSyncExternalTime > 0) return lastSuccessSyncExternalTime;
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration<double>(now).count();
}
