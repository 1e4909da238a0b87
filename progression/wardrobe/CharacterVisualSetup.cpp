/*
 * Dresses a character by keeping one object per catalogue item under each slot's anchor and
 * switching on the one whose id is wanted. The objects are built once, on waking or on the first
 * call that needs them, as tinted meshes for a scene figure or as pictures for a figure in the
 * interface. A female face can go through FaceChanger instead, which bypasses the item objects.
 * The installer at the end connects such a figure to the game: it redraws from the save when the
 * dressing room closes and shows a new item after a delay, with effect, sound and reaction.
 */
#include "progression/wardrobe/CharacterVisualSetup.h"

#include <array>
#include <memory>

#include "core/CustomeSoundController.h"
#include "core/MainController.h"
#include "core/character/CharacterController.h"
#include "core/character/SexController.h"
#include "data/catalogues/SpecVisualGroupLabels.h"
#include "data/save/PlayerData.h"
#include "data/save/ProgressDataWrapper.h"
#include "engine/Camera.h"
#include "engine/Renderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "progression/wardrobe/DressingRoomController.h"
#include "progression/wardrobe/VisualSetup.h"

namespace {

// Maps a world position to a 360 by 640 canvas whose origin is its centre: viewport (0.5, 0.5)
// gives (0, 0) and (0.75, 1) gives (90, 320). The parent's position is preferred because items
// built here hang under their slot's anchor. Without a main camera the result is zero.
engine::Vector3 CanvasPosition(const engine::GameObject& item) {
    const engine::Transform* parent = item.transform()->parent();
    const engine::Vector3 world = parent != nullptr ? parent->position() : item.transform()->position();
    const engine::Camera* camera = engine::Camera::main();
    if (camera == nullptr) return engine::Vector3::zero();
    const engine::Vector3 v = camera->WorldToViewportPoint(world);
    return {v.x * 360.0f - 180.0f, v.y * 640.0f - 320.0f, 0.0f};
}

}  // namespace

// Each item of a slot wears its own colour, so a change of clothes shows at a glance.
engine::Color VisualItemColor(int id) {
    static constexpr std::array<engine::Color, 12> kPalette{{
        {0.30f, 0.66f, 0.96f, 1},
        {0.30f, 0.85f, 0.39f, 1},
        {1.00f, 0.62f, 0.11f, 1},
        {0.65f, 0.42f, 1.00f, 1},
        {1.00f, 0.35f, 0.43f, 1},
        {1.00f, 0.82f, 0.29f, 1},
        {0.30f, 0.85f, 1.00f, 1},
        {0.90f, 0.90f, 0.95f, 1},
        {0.20f, 0.20f, 0.25f, 1},
        {0.72f, 0.20f, 0.55f, 1},
        {0.45f, 0.30f, 0.18f, 1},
        {0.10f, 0.55f, 0.45f, 1},
    }};
    // The two specials are gold and violet, a pack's items wear the pack's colour: as their pictures do.
    if (id == 200) return {1.00f, 0.82f, 0.29f, 1};
    if (id == 201) return {0.65f, 0.42f, 1.00f, 1};
    // When the labels are not available a pack id falls through to the palette: 101 % 12 is 5, the
    // sixth colour.
    if (id >= 101 && id <= 109) {
        if (const auto* labels = Data::SpecVisualGroupLabels::Instance())
            return labels->GetPackColor(static_cast<Data::SpecVisualGroupType>(id));
    }
    const int n = static_cast<int>(kPalette.size());
    // The second modulo keeps the index in range for negative ids, since % keeps the sign in C++:
    // -1 gives -1, then 11, the last colour. Ids twelve apart share a colour.
    return kPalette[static_cast<std::size_t>(((id % n) + n) % n)];
}

// ---- the figure ----

void CharacterVisualSetup::Awake() {
    BuildFromCatalogue();
}

