/*
 * Brings the figure of the saved sex to life and keeps the look of both figures up to date.
 * SexController gathers the parts of the two rigs, and its Refresh starts the face, body, clothes
 * and desk of one sex and stops those of the other. The skin and hair controllers paint the
 * surfaces of both sets, which they find through lists that the surfaces keep of themselves.
 * StreamerFigureView works apart from these: every frame it reads the animator and the face parts
 * and turns them into a body pose and three pictures. SexController::Init sets the shared instance
 * before its first Refresh, because the faces look up their figure through it.
 */
#include "core/character/SexController.h"

#include <algorithm>
#include <array>

#include <cmath>
#include <string>
#include <string_view>

#include "data/catalogues/FemaleFaceSettings.h"
#include "data/save/InfoDataWrapper.h"
#include "data/save/PlayerData.h"
#include "data/save/ProgressDataWrapper.h"
#include "engine/Debug.h"
#include "progression/upgrades/EquipmentSceneSetup.h"
#include "progression/wardrobe/CharacterVisualSetup.h"
#include "progression/wardrobe/ColorSetup.h"
#include "progression/wardrobe/DressingRoomController.h"
#include "progression/wardrobe/VisualSetup.h"
#include "ui/popups/DressingRoomPopup.h"
#include "ui/popups/UIDressingRoomItem.h"

namespace {

// Calls SetActive only on a real change, so a repeated Refresh does not switch objects that are
// already right.
void Show(engine::GameObject* go, bool active) {
    if (go != nullptr && go->activeSelf() != active) go->SetActive(active);
}

template <typename T>
engine::GameObject* ObjectOf(const engine::Ref<T>& ref) {
    return ref ? ref->gameObject() : nullptr;
}

// The surfaces of both streamer sets, shown or not, so a hidden figure is right when it is shown. The
// figures are large trees and a colour is painted at every dressing-room click, so the surfaces alive are
// looked over instead: each one in a figure is taken (every one gets the same look, so order is no matter).
template <typename T>
std::vector<T*> SurfacesOfBothSets() {
    std::vector<T*> out;
    // Without a SexController there are no roots to compare with, so every surface found in the
    // scene is taken. With one that has neither rig, the result is empty.
    if (SexController::instance == nullptr) return engine::GameObject::FindObjectsOfType<T>();
    const engine::GameObject* male = ObjectOf(SexController::instance->male);
    const engine::GameObject* female = ObjectOf(SexController::instance->female);
    if (male == nullptr && female == nullptr) return out;
    for (T* surface : T::Alive()) {
        // Climbs from the surface to the root of a set. A surface two levels below the male root
        // is matched on the third step, and the break keeps it from being added twice.
        for (const engine::GameObject* go = surface->gameObject(); go != nullptr; go = go->parent()) {
            if (go == male || go == female) {
                out.push_back(surface);
                break;
            }
        }
    }
    return out;
}

// Every surface of a kind alive. Never destroyed: the object store keeps its objects to the very end of
// the program, so a surface may go after the statics have.
template <typename T>
std::vector<T*>& AliveSurfaces() {
    // A union does not destroy its members by itself, so the empty destructor leaves the list
    // usable during program exit. For the same reason the constructor has to start the list
    // explicitly.
    union Kept {
        Kept() : list() {}
        ~Kept() {}
        std::vector<T*> list;
    };
    // One list per surface type, made on first use, so a surface can register whatever the order
    // in which statics are built.
    static Kept kept;
    return kept.list;
}

// Fills the gap with the last entry instead of shifting the rest: taking B out of A, B, C, D
// leaves A, D, C. The order of the list therefore means nothing, and an unknown surface is passed
// over.
template <typename T>
void ForgetSurface(T* surface) {
    std::vector<T*>& alive = AliveSurfaces<T>();
    const auto it = std::find(alive.begin(), alive.end(), surface);
    if (it == alive.end()) return;
    *it = alive.back();
    alive.pop_back();
}

}  // namespace

// ---- the surfaces ----

SkinSurface::SkinSurface() {
    // Registration follows the lifetime of the object and not its visibility, which is how
    // surfaces on a hidden figure get painted too.
    AliveSurfaces<SkinSurface>().push_back(this);
}

SkinSurface::~SkinSurface() {
    ForgetSurface(this);
}

// Returns the live list, not a copy. Making or destroying a surface while walking it would
// invalidate the walk.
const std::vector<SkinSurface*>& SkinSurface::Alive() {
    return AliveSurfaces<SkinSurface>();
}

