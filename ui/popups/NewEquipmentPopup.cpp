/*
 * Fills an announcement from an equipment type and level, and reports that pair to listeners when
 * the popup closes. SetArguments unpacks its values into Setup, which stores them for Install; the
 * shade click and the back key end in Install as well.
 */
#include "ui/popups/NewEquipmentPopup.h"

#include "core/CustomeSoundController.h"
#include "data/localization/LocalizeTextCulture.h"
#include "data/localization/Localizator.h"
#include "engine/Format.h"
#include "progression/upgrades/EquipmentsSetup.h"

using Kestrova::Localization::Localizator;
using Kestrova::Localization::LocalizeTextCulture;

// Integer division puts five levels in a stage: for type value 0, level 4 gives "equipment_1_0"
// and level 5 gives "equipment_1_1".
std::string NewEquipmentPopup::NameKey(Data::EquipmentType type, int level) {
    return "equipment_" + std::to_string(static_cast<int>(type) + 1) + "_" + std::to_string(level / 5);
}

void NewEquipmentPopup::Setup(Data::EquipmentType eqType, int eqLevel) {
    currentType = eqType;
    currentLevel = eqLevel;
    for (auto& b : buttons)
        if (b) b->SetText(LocalizeTextCulture::ToUpper(Localizator::localized("install")));
    equipmentSetup = EquipmentsSetup::Instance();
    if (equipmentIcon && equipmentSetup != nullptr)
        equipmentIcon->sprite = equipmentSetup->GetIconForLevel(eqType, eqLevel);
    if (equipmentName) equipmentName->text = Localizator::localized(NameKey(eqType, eqLevel));
    if (equipmentLevel)
        equipmentLevel->text =
            engine::FormatOrKeep(Localizator::localized("level"), {static_cast<int64_t>(eqLevel)});
    if (equipmentDescription)
        equipmentDescription->text = Localizator::localized(DescriptionKey(eqType, eqLevel));
}

// any_cast on a pointer returns null on a type mismatch instead of throwing, so wrong or too few
// arguments leave the popup unchanged.
void NewEquipmentPopup::SetArguments(const PopupArgs& args) {
    if (args.size() < 2) return;
    const auto* type = std::any_cast<Data::EquipmentType>(&args[0]);
    const auto* level = std::any_cast<int>(&args[1]);
    if (type != nullptr && level != nullptr) Setup(*type, *level);
}

void NewEquipmentPopup::Install() {
    // A second request while closing joins the first close; the event is raised once.
    if (IsClosing()) return;
    // Copied so that the callback, which runs later, does not depend on this popup still existing.
    const Data::EquipmentType type = currentType;
    const int level = currentLevel;
    Hide([type, level] { NewEquipmentEvent.Invoke(type, level); });
    CustomeSoundController::PlayButton();
}

void NewEquipmentPopup::OnShadeClickHandler() {
    BasePopup::OnShadeClickHandler();
    Install();
}
