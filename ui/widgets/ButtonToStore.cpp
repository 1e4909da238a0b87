#include "ui/widgets/ButtonToStore.h"

#include <cstdint>

#include "data/config/RemoteConfig.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/ui/Selectable.h"
#include "ui/UIController.h"
#include "ui/popups/BasePopup.h"

namespace {

float Now() {
    return static_cast<float>(engine::Time::realtimeSinceStartup());
}

void OpenStore(StorePopup::StoreTabType tab) {
    if (UIController::OpenStorePopup(static_cast<int32_t>(tab)) != nullptr) {
        ButtonToStore::lastTimeShopOpened = Now();
    }
}

}  // namespace

void ButtonToStore::Prepare() {
    if (cooldown < 0.0f)
        cooldown = RemoteConfig::RemoteConfig::GetFloatValue("shop_transition_cooldown", 10.0f);
    if (!targetImage) targetImage = engine::Ref<engine::ui::Image>(GetComponent<engine::ui::Image>());
}

void ButtonToStore::Awake() {
    Prepare();
    if (wired_) return;
    wired_ = true;
    if (auto* target = GetComponent<engine::ui::Button>()) target->onClick.AddListener([this] { OnClick(); });
}

void ButtonToStore::OnClick() {
    Prepare();
    if (pending_) return;
    if (checkTime && Now() < lastTimeShopOpened + cooldown) return;
    const StorePopup::StoreTabType tab = targetTab;
    BasePopup* around = GetComponentInParent<BasePopup>();
    if (around == nullptr || !around->gameObject()->activeInHierarchy()) {
        OpenStore(tab);
        return;
    }
    // The link may go with the popup (rows rebuilt on every show): the opening names only the tab.
    pending_ = true;
    around->Hide([tab] {
        pending_ = false;
        OpenStore(tab);
    });
}

void ButtonToStore::Activate() {
    Prepare();
    if (targetImage) targetImage->SetEnabled(true);
}

void ButtonToStore::Deactivate() {
    Prepare();
    if (targetImage) targetImage->SetEnabled(false);
}

bool ButtonToStore::IsOn() const {
    return targetImage && targetImage->enabled();
}

void ButtonToStore::ResetForTests() {
    lastTimeShopOpened = -3.4028235e38f;
    cooldown = -1.0f;
    pending_ = false;
}