HairSurface::HairSurface() {
    AliveSurfaces<HairSurface>().push_back(this);
}

HairSurface::~HairSurface() {
    ForgetSurface(this);
}

const std::vector<HairSurface*>& HairSurface::Alive() {
    return AliveSurfaces<HairSurface>();
}

// ---- the sex controller ----

StreamerRig* SexController::Rig(Data::SexType sex) const {
    return sex == Data::SexType::Male ? male.get() : female.get();
}

// False without save data as well, just like isFemale, so both can be false at once. The getters
// below ask only isMale and then give the female part.
bool SexController::isMale() const {
    auto* info = PlayerData::InfoWrapper();
    return info != nullptr && info->Sex() == Data::SexType::Male;
}

bool SexController::isFemale() const {
    auto* info = PlayerData::InfoWrapper();
    return info != nullptr && info->Sex() == Data::SexType::Female;
}

// Prefers the setups that FindRigs stored and asks the catalogue again when the stored one is
// null, for instance before Init.
const VisualSetup* SexController::Setup() const {
    const VisualSetup* setup = isMale() ? setupMale : setupFemale;
    return setup != nullptr ? setup
                            : VisualSetup::ForSex(isMale() ? Data::SexType::Male : Data::SexType::Female);
}

::VisualCharacterSceneSetup* SexController::CharacterVisualSceneSetup() const {
    return (isMale() ? maleSceneSetup : femaleSceneSetup).get();
}

::CharacterVisualSetup* SexController::CharacterVisualSetup() const {
    return (isMale() ? maleVisualSetup : femaleVisualSetup).get();
}

engine::Animator* SexController::DressAnimator() const {
    return (isMale() ? maleDressAnimator : femaleDressAnimator).get();
}

::Character* SexController::Character() const {
    return (isMale() ? characterMale : characterFemale).get();
}

::CharacterController* SexController::CharacterController() const {
    return (isMale() ? maleCharacterController : femaleCharacterController).get();
}

engine::Animator* SexController::CharacterAnimator() const {
    return (isMale() ? animatorMale : animatorFemale).get();
}

// A rig reference that is already set is kept, and otherwise the first rig found of each sex is
// taken. The parts are then copied from the rig over whatever these fields held; without a rig
// they stay as they are.
void SexController::FindRigs() {
    for (StreamerRig* rig : engine::GameObject::FindObjectsOfType<StreamerRig>()) {
        if (rig->sexType == Data::SexType::Male && !male) male = rig;
        if (rig->sexType == Data::SexType::Female && !female) female = rig;
    }
    setupMale = VisualSetup::ForSex(Data::SexType::Male);
    setupFemale = VisualSetup::ForSex(Data::SexType::Female);
    if (male) {
        maleSceneSetup = male->sceneSetup;
        characterMale = male->character;
        animatorMale = male->animator;
        faceMaleController = male->face;
        maleCharacterController = male->characterController;
        maleVisualSetup = male->visualSetup;
        maleDressAnimator = male->dressAnimator;
    }
    if (female) {
        femaleSceneSetup = female->sceneSetup;
        characterFemale = female->character;
        animatorFemale = female->animator;
        faceFemaleController = female->face;
        femaleCharacterController = female->characterController;
        femaleVisualSetup = female->visualSetup;
        femaleDressAnimator = female->dressAnimator;
    }
    // Each streamer's own desk installer: the one that builds the equipment stages where that figure sits.
    if (male) maleEquipmentSceneSetup = male->equipmentSetup;
    if (female) femaleEquipmentSceneSetup = female->equipmentSetup;
}

void SexController::Init() {
    FindRigs();
    // Done before Refresh starts the character controllers, so that they begin on the animator
    // controller they will run with. An empty name leaves each animator its own.
    for (engine::Animator* animator : {animatorMale.get(), animatorFemale.get()}) {
        if (animator != nullptr && !animatorClickFeedback.empty())
            (void)animator->SetController(animatorClickFeedback);
    }
    BaseController::Init();
    // Must come before Refresh: activating a face subscribes it to the figure it gets from
    // SexController::instance, and with a null instance the figure's face events would stay
    // unconnected.
    instance = this;
    Refresh();
}

void SexController::Subscribe() {
    // Kept so that UnSubscribe can tell whether the wrapper it subscribed to is still the one in
    // use.
    info_ = PlayerData::InfoWrapper();
    if (info_ != nullptr) info_->OnSexChangedEvent.Add(this, &SexController::Refresh);
}

