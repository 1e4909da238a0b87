/*
 * Spreads memory clean-up over delayed calls instead of doing it all inside the warning. LowMemory
 * resets index and schedules Clear three times, and each call uses index to pick its step and then
 * moves it on.
 */
#include "core/LowMemoryManager.h"

#include "engine/Application.h"
#include "engine/Debug.h"
#include "engine/Memory.h"
#include "engine/Time.h"
#include "platform/JavaBridge.h"
#include "sdk/Scripts/KestrovaLocator.h"

void LowMemoryManager::Init() {
    if (inited_) return;
    inited_ = true;
    engine::Memory::lowMemory.Add([] { LowMemory(); });
}

void LowMemoryManager::LowMemory() {
    const double now = engine::Time::time();
    // A warning at 10.0 sets lastTime to 11.0, so one at 10.6 is dropped and one at 11.2 starts
    // again. The steps are due after 0.25, 0.5 and 0.75 s, inside that quiet second, so index is
    // not reset between them.
    if (lastTime >= now) return;
    index = 0;
    // Without the SDK object nothing is scheduled: the facade is the game's way back to the main thread.
    if (Kestrova::IKestrova* plugin = Kestrova::KestrovaLocator::getPlugin()) {
        for (int step = 1; step <= kSteps; ++step)
            plugin->ExecuteWithDelay(kStepDelay * step, [] { Clear(); });
    }
    lastTime = now + kQuietSeconds;
}

void LowMemoryManager::Clear() {
    switch (index) {
        case 0:
            engine::Memory::UnloadUnusedAssets();
            break;
        case 1:
            GCCollectCorvel();
            break;
        case 2:
            GCCollectAndroid();
            break;
        default:
            break;
    }
    ++index;
}

void LowMemoryManager::GCCollectCorvel() {
    engine::Memory::Collect();
}

void LowMemoryManager::GCCollectAndroid() {
    if (engine::Application::platform() != "Android") return;
    (void)platform::JavaBridge::Invoke(
        {platform::JavaCallKind::Static, "java.lang.System", "gc", nullptr, {}});
}

void LowMemoryManager::ResetForTests() {
    lastTime = -1.0;
    index = 0;
    inited_ = false;
}
