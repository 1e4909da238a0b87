/*
 * Enters the component classes of the equipment, visual, skill, improvement, location and prestige
 * screens in the engine's ComponentRegistry, along with MainScreenOpener and ButtonToStore. One
 * function does it in a single pass: it takes no input, keeps no state of its own and reports no
 * result. It has to run before anything looks one of these classes up in the registry.
 */
#include "ui/popups/RegisterUpgradePopups.h"

#include "engine/ReflectComponent.h"
#include "ui/popups/AllImprovementsPopup.h"
#include "ui/popups/LocationsPopup.h"
#include "ui/popups/NewEquipmentPopup.h"
#include "ui/popups/NewVisualPopup.h"
#include "ui/popups/PrestigePopup.h"
#include "ui/widgets/ButtonToStore.h"
#include "ui/widgets/MainScreenOpener.h"
#include "ui/widgets/UIBottomElement.h"
#include "ui/widgets/UILocationElement.h"
#include "ui/widgets/UIPrestigeElement.h"

void RegisterUpgradePopups() {
    using engine::reflect::ComponentRegistry;
    // A class is named here by its type, so a new one needs both a line here and an included
    // header that defines it.
    ComponentRegistry::Register<UIEquipmentElement>();
    ComponentRegistry::Register<UIVisualElement>();
    ComponentRegistry::Register<UIImprovementElement>();
    ComponentRegistry::Register<UISkillElement>();
    ComponentRegistry::Register<SkillPanel>();
    ComponentRegistry::Register<EquipmentPanel>();
    ComponentRegistry::Register<VisualPanel>();
    ComponentRegistry::Register<ImprovementsPanel>();
    ComponentRegistry::Register<ImprovementTab>();
    ComponentRegistry::Register<AllImprovementsPopup>();
    ComponentRegistry::Register<NewEquipmentPopup>();
    ComponentRegistry::Register<NewVisualPopup>();
    ComponentRegistry::Register<UILocationElement>();
    ComponentRegistry::Register<LocationsPopup>();
    ComponentRegistry::Register<UIPrestigeElement>();
    ComponentRegistry::Register<PrestigePopup>();
    ComponentRegistry::Register<PrestigeConfirmPopup>();
    ComponentRegistry::Register<MainScreenOpener>();
    ComponentRegistry::Register<ButtonToStore>();
}