void SexController::UnSubscribe() {
    // Compares the pointers before using the stored one, since a replaced wrapper may no longer
    // exist.
    if (info_ != nullptr && info_ == PlayerData::InfoWrapper()) info_->OnSexChangedEvent.RemoveAll(this);
    info_ = nullptr;
}

void SexController::OnDestroyCustom() {
    // Another controller may have taken over the instance by now, and that one must not be
    // cleared.
    if (instance == this) instance = nullptr;
}

// Runs at Init and on every change of the saved sex, so it sets both sides each time instead of
// assuming what was shown before. Clothes and desk come last, when the right figure is already
// visible and its controller active.
void SexController::Refresh() {
    const bool m = isMale();
    // Figures: a saved value other than male or female shows neither, while the female set is driven.
    Show(ObjectOf(characterMale), m);
    Show(ObjectOf(characterFemale), isFemale());
    Show(ObjectOf(maleDressAnimator), m);
    Show(ObjectOf(femaleDressAnimator), isFemale());
    FaceEmotionsTest* face = (m ? faceMaleController : faceFemaleController).get();
    FaceEmotionsTest* otherFace = (m ? faceFemaleController : faceMaleController).get();
    if (face != nullptr) {
        Show(face->gameObject(), true);
        face->Activate();
    }
    if (otherFace != nullptr) {
        otherFace->Deactivate();
        // When the face component sits on the figure's own object, the visibility of that object
        // was settled above and is not touched again.
        if (otherFace->gameObject() != ObjectOf(m ? characterFemale : characterMale))
            Show(otherFace->gameObject(), false);
    }
    ::CharacterController* controller = (m ? maleCharacterController : femaleCharacterController).get();
    ::CharacterController* otherController = (m ? femaleCharacterController : maleCharacterController).get();
    if (controller != nullptr) {
        // Init comes before Activate here, as it does for the clothes and the desk below.
        controller->Init();
        controller->Activate();
    }
    if (otherController != nullptr) otherController->Deactivate();
    InitVisualCharacterSceneSetup();
    InitEqiupmentSceneSetup();
}

void SexController::InitVisualCharacterSceneSetup() {
    ::VisualCharacterSceneSetup* current = (isMale() ? maleSceneSetup : femaleSceneSetup).get();
    ::VisualCharacterSceneSetup* other = (isMale() ? femaleSceneSetup : maleSceneSetup).get();
    if (current != nullptr) {
        current->Init();
        current->Activate();
    }
    // If both references name the same setup, deactivating the other would undo the activation
    // just made.
    if (other != nullptr && other != current) other->Deactivate();
}

// Unlike the clothes, the other side goes first here, so the two desks are not shown together.
void SexController::InitEqiupmentSceneSetup() {
    EquipmentSceneSetup* current = (isMale() ? maleEquipmentSceneSetup : femaleEquipmentSceneSetup).get();
    EquipmentSceneSetup* other = (isMale() ? femaleEquipmentSceneSetup : maleEquipmentSceneSetup).get();
    // The desk: the other streamer's installer stops listening and its models leave the room.
    if (other != nullptr && other != current) {
        other->Deactivate();
        other->ShowModels(false);
    }
    if (current != nullptr) {
        current->ShowModels(true);
        current->Init();
        current->Activate();
    }
}

// Only the figure of the current sex is updated; the other one gets no call.
void SexController::CustomeUpdate() {
    if (::CharacterController* controller = CharacterController()) controller->CustomeUpdate();
}

// ---- skin ----

engine::Color SkinController::GetSkinColor(Data::SkinType type) {
    const SkinSetup* setup = SkinSetup::Instance();
    // Without a catalogue the colour is red and the label below is empty, so callers get a usable
    // value either way.
    return setup != nullptr ? setup->GetSkinPreviewColor(type) : engine::Color::red();
}

std::string SkinController::GetSkinLabel(Data::SkinType type) {
    const SkinSetup* setup = SkinSetup::Instance();
    return setup != nullptr ? setup->GetSkinLabel(type) : std::string();
}

void SkinController::Init() {
    BaseController::Init();
    instance = this;
    // The event reports later changes only, so the saved skin has to be painted once here.
    RefreshSkin();
}

void SkinController::Subscribe() {
    info_ = PlayerData::InfoWrapper();
    if (info_ != nullptr) info_->OnSkinChangedEvent.Add(this, &SkinController::RefreshSkin);
}

void SkinController::UnSubscribe() {
    if (info_ != nullptr && info_ == PlayerData::InfoWrapper()) info_->OnSkinChangedEvent.RemoveAll(this);
    info_ = nullptr;
}

void SkinController::OnDestroyCustom() {
    if (instance == this) instance = nullptr;
}

