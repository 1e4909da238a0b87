/*
 * Registers what the streamer's figure, dressing room and start customization need. Components go
 * to the component registry by type, while animator state behaviours go to a separate registry
 * under a string name. Two of those behaviours come with a builder that reads their kind from JSON
 * and refuses bad data by filling in the error text and returning null. The third is registered by
 * type alone.
 */
#include "ui/popups/RegisterStreamerPopups.h"

#include "core/character/Character.h"
#include "core/character/CharacterController.h"
#include "core/character/FaceEmotions.h"
#include "core/character/SexController.h"
#include "engine/Animator.h"
#include "engine/ReflectComponent.h"
#include "progression/StartCustomizationController.h"
#include "progression/badges/UIVisualMarker.h"
#include "progression/wardrobe/CharacterVisualSetup.h"
#include "progression/wardrobe/DressingRoomController.h"
#include "ui/popups/DressingRoomPopup.h"
#include "ui/popups/StartCustomizationPopup.h"
#include "ui/popups/UIDressingRoomItem.h"

void RegisterStreamerComponents() {
    using engine::reflect::ComponentRegistry;
    // The scene components and the popups with their tabs, panels and items share this one list; a
    // new type has to be added here by hand.
    ComponentRegistry::Register<Character>();
    ComponentRegistry::Register<SecondStreamerDummy>();
    ComponentRegistry::Register<CharacterController>();
    ComponentRegistry::Register<FaceGroupController>();
    ComponentRegistry::Register<FaceEmotionsTest>();
    ComponentRegistry::Register<StreamerRig>();
    ComponentRegistry::Register<SexController>();
    ComponentRegistry::Register<SkinController>();
    ComponentRegistry::Register<SkinSurface>();
    ComponentRegistry::Register<HairSurface>();
    ComponentRegistry::Register<HairColorController>();
    ComponentRegistry::Register<FaceChanger>();
    ComponentRegistry::Register<StreamerFigureView>();
    ComponentRegistry::Register<CharacterVisualSetup>();
    ComponentRegistry::Register<VisualCharacterSceneSetup>();
    ComponentRegistry::Register<DressingRoomController>();
    ComponentRegistry::Register<DressingRoomSpot>();
    ComponentRegistry::Register<StartCustomizationSpot>();
    ComponentRegistry::Register<DressingRoomTab>();
    ComponentRegistry::Register<DressingRoomPanel>();
    ComponentRegistry::Register<HairColorItem>();
    ComponentRegistry::Register<DressingRoomPopup>();
    ComponentRegistry::Register<UIDressingRoomItem>();
    ComponentRegistry::Register<UIVisualMarker>();
    ComponentRegistry::Register<UIStartCustomizationItem>();
    ComponentRegistry::Register<StartCustomizationTab>();
    ComponentRegistry::Register<StartCustomizationPanel>();
    ComponentRegistry::Register<StartCustomizationPopup>();
    ComponentRegistry::Register<Nickname>();
    // A behaviour's data keeps "type" for its class, so the kind of a passive or transition state is
    // written under "passive" and "transition".
    engine::StateBehaviour::Register(
        "PassiveStateBehaviour",
        [](const nlohmann::ordered_json& fields,
           std::string& error) -> std::unique_ptr<engine::StateBehaviour> {
            // Built before the field is checked; on a refusal the unique_ptr frees it.
            auto b = std::make_unique<PassiveStateBehaviour>();
            const auto it = fields.find("passive");
            // A missing field means kind 0. A value that is not an integer becomes -1 and so fails
            // the range check below: 2 is accepted, while "2" in quotes and 2.0 are both refused.
            const int kind = it == fields.end() ? 0 : (it->is_number_integer() ? it->get<int>() : -1);
            // The range must be checked before the cast, because static_cast would accept any
            // number. If the enum gains a value, this limit and the error text must change with
            // it.
            if (kind < 0 || kind > 2) {
                error = "passive must be 0, 1 or 2";
                return nullptr;
            }
            b->type = static_cast<BoringAnimationType>(kind);
            return b;
        });
    // Works like the builder above, but with its own field and a wider range.
    engine::StateBehaviour::Register(
        "TransitionBehaviour",
        [](const nlohmann::ordered_json& fields,
           std::string& error) -> std::unique_ptr<engine::StateBehaviour> {
            auto b = std::make_unique<TransitionBehaviour>();
            const auto it = fields.find("transition");
            // The default and the -1 marker are the same as for the passive kind: no field gives
            // 0, and a field such as true or null gives -1.
            const int kind = it == fields.end() ? 0 : (it->is_number_integer() ? it->get<int>() : -1);
            // The accepted kinds are 0 to 4, so 4 passes here although the passive builder would
            // refuse it.
            if (kind < 0 || kind > 4) {
                error = "transition must be 0 to 4";
                return nullptr;
            }
            b->type = static_cast<DressRoomTransitionType>(kind);
            return b;
        });
    // No builder is given, so no field is read or checked for this behaviour here.
    engine::StateBehaviour::Register<EmotionsStateBehaviour>("EmotionsStateBehaviour");
}
