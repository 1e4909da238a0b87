/*
 * Opens the store on the link's tab, with a cooldown that links share through static fields. Each
 * public action first runs Prepare, which fills in the cooldown and the image if they are still
 * unset.
 */
#include "ui/widgets/ButtonToStore.h"

#include "data/config/RemoteConfig.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "ui/UIController.h"

namespace {

constexpr float kDefaultCooldown = 10.0f;

}  // namespace

void ButtonToStore::Prepare() {
    if (cooldown < 0.0f)
        cooldown = RemoteConfig::RemoteConfig::GetFloatValue("shop_transition_cooldown", kDefaultCooldown);
    if (!targetImage) targetImage = GetComponent<engine::ui::Image>();
}

void ButtonToStore::OnClick() {
    Prepare();
    const double now = engine::Time::realtimeSinceStartup();
    // With a cooldown of 10, an opening at 100 blocks taps until 110. A link with checkTime off
    // skips this test but still records its opening.
    if (checkTime && now < lastTimeShopOpened + static_cast<double>(cooldown)) return;
    // A store refused (a popup in the way, a conference) leaves the links free to try again at once.
    if (UIController::OpenStorePopup(static_cast<int32_t>(targetTab)) == nullptr) return;
    lastTimeShopOpened = now;
}

void ButtonToStore::Activate() {
    Prepare();
    if (targetImage) targetImage->SetEnabled(true);
}

void ButtonToStore::Deactivate() {
    Prepare();
    if (targetImage) targetImage->SetEnabled(false);
}

void ButtonToStore::ResetForTests() {
    lastTimeShopOpened = std::numeric_limits<float>::lowest();
    cooldown = -1.0f;
}