void SkinController::RefreshSkin() {
    auto* info = PlayerData::InfoWrapper();
    const SkinSetup* setup = SkinSetup::Instance();
    // Without save data or catalogue the surfaces keep the look they have.
    if (info == nullptr || setup == nullptr) return;
    // A tone the catalogue lacks leaves the surfaces bare (white) rather than guessing one.
    const bool known = !setup->GetSkinTexture(info->Skin()).empty();
    skinMaterial.mainTexture = known ? setup->GetSkinTexture(info->Skin()) : std::string();
    skinMaterial.color = known ? setup->GetSkinPreviewColor(info->Skin()) : engine::Color::white();
    // Both sets are painted, so a change of sex needs no repainting. The look is first stored in
    // skinMaterial and then copied to the material of each renderer; surfaces without a renderer
    // are skipped.
    for (SkinSurface* surface : SurfacesOfBothSets<SkinSurface>()) {
        if (auto* r = surface->gameObject()->GetComponent<engine::Renderer>()) {
            r->material().mainTexture = skinMaterial.mainTexture;
            r->material().color = skinMaterial.color;
        }
    }
}

// ---- hair ----

void HairColorController::Init() {
    BaseController::Init();
    PaintSaved();
}

void HairColorController::Subscribe() {
    // The three sources differ: the dressing room passes a colour id that is painted as it comes,
    // the room item makes the saved colour be read again, and the colour item leaves the choice to
    // Refresh.
    DressingRoomController::OnHairColorChangedEvent.Add(this, &HairColorController::Paint);
    UIDressingRoomItem::OnHairColorChangedEvent.Add(this, &HairColorController::PaintSaved);
    HairColorItem::OnHairColorChangedEvent.Add(this, &HairColorController::OnHairColorChangedHandler);
}

void HairColorController::UnSubscribe() {
    DressingRoomController::OnHairColorChangedEvent.RemoveAll(this);
    UIDressingRoomItem::OnHairColorChangedEvent.RemoveAll(this);
    HairColorItem::OnHairColorChangedEvent.RemoveAll(this);
}

// The id is not used because Refresh works out the colour to show by itself.
void HairColorController::OnHairColorChangedHandler(int id) {
    (void)id;
    Refresh();
}

void HairColorController::Refresh() {
    const DressingRoomController* room = DressingRoomController::instance;
    // While the dressing room is open the colour shown there wins over the saved one; painting the
    // saved one would undo the preview.
    if (room != nullptr && room->IsActive()) {
        Paint(DressingRoomController::shownHairColor);
        return;
    }
    PaintSaved();
}

void HairColorController::PaintSaved() {
    auto* progress = PlayerData::ProgressWrapper();
    // Colour 0 stands in when there is no progress data.
    Paint(progress != nullptr ? progress->GetCurrentHairColor() : 0);
}

void HairColorController::Paint(int colorId) {
    const ColorSetup* setup = ColorSetup::Instance();
    // An id without a material leaves the hair as it was. Only the colour is written below, so
    // textures stay untouched.
    if (setup == nullptr || setup->GetMaterial(colorId) == nullptr) return;
    const engine::Color color = setup->GetColor(colorId);
    for (HairSurface* surface : SurfacesOfBothSets<HairSurface>()) {
        if (auto* r = surface->gameObject()->GetComponent<engine::Renderer>()) r->material().color = color;
    }
}

// ---- the female face ----

void FaceChanger::ChangeFace(int id) {
    if (!faceMaterial) return;
    const auto* faces = Data::FemaleFaceSettings::Instance();
    // No settings or an unknown id gives no value, and the texture name is then emptied, so the
    // previous face does not stay on.
    const auto texture = faces != nullptr ? faces->GetFaceTexture(id) : std::nullopt;
    faceMaterial->material().mainTexture = texture.value_or(std::string());
}

// ---- the placeholder drawing ----

namespace {

// The part's picture renderer, looked up when the part is new to its slot.
[[gnu::noinline]] engine::Renderer* FindFacePicture(engine::Ref<engine::Renderer>& picture,
                                                    const FaceGroupController& part) {
    // Stores the result in the slot for later frames. A part without a renderer leaves it null,
    // and the search is repeated at the next call.
    picture = part.gameObject()->GetComponent<engine::Renderer>();
    return picture.get();
}

// "Face/<part>_<emotion>", made when the emotion changes.
[[gnu::noinline]] void NameFacePicture(std::string& wanted, const char* what, int emotion) {
    // The order must follow TypeFaceEmotion, as the value is the index. A missing name would still
    // compile and leave a null pointer at the end. For "eyes" and emotion 1 the result is
    // "Face/eyes_blink".
    static constexpr std::array<const char*, kTypeFaceEmotionCount> kEmotionNames{
        "calm", "blink", "smile", "laugh", "wtf", "angry", "rage", "surprise", "talk", "sleep"};
    wanted = std::string("Face/") + what + "_" + kEmotionNames[static_cast<std::size_t>(emotion)];
}

}  // namespace

