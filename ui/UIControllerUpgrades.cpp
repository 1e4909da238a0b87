// The main screen's doors to the upgrades, the locations list and the prestige ladder, and its answer to
// the announcements of new equipment and clothes.
#include <string>

#include "data/save/Eqipment.h"
#include "engine/Debug.h"
#include "progression/upgrades/UpgradeRows.h"
#include "ui/UIController.h"
#include "ui/popups/AllImprovementsPopup.h"
#include "ui/popups/NewEquipmentPopup.h"
#include "ui/popups/PrestigePopup.h"
#include "ui/popups/UIPopupController.h"

// The tab travels as a plain int32_t and is cast back here, so callers must pass a PopupType
// value. When the popup cannot be shown, or is of another class, the cast gives nullptr, Setup is
// skipped and the caller gets nullptr.
engine::Component* UIController::OpenAllImprovementsPopup(int32_t activeType) {
    auto* popup =
        dynamic_cast<AllImprovementsPopup*>(UIPopupController::ShowByType(PopupType::AllImprovements));
    if (popup != nullptr) popup->Setup(static_cast<PopupType>(activeType));
    return popup;
}

engine::Component* UIController::OpenAllImprovementsPopup() {
    return OpenAllImprovementsPopup(static_cast<int32_t>(UpgradeCatalogue::DefaultTab()));
}

engine::Component* UIController::OpenEquipmentPopup() {
    return OpenAllImprovementsPopup(static_cast<int32_t>(PopupType::equipment));
}

engine::Component* UIController::OpenVisualPopup() {
    return OpenAllImprovementsPopup(static_cast<int32_t>(PopupType::visual));
}

engine::Component* UIController::OpenImprovementPopup() {
    return OpenAllImprovementsPopup(static_cast<int32_t>(PopupType::improvements));
}

engine::Component* UIController::OpenSkillPopup() {
    return OpenAllImprovementsPopup(static_cast<int32_t>(PopupType::skill));
}

void UIController::CloseImprovementsPopup() {
    UIPopupController::CloseByType(PopupType::AllImprovements);
}

engine::Component* UIController::OpenLocationsPopup() {
    // Refused with nullptr during a conference or while the dressing room is active; the other
    // openers in this file make no such check.
    if (isconferenceopened || isDressingRoomActive) return nullptr;
    return UIPopupController::ShowByType(PopupType::locations);
}

engine::Component* UIController::OpenIncreasePrestigePopup() {
    return UIPopupController::ShowByType(PopupType::IncreasePrestigePopup);
}

// The ladder is closed first and the confirmation opens from the close callback, so the two do not
// overlap. The callback holds its own copies of index and icon and does not depend on the caller's
// string still existing.
void UIController::OpenConfirmPrestigePopup(int index, const std::string& icon) {
    UIPopupController::CloseByType(PopupType::IncreasePrestigePopup, [index, icon] {
        // The arguments go by position: the step index first, then the icon. A refusal is only
        // logged.
        if (UIPopupController::ShowByType(PopupType::ConfirmPrestigePopup, {index, icon}) == nullptr)
            engine::Debug::LogWarning("Prestige: the confirmation of step " + std::to_string(index) +
                                      " could not open");
    });
}

// The way back from the confirmation, in the same close-then-open order.
void UIController::OpenIncreasePrestigePopupFromConfirm() {
    UIPopupController::CloseByType(PopupType::ConfirmPrestigePopup, [] {
        (void)UIPopupController::ShowByType(PopupType::IncreasePrestigePopup);
    });
}

// The upgrades popup has to close before the announcement opens. The callback captures only the
// type and level and reaches the screen through the static instance, so it holds no pointer to a
// controller that may be gone by then.
void UIController::NewEquipmentHandler(int32_t equipmentType, int level) {
    const auto type = static_cast<Data::EquipmentType>(equipmentType);
    UIPopupController::CloseByType(PopupType::AllImprovements, [type, level] {
        // When the announcement cannot show, the room still gets its new stage.
        if (instance == nullptr ||
            instance->OpenNewEquipmentPopup(static_cast<int32_t>(type), level) == nullptr)
            NewEquipmentPopup::NewEquipmentEvent.Invoke(type, level);
    });
}

void UIController::SubscribeUpgrades() {
    // Token 0 means not subscribed. Without this check a second call would announce each piece of
    // equipment twice and lose the first token.
    if (newEquipmentToken_ == 0) {
        // The listener captures this, so UnSubscribeUpgrades has to run before the controller is
        // destroyed.
        newEquipmentToken_ = Data::ParameterClass::Eqipment::NewEquipmentEvent.Add(
            [this](Data::EquipmentType type, int level) {
                NewEquipmentHandler(static_cast<int32_t>(type), level);
            });
    }
}

void UIController::UnSubscribeUpgrades() {
    if (newEquipmentToken_ != 0) Data::ParameterClass::Eqipment::NewEquipmentEvent.Remove(newEquipmentToken_);
    // Back to 0, so that a repeated call does nothing and a later SubscribeUpgrades can subscribe
    // again.
    newEquipmentToken_ = 0;
}
