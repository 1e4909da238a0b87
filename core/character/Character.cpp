/*
 * Connects named animation events to C++ callbacks at construction, for two figures that differ in
 * what their clicks do. For Character the expression events pass straight on to listeners, while
 * click events play a sound after asking IsDeskQuiet. SecondStreamerDummy takes the same click
 * names and ignores them.
 */
#include "core/character/Character.h"

#include "core/CustomeSoundController.h"
#include "ui/UIController.h"

namespace {

bool IsDeskQuiet() {
    const UIController* ui = UIController::instance;
    // Without a UI instance the desk does not count as quiet, so clicks are heard.
    return ui != nullptr && (ui->IsStartCustomizationActive() || ui->IsDressingRoomActive());
}

}  // namespace

Character::Character() {
    // Events are bound by text, so renaming a member leaves its event name as it is; changing a
    // string here cuts the link to clips that use it.
    RegisterAnimationEvent("MouseTake", [this](int v) { MouseTake(v); });
    RegisterAnimationEvent("BoringDone", [this] { BoringDone(); });
    RegisterAnimationEvent("SetPhoneVisible", [this](int v) { SetPhoneVisible(v); });
    RegisterAnimationEvent("SetTalking", [this](int v) { SetTalking(v); });
    RegisterAnimationEvent("CalmEyebrowsMouth", [this] { CalmEyebrowsMouthEvent.Invoke(); });
    RegisterAnimationEvent("WtfEyebrowsMouth", [this] { WtfEyebrowsMouthEvent.Invoke(); });
    RegisterAnimationEvent("AngryEyebrowsCalmMouth", [this] { AngryEyebrowsCalmMouthEvent.Invoke(); });
    RegisterAnimationEvent("SleepEyesCalmEyebrowsMouth",
                           [this] { SleepEyesCalmEyebrowsMouthEvent.Invoke(); });
    RegisterAnimationEvent("CalmEyesEyebrowsMouth", [this] { CalmEyesEyebrowsMouthEvent.Invoke(); });
    RegisterAnimationEvent("WtfEyebrowsEyesMouth", [this] { WtfEyebrowsEyesMouthEvent.Invoke(); });
    RegisterAnimationEvent("WtfEyebrowsCalmMouth", [this] { WtfEyebrowsCalmMouthEvent.Invoke(); });
    RegisterAnimationEvent("BlinkEyes", [this] { BlinkEyesEvent.Invoke(); });
    RegisterAnimationEvent("AngryEyebrowsSmileMouth", [this] { AngryEyebrowsSmileMouthEvent.Invoke(); });
    RegisterAnimationEvent("WtfEyebrowsSurpriseMouth", [this] { WtfEyebrowsSurpriseMouthEvent.Invoke(); });
    RegisterAnimationEvent("mouse_click", [this] { mouse_click(); });
    RegisterAnimationEvent("keyb_click", [this] { keyb_click(); });
    // Bound to an empty method, so this event makes no sound even outside customization.
    RegisterAnimationEvent("mouse_click0", [this] { mouse_click0(); });
}

void Character::mouse_click() {
    if (!IsDeskQuiet()) CustomeSoundController::PlayMouseClick();
}

void Character::keyb_click() {
    if (!IsDeskQuiet()) CustomeSoundController::PlayKeyboardClick();
}

SecondStreamerDummy::SecondStreamerDummy() {
    RegisterAnimationEvent("mouse_click", [] {});
    RegisterAnimationEvent("mouse_click0", [] {});
    RegisterAnimationEvent("keyb_click", [] {});
}