// Three times a frame per figure: the frame's own code holds it, the look-ups it seldom needs stay apart.
[[gnu::always_inline]] inline void StreamerFigureView::ShowFacePicture(const FaceGroupController& part,
                                                                       std::size_t slot, const char* what) {
    engine::Ref<engine::Renderer>& picture = facePictures_[slot];
    engine::Renderer* r = picture.get();
    // The part behind a slot can change, so the stored renderer counts only while it sits on the
    // object of the present part.
    if (r == nullptr || r->gameObject() != part.gameObject()) r = FindFacePicture(picture, part);
    const int emotion = static_cast<int>(part.currentEmotion);
    // The range check protects the name table, which is indexed without one.
    if (r == nullptr || emotion < 0 || emotion >= kTypeFaceEmotionCount) return;
    // Most frames the picture is already the one of the part's emotion.
    std::string& wanted = faceTextures_[slot];
    // The text is built only for a new emotion; the empty check covers the first use of a slot,
    // when the stored number proves nothing yet.
    if (faceEmotions_[slot] != emotion || wanted.empty()) {
        NameFacePicture(wanted, what, emotion);
        faceEmotions_[slot] = emotion;
    }
    // Compares with the material itself, so a texture set from elsewhere is corrected, while an
    // unchanged one is not written again.
    if (r->material().mainTexture != wanted) r->material().mainTexture = wanted;
}

void StreamerFigureView::LateUpdate() {
    engine::Animator* animated = animator.get();
    engine::Transform* figure = body.get();
    if (animated == nullptr || figure == nullptr) return;
    engine::Animator& a = *animated;
    const float activity = activity_.Float(a);
    const float click = click_.Float(a);
    // The state's name is an object of the controller activity_ holds: the same object is the same state.
    const std::string& stateName = a.CurrentStateName(0);
    if (&stateName != stateNameOf_) {
        stateNameOf_ = &stateName;
        boringState_ = stateName.starts_with("Boring");
        angryState_ = stateName == "Angry";
    }
    // Needs the boring parameter as well as the state name, so an animator without that parameter
    // never slumps.
    const bool boring = boring_.Has(a) && boringState_;
    const bool angry = angryState_;
    // Leaning towards the desk with activity, a nod per click, slumped while bored, shaking when angry.
    float lean = -8.0f - 18.0f * activity - 10.0f * click;
    // Replaces the sum above instead of adding to it. With activity 0.5 and click 1 the lean is -8
    // - 9 - 10 = -27 degrees; bored, it is 14 whatever the two values are.
    if (boring) lean = 14.0f;
    // Swings up to 6 degrees either way. One pass of the state moves the sine by 40 radians, a
    // little over six full swings, so the speed follows the length of the animation.
    const float shake = angry ? 6.0f * std::sin(a.GetCurrentStateInfo(0).normalizedTime * 40.0f) : 0.0f;
    // Bored, the streamer leans back and turns away from the desk.
    const engine::Vector3 pose{lean, boring ? 35.0f : 0.0f, shake};
    // Writes the rotation on the first frame, when the pose differs from the last one, or when
    // something else has turned the body since.
    if (!hasPose_ || pose != posed_ || figure->localRotation() != posedRotation_) {
        figure->SetLocalEulerAngles(pose);
        posed_ = pose;
        // Read back instead of worked out from the angles, so that the next comparison sees
        // exactly what the transform stores.
        posedRotation_ = figure->localRotation();
        hasPose_ = true;
    }
    // Eyebrows, eyes and mouth are pictures on the face, one per emotion, so every emotion shows. A figure
    // without face parts (the standing one) passes over them here, without a call.
    if (const FaceGroupController* part = eyebrows.get()) ShowFacePicture(*part, 0, "eyebrows");
    // Each part keeps its own slot number. Two parts sharing one would replace each other's
    // renderer and name on every frame.
    if (const FaceGroupController* part = eyes.get()) ShowFacePicture(*part, 1, "eyes");
    if (const FaceGroupController* part = mouth.get()) ShowFacePicture(*part, 2, "mouth");
}