void CharacterVisualSetup::BuildFromCatalogue() {
    // The public operations that dress the figure call this too, so they work even before Awake
    // has run. The flag is set ahead of the catalogue lookup, so the build is attempted once per
    // figure.
    if (built_) return;
    built_ = true;
    const VisualSetup* catalogue = VisualSetup::ForSex(sexType);
    if (catalogue == nullptr) return;
    for (VisualOnCharacter& entry : VisualData) {
        // A slot that already lists its items keeps them, and one without an anchor has nothing to
        // copy or to hang items under.
        if (!entry.item.empty() || !entry.anchor) continue;
        engine::GameObject& anchor = *entry.anchor;
        // An Image on the anchor marks a figure drawn in the interface, so its items become
        // pictures instead of meshes.
        if (const auto* picture = anchor.GetComponent<engine::ui::Image>()) {
            BuildPictures(entry, *catalogue, picture->preserveAspect);
            continue;
        }
        const auto* shape = anchor.GetComponent<engine::Renderer>();
        const bool hair = shape != nullptr && anchor.GetComponent<HairSurface>() != nullptr;
        const std::vector<VisualItemProperties>& items = catalogue->GetVisualItemPropertiesList(entry.type);
        entry.item.reserve(items.size());
        for (const VisualItemProperties& props : items) {
            // Every item starts switched off (glasses of id -1 are no glasses: an object with nothing to
            // draw), so it is made off and nothing on it wakes until the figure wears it.
            engine::GameObject* go =
                engine::GameObject::Create(anchor.name() + "_" + std::to_string(props.id), anchor.transform(),
                                           std::make_unique<engine::Transform>(), false);
            // An item with a negative id, or one under an anchor without a Renderer, stays an
            // empty object. It is still listed below, so choosing its id switches the slot's other
            // items off.
            if (shape != nullptr && props.id >= 0) {
                auto* r = go->AddComponent<engine::Renderer>();
                r->mesh = shape->mesh;
                // One above the anchor, so the item draws over the placeholder shape it copies.
                r->sortingOrder = shape->sortingOrder + 1;
                engine::Material& material = r->material();
                material.name = go->name();
                material.color = VisualItemColor(props.id);
                // Hair takes the hair colour; its styles differ by height instead.
                if (hair) {
                    go->AddComponent<HairSurface>();
                    // The height follows id % 5: style 0 keeps 1.0, style 2 gets 2.2 and style 4
                    // gets 3.4. Style 5 is as tall as style 0 again.
                    go->transform()->SetLocalScale(
                        {1.0f, 1.0f + 0.6f * static_cast<float>(props.id % 5), 1.0f});
                } else if (entry.type != Data::VisualType::Face && !props.icon.empty()) {
                    // The item's own picture drawn on the front of its slot, so its shape and pattern show.
                    engine::GameObject* print = engine::GameObject::Create("Print", go->transform());
                    print->transform()->SetLocalPosition({0.0f, 0.0f, 0.55f});
                    auto* card = print->AddComponent<engine::Renderer>();
                    // Both values lie above the item's own order of +1, and glasses go higher so
                    // that they stay over the prints of other slots whose anchors have a similar
                    // order.
                    card->sortingOrder =
                        shape->sortingOrder + (entry.type == Data::VisualType::Glass ? 5 : 2);
                    card->material().name = props.icon;
                    card->material().mainTexture = props.icon;
                }
            }
            entry.item.push_back({props.id, engine::Ref<engine::GameObject>(go)});
        }
    }
}

// A figure drawn in the interface wears each item as its picture, laid over the slot's place on the figure.
void CharacterVisualSetup::BuildPictures(VisualOnCharacter& entry, const VisualSetup& catalogue,
                                         bool preserveAspect) {
    engine::GameObject& anchor = *entry.anchor;
    const std::vector<VisualItemProperties>& items = catalogue.GetVisualItemPropertiesList(entry.type);
    entry.item.reserve(items.size());
    for (const VisualItemProperties& props : items) {
        // Made switched off, as every item starts.
        auto rect = std::make_unique<engine::ui::RectTransform>();
        // The reference is taken before the pointer is moved into the new object. Moving a
        // unique_ptr does not move what it points to, so the reference still reaches the transform
        // that the object now owns.
        engine::ui::RectTransform& placed = *rect;
        engine::GameObject* go = engine::GameObject::Create(anchor.name() + "_" + std::to_string(props.id),
                                                            anchor.transform(), std::move(rect), false);
        // Anchors at opposite corners with no size delta stretch the item over the anchor's whole
        // rectangle, so it follows any change of the anchor's size.
        placed.SetAnchorMin({0, 0});
        placed.SetAnchorMax({1, 1});
        placed.SetSizeDelta({0, 0});
        // An item without a picture is left as an empty object that can still be chosen by its id.
        if (props.id >= 0 && !props.icon.empty()) {
            auto* picture = go->AddComponent<engine::ui::Image>();
            picture->sprite = props.icon;
            picture->preserveAspect = preserveAspect;
            // The clothes lie over the figure, and as raycast targets they would catch touches
            // meant for the interface beneath.
            picture->raycastTarget = false;
        }
        entry.item.push_back({props.id, engine::Ref<engine::GameObject>(go)});
    }
}

FaceChanger* CharacterVisualSetup::faceChanger() const {
    return gameObject()->GetComponent<FaceChanger>();
}

// Null tells the caller to use the slot's item objects. That is the answer for male figures, for
// other slots, and for a female figure without a FaceChanger component.
FaceChanger* CharacterVisualSetup::FemaleFace(Data::VisualType type) const {
    return sexType == Data::SexType::Female && type == Data::VisualType::Face ? faceChanger() : nullptr;
}

// Leaves on just the items whose id matches, so an id that the slot lacks switches all of them
// off. The position is written only on a match, which lets the caller's default stand otherwise.
void CharacterVisualSetup::Switch(VisualOnCharacter& entry, int id, engine::Vector3* position) {
    for (ItemOnCharacter& item : entry.item) {
        if (!item.objectOnScene) continue;
        const bool on = item.id == id;
        // Objects already in the wanted state are left alone, so choosing the same item again does
        // not toggle anything.
        if (item.objectOnScene->activeSelf() != on) item.objectOnScene->SetActive(on);
        if (on && position != nullptr) *position = CanvasPosition(*item.objectOnScene);
    }
}

