/*
 * Passes vibration requests to static methods of a Java class, held by one component that outlives
 * scene changes. Vibrate and Cancel check the player's setting first, then get the class through
 * Plugin.
 */
#include "data/helpers/Vibrator.h"

#include "core/CustomePlayerSettings.h"
#include "engine/GameObject.h"
#include "engine/Object.h"

namespace Kestrova::BuzzBridge {

namespace {
platform::JavaClass* Plugin() {
    // Creates the bridge on first use, so callers need not have run Init.
    if (!Vibrator::instance) Vibrator::Init();
    Vibrator* self = Vibrator::instance.get();
    return self != nullptr ? self->myClass.get() : nullptr;
}
}  // namespace

void Vibrator::Init() {
    if (instance) return;
    engine::GameObject* object = engine::GameObject::Create("BuzzBridge");
    Vibrator* vibrator = object->AddComponent<Vibrator>();
    vibrator->myClass = std::make_unique<platform::JavaClass>(PluginClass);
    instance = vibrator;
    engine::DontDestroyOnLoad(object);
}

bool Vibrator::isEnabled() {
    return CustomePlayerSettings::IsVibrationEnabled();
}

void Vibrator::Vibrate(int64_t milliseconds) {
    // The setting is tested before Plugin(), so no bridge object is created while vibration is
    // off.
    if (milliseconds <= 0 || !isEnabled()) return;
    if (platform::JavaClass* plugin = Plugin()) plugin->CallStatic<void>("vibrate", milliseconds);
}

void Vibrator::Cancel() {
    if (!isEnabled()) return;
    if (platform::JavaClass* plugin = Plugin()) plugin->CallStatic<void>("cancel");
}

}  // namespace Kestrova::BuzzBridge
