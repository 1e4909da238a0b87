/*
 * Registers seven progression component types with the engine's component registry, one call per
 * type. The calls pass no data between them, and a further type would need its own call and the
 * header that declares it.
 */
#include "progression/ProgressionComponents.h"

#include "engine/ReflectRegistry.h"
#include "progression/prestige/PrestigeController.h"
#include "progression/upgrades/EquipmentSceneSetup.h"
#include "progression/upgrades/ImprovementSceneSetup.h"
#include "progression/upgrades/SceneImprovement.h"

void RegisterProgressionComponents() {
    using engine::reflect::ComponentRegistry;
    ComponentRegistry::Register<EquipmentSceneSetup>();
    ComponentRegistry::Register<ImprovementSceneSetup>();
    ComponentRegistry::Register<SceneImprovement>();
    ComponentRegistry::Register<SceneImprovementContainer>();
    ComponentRegistry::Register<PrestigeController>();
    ComponentRegistry::Register<PrestigeOnScene>();
    ComponentRegistry::Register<UIMultipicator>();
}