engine::Vector3 CharacterVisualSetup::ShowItem(Data::VisualType type, int id) {
    BuildFromCatalogue();
    engine::Vector3 position = engine::Vector3::zero();
    // Several entries may share a slot type, and each is switched. The position returned is that
    // of the last match, and a face changed through FaceChanger leaves it at zero.
    for (VisualOnCharacter& entry : VisualData) {
        if (entry.type != type) continue;
        if (FaceChanger* face = FemaleFace(type)) {
            face->ChangeFace(id);
            continue;
        }
        Switch(entry, id, &position);
    }
    return position;
}

// Reads the state of the objects, not the save, so it also reports an item that is merely being
// tried on. A face handled by FaceChanger is not seen here, because its item objects are not
// switched.
int CharacterVisualSetup::ShownId(Data::VisualType type) const {
    for (const VisualOnCharacter& entry : VisualData) {
        if (entry.type != type) continue;
        for (const ItemOnCharacter& item : entry.item) {
            if (item.objectOnScene && item.objectOnScene->activeSelf()) return item.id;
        }
        return -1;
    }
    return -1;
}

void CharacterVisualSetup::RefreshByData() {
    BuildFromCatalogue();
    auto* progress = PlayerData::ProgressWrapper();
    for (VisualOnCharacter& entry : VisualData) {
        // Without saved progress the id is -1, which shows a slot's "nothing" item if it has one
        // and otherwise clears the slot.
        const int worn = progress != nullptr ? progress->Visuals().GetCurrentVisualId(entry.type) : -1;
        if (FaceChanger* face = FemaleFace(entry.type)) {
            face->ChangeFace(worn);
            continue;
        }
        Switch(entry, worn, nullptr);
    }
}

// Puts item 0 on in each slot, whatever the save says, except that a face drawn by FaceChanger
// keeps the saved choice. The save itself is not changed.
void CharacterVisualSetup::ShowClean() {
    BuildFromCatalogue();
    auto* progress = PlayerData::ProgressWrapper();
    for (VisualOnCharacter& entry : VisualData) {
        if (FaceChanger* face = FemaleFace(entry.type)) {
            const int worn = progress != nullptr ? progress->Visuals().GetCurrentVisualId(entry.type) : -1;
            face->ChangeFace(worn);
            continue;
        }
        Switch(entry, 0, nullptr);
    }
}

void CharacterVisualSetup::ShowItemWithDelay(Data::VisualType type, int id, float delay) {
    StartRoutine(DelayedShow(type, id, delay));
}

// The arguments are taken by value because the routine outlives the call that starts it.
engine::Routine CharacterVisualSetup::DelayedShow(Data::VisualType type, int id, float delay) {
    co_await engine::WaitForSeconds(delay);
    (void)ShowItem(type, id);
}

// ---- the installer ----

void VisualCharacterSceneSetup::Refresh() {
    if (setup) setup->RefreshByData();
}

void VisualCharacterSceneSetup::Activate() {
    // The flag keeps a second Activate from adding the handlers twice. It also lets Destroy and
    // OnDestroy both end in Deactivate, where the later call does nothing.
    if (isSubscribed) return;
    isSubscribed = true;
    DressingRoomController::OnActivateEvent.Add(this,
                                                &VisualCharacterSceneSetup::DressingRoomActivateHandler);
    MainController::PreloadSceneEvent.Add(this, &VisualCharacterSceneSetup::Destroy);
}

void VisualCharacterSceneSetup::Deactivate() {
    if (!isSubscribed) return;
    isSubscribed = false;
    DressingRoomController::OnActivateEvent.RemoveAll(this);
    MainController::PreloadSceneEvent.RemoveAll(this);
}

void VisualCharacterSceneSetup::DressingRoomActivateHandler(bool active) {
    // Only leaving the room matters here. DressingRoomController sends false after it has written
    // its restored choice to the save, so this figure reads the settled clothes.
    if (!active) Refresh();
}

void VisualCharacterSceneSetup::NewVisualHandler(Data::VisualType type, int id) {
    StartRoutine(DelayedInstall(type, id));
}

engine::Routine VisualCharacterSceneSetup::DelayedInstall(Data::VisualType type, int id) {
    co_await engine::WaitForSeconds(delay);
    InstallOnScene(type, id);
}

void VisualCharacterSceneSetup::InstallOnScene(Data::VisualType type, int id) {
    if (!setup) return;
    // The item is shown first because that call yields the place for the effect, and the effect's
    // parent is moved there before the particles start.
    const engine::Vector3 at = setup->ShowItem(type, id);
    if (effectUIParent) effectUIParent->SetLocalPosition(at);
    if (effect) effect->Play();
    CustomeSoundController::PlayNewDevice();
    // The slot's numeric value is passed on as the reaction number, so renumbering VisualType
    // would change which reaction is requested.
    if (characterController) characterController->SetImageReaction(static_cast<int>(type));
}
