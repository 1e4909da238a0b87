#include "app/ConsentAnswer.h"

#include <cstdio>
#include <iterator>

#include "app/ScriptedTouch.h"
#include "app/UiProbe.h"
#include "engine/ObjectStore.h"
#include "engine/ui/EventSystem.h"

namespace app {

namespace {

// The dialogs that hold start-up, with the button a script presses to go on.
struct WaitingDialog {
    const char* page;
    const char* what;
    const char* acceptButton;
    const char* refuseButton;
};

constexpr WaitingDialog kDialogs[] = {
    {"ConsentDialog/PrivacyDialog", "the consent dialog's privacy page",
     "ConsentDialog/PrivacyDialog/Panel/AcceptButton", "ConsentDialog/PrivacyDialog/Panel/AcceptButton"},
    {"ConsentDialog/PersonalizationDialog", "the consent dialog's personalised-ads page",
     "ConsentDialog/PersonalizationDialog/Panel/AllowButton",
     "ConsentDialog/PersonalizationDialog/Panel/DenyButton"},
    {"ConsentForm", "the consent service's form", "ConsentForm/Shade/Panel/ConsentButton",
     "ConsentForm/Shade/Panel/DoNotConsentButton"},
};

// Looking for the dialogs every frame would cost the game's frames for nothing; a tenth of a second is soon
// enough.
constexpr int64_t kLookEvery = 6;

}  // namespace

void ConsentAnswerer::BeforeFrame(int64_t frame) {
    if (pressing_) {
        ScriptedTouch::Up(point_);
        pressing_ = false;
        return;
    }
    if (frame % kLookEvery != 0 || !ScriptedTouch::Free()) return;
    // Most of the run no dialog is up, and none can come up while the tree stays as it is: whether a button
    // is there hangs only on the objects and which of them are active.
    const uint64_t tree = engine::ObjectStore::HierarchyVersion();
    if (noneAt_ && *noneAt_ == tree) return;
    noneAt_.reset();
    bool anyThere = false;
    for (const WaitingDialog& d : kDialogs) {
        const char* button = accept_ ? d.acceptButton : d.refuseButton;
        // A button not there is passed over without the layouts, the hit test and the texts of why it
        // cannot be pressed; one that is gets the layouts brought up to date by its aim.
        if (engine::ui::EventSystem::FindByPath(button) == nullptr) continue;
        anyThere = true;
        const PressAim aim = AimAt(button);
        if (!aim.point) continue;
        if (verbose_) std::printf("consent: frame %lld: press %s\n", static_cast<long long>(frame), button);
        point_ = *aim.point;
        ScriptedTouch::Down(point_);
        pressing_ = true;
        return;
    }
    if (!anyThere) noneAt_ = tree;
}

void WaitingDialogNotice::AfterFrame(int64_t frame) {
    // Once a game second is soon enough for a notice, and once every dialog has been told there is nothing
    // left to look for.
    if (frame % 60 != 0 || told_.size() == std::size(kDialogs)) return;
    for (const WaitingDialog& d : kDialogs) {
        if (told_.contains(d.page) || !LookAt(d.page).visible) continue;
        told_.insert(d.page);
        std::printf(
            "tapcast: %s (%s) waits for the player; answer it with --consent accept|refuse, or in a --script "
            "with: press %s\n",
            d.what, d.page, d.acceptButton);
        std::fflush(stdout);
    }
}

}  // namespace app
