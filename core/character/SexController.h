#pragma once

#include <array>
#include <vector>

#include "engine/Animator.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/ReflectComponent.h"
#include "engine/Renderer.h"

#include "core/BaseController.h"
#include "core/KeptAnimatorParameter.h"
#include "core/character/Character.h"
#include "core/character/CharacterController.h"
#include "core/character/FaceEmotions.h"
#include "data/save/SaveDataEnums.h"
#include "progression/upgrades/EquipmentSceneSetup.h"
#include "progression/wardrobe/CharacterVisualSetup.h"

class VisualSetup;

namespace PlayerSaveData {
class InfoDataWrapper;
}

// One streamer set of the room, as the scene lays it out: the seated figure with its controllers and
// clothes installer, and the standing figure of the dressing room.
class StreamerRig : public engine::Component {
  public:
    Data::SexType sexType = Data::SexType::Male;
    engine::Ref<Character> character;
    engine::Ref<CharacterController> characterController;
    engine::Ref<engine::Animator> animator;
    engine::Ref<FaceEmotionsTest> face;
    engine::Ref<VisualCharacterSceneSetup> sceneSetup;
    engine::Ref<CharacterVisualSetup> visualSetup;
    engine::Ref<engine::Animator> dressAnimator;
    // This streamer's equipment installer: its models at the desk's spots.
    engine::Ref<EquipmentSceneSetup> equipmentSetup;
    TAPCAST_FIELDS(StreamerRig, engine::Component, sexType, character, characterController, animator, face,
                   sceneSetup, visualSetup, dressAnimator, equipmentSetup)
};

// Shows and drives the streamer of the saved sex and hides the other; its getters hand the rest of the
// game the current sex's objects. The two sets are found in the room when the scene starts.
class SexController : public BaseController {
  public:
    static inline SexController* instance = nullptr;

    engine::Ref<StreamerRig> male;
    engine::Ref<StreamerRig> female;
    // Not used by the game: the figures' own state machine before the click feedback replaces it.
    std::string animatorDefault;
    std::string animatorClickFeedback = "StreamerBody";
    // Each sex's objects, taken from the room's two streamer sets when the scene starts (the room is a
    // scene of its own, so the game's template cannot name them).
    const VisualSetup* setupMale = nullptr;
    const VisualSetup* setupFemale = nullptr;
    engine::Ref<VisualCharacterSceneSetup> maleSceneSetup, femaleSceneSetup;
    engine::Ref<::Character> characterMale, characterFemale;
    engine::Ref<engine::Animator> animatorMale, animatorFemale;
    engine::Ref<FaceEmotionsTest> faceMaleController, faceFemaleController;
    engine::Ref<::CharacterController> maleCharacterController, femaleCharacterController;
    engine::Ref<::CharacterVisualSetup> maleVisualSetup, femaleVisualSetup;
    engine::Ref<engine::Animator> maleDressAnimator, femaleDressAnimator;
    // Both streamers sit at one desk: the room's equipment installer serves either.
    engine::Ref<EquipmentSceneSetup> maleEquipmentSceneSetup, femaleEquipmentSceneSetup;

    bool isMale() const;
    bool isFemale() const;
    const VisualSetup* Setup() const;
    ::VisualCharacterSceneSetup* CharacterVisualSceneSetup() const;
    ::CharacterVisualSetup* CharacterVisualSetup() const;
    engine::Animator* DressAnimator() const;
    ::Character* Character() const;
    ::CharacterController* CharacterController() const;
    engine::Animator* CharacterAnimator() const;
    StreamerRig* Rig(Data::SexType sex) const;
    StreamerRig* CurrentRig() const { return isMale() ? male.get() : female.get(); }

    void Init() override;
    void Subscribe() override;
    void UnSubscribe() override;
    void CustomeUpdate() override;
    void OnDestroyCustom() override;
    void Refresh();
    // Dresses the current sex's figure and lets it listen to the dressing room; the other stops listening.
    void InitVisualCharacterSceneSetup();
    // Shows the bought equipment at its level and listens for new equipment.
    void InitEqiupmentSceneSetup();

    TAPCAST_FIELDS(SexController, BaseController, male, female, animatorDefault, animatorClickFeedback)

  private:
    void FindRigs();
    PlayerSaveData::InfoDataWrapper* info_ = nullptr;
};

// Puts the saved skin tone on the figures' skin surfaces (every renderer marked as skin).
class SkinController : public BaseController {
  public:
    static inline SkinController* instance = nullptr;
    // The skin every figure shares: the saved tone's texture and colour, copied onto each skin surface.
    engine::Material skinMaterial;
    static engine::Color GetSkinColor(Data::SkinType type);
    static std::string GetSkinLabel(Data::SkinType type);
    void Init() override;
    void Subscribe() override;
    void UnSubscribe() override;
    void OnDestroyCustom() override;
    void RefreshSkin();
    TAPCAST_FIELDS(SkinController, BaseController)

  private:
    PlayerSaveData::InfoDataWrapper* info_ = nullptr;
};

// Marks a renderer of the figure whose colour follows the skin tone or the hair colour. Each kind knows
// its surfaces alive (in no order), so a recolour finds the figures' ones without walking the figures.
class SkinSurface : public engine::Component {
  public:
    SkinSurface();
    ~SkinSurface() override;
    static const std::vector<SkinSurface*>& Alive();
    TAPCAST_FIELDS(SkinSurface, engine::Component)
};
class HairSurface : public engine::Component {
  public:
    HairSurface();
    ~HairSurface() override;
    static const std::vector<HairSurface*>& Alive();
    TAPCAST_FIELDS(HairSurface, engine::Component)
};

// Recolours the hair of every figure: the saved colour at start, the shown one whenever the dressing room
// or a colour cell changes it (a preview is shown without being saved).
class HairColorController : public BaseController {
  public:
    void Init() override;
    void Subscribe() override;
    void UnSubscribe() override;
    void Paint(int colorId);
    void PaintSaved();
    // A colour cell was chosen: the figures take the colour now shown (the dressing room's preview while
    // it is open, the saved one otherwise), whatever id the cell reports.
    void OnHairColorChangedHandler(int id);
    void Refresh();
    TAPCAST_FIELDS(HairColorController, BaseController)
};

// The female figure's face: the chosen face is a tint of the face surface.
class FaceChanger : public engine::Component {
  public:
    engine::Ref<engine::Renderer> faceMaterial;
    void ChangeFace(int id);
    TAPCAST_FIELDS(FaceChanger, engine::Component, faceMaterial)
};

// Draws the seated or standing figure's state as placeholder shapes: the body leans with activity and
// clicks, slumps in a boring animation, jumps for the anger, and each face part shows its emotion.
class StreamerFigureView : public engine::Component {
  public:
    engine::Ref<engine::Animator> animator;
    engine::Ref<engine::Transform> body;
    engine::Ref<engine::Transform> head;
    engine::Ref<FaceGroupController> eyebrows;
    engine::Ref<FaceGroupController> eyes;
    engine::Ref<FaceGroupController> mouth;
    void LateUpdate() override;
    TAPCAST_FIELDS(StreamerFigureView, engine::Component, animator, body, head, eyebrows, eyes, mouth)

  private:
    // Puts the picture of the part's emotion on its renderer (the part in that slot: 0 eyebrows, 1 eyes,
    // 2 mouth).
    void ShowFacePicture(const FaceGroupController& part, std::size_t slot, const char* what);
    // The body's pose last set and the rotation it gave: a still pose is not set again.
    engine::Vector3 posed_{};
    engine::Quaternion posedRotation_{};
    bool hasPose_ = false;
    // Each face part's picture, found once rather than looked up by type every frame.
    std::array<engine::Ref<engine::Renderer>, 3> facePictures_{};
    // The picture each part should show and the emotion it was made for.
    std::array<std::string, 3> faceTextures_{};
    std::array<int, 3> faceEmotions_{-1, -1, -1};
    // The parameters read every frame.
    KeptAnimatorParameter activity_{"activity"}, click_{"Click"}, boring_{"IsBoring"};
    // The state name last read (its object in the controller) and what it says of the pose.
    const std::string* stateNameOf_ = nullptr;
    bool boringState_ = false, angryState_ = false;
};
