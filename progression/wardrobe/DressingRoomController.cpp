/*
 * Runs a visit to the dressing room as a chain of stages: Off, LeavingChair, Arriving, Dressing,
 * LeavingRoom, Returning and back to Off. A button press starts or ends the visit, and each
 * walking stage moves on when the animation reports the matching transition, or is cut short by a
 * timeout. During the visit, clicks save owned items and merely show the others. Leaving or
 * changing tab writes the remembered item and hair colour back to the save and redraws the figure.
 * A separate timer blends the two animator layers.
 */
#include "progression/wardrobe/DressingRoomController.h"

#include "ui/UIController.h"
#include "ui/popups/NewVisualPopup.h"

#include "core/CameraController.h"
#include "core/CustomeSoundController.h"
#include "core/chat/ChatController.h"
#include "core/InputController.h"
#include "core/character/SexController.h"
#include "data/save/PlayerData.h"
#include "data/save/ProgressDataWrapper.h"
#include "data/save/StatisticDataWrapper.h"
#include "engine/Debug.h"
#include "engine/Time.h"
#include "progression/wardrobe/CharacterVisualSetup.h"
#include "ui/popups/DressingRoomPopup.h"
#include "ui/popups/UIDressingRoomItem.h"

namespace {

PlayerSaveData::ProgressDataWrapper* Progress() {
    return PlayerData::ProgressWrapper();
}

// Without saved progress nothing counts as worn, and by the helper below nothing counts as owned.
int WornId(Data::VisualType type) {
    auto* progress = Progress();
    return progress != nullptr ? progress->Visuals().GetCurrentVisualId(type) : -1;
}

bool Owned(Data::VisualType type, int id) {
    auto* progress = Progress();
    return progress != nullptr && progress->Visuals().IsItemInAvailable(type, id);
}

}  // namespace

CharacterVisualSetup* DressingRoomController::setup() const {
    return SexController::instance != nullptr ? SexController::instance->CharacterVisualSetup() : nullptr;
}

engine::Animator* DressingRoomController::dressingAnimator() const {
    return SexController::instance != nullptr ? SexController::instance->DressAnimator() : nullptr;
}

void DressingRoomController::IsActive(bool value) {
    isActive_ = value;
    // The flag is kept even when there is no room object, because the escape handler depends on
    // it.
    if (room && room->activeSelf() != value) room->SetActive(value);
}

// ---- life cycle ----

void DressingRoomController::Init() {
    // The main screen's dressing-room button lives in another template: it is taken from its controller.
    if (!buttonDressRoom && UIController::instance != nullptr)
        buttonDressRoom = UIController::instance->buttonOpenDressRoom;
    // The room and its extras stand in the location scene.
    if (auto* spot = engine::GameObject::FindObjectOfType<DressingRoomSpot>(); spot != nullptr && !room) {
        // Values that are already set take precedence: the spot is used only when there is no room
        // yet, and its extras only when the list is empty.
        room = spot->room;
        if (dressingRoomSceneObjects.empty()) dressingRoomSceneObjects = spot->sceneObjects;
    }
    BaseController::Init();
    instance = this;
    // Everything starts closed, whatever state the scene or the popup was saved in.
    IsActive(false);
    if (popup) popup->HideFast();
    if (flyingVisualIcon) flyingVisualIcon->Hide();
    auto* progress = Progress();
    shownHairColor = progress != nullptr ? progress->GetCurrentHairColor() : 0;
}

void DressingRoomController::Subscribe() {
    UIDressingRoomItem::OnItemClickEvent.Add(this, &DressingRoomController::OnItemClickHandler);
    InputController::OnEscapeButtonPressedEvent.Add(this,
                                                    &DressingRoomController::OnEscapeButtonPressedHandler);
    DressingRoomTab::OnTabClickEvent.Add(this, &DressingRoomController::OnTabClickHandler);
    UIDressingRoomItem::OnResetColorEvent.Add(this, &DressingRoomController::ResetColor);
    // A lambda has no owner that RemoveAll could match, so the token is kept to remove it later.
    takeToken_ = NewVisualPopup::TakeNewVisualEvent.Add(
        [this](engine::Vector3 startPos, std::string icon) { TakeNewVisualHandler(startPos, icon); });
    camera_ = engine::GameObject::FindObjectOfType<CameraController>();
    // The listener is the camera, not this controller. The pointer is remembered so that
    // UnSubscribe can remove exactly that listener.
    if (camera_ != nullptr) ChangeCameraEvent.Add(camera_, &CameraController::DressingRoomCameraHandler);
}

void DressingRoomController::UnSubscribe() {
    UIDressingRoomItem::OnItemClickEvent.RemoveAll(this);
    InputController::OnEscapeButtonPressedEvent.RemoveAll(this);
    DressingRoomTab::OnTabClickEvent.RemoveAll(this);
    UIDressingRoomItem::OnResetColorEvent.RemoveAll(this);
    // Zero stands for no subscription, which makes a repeated UnSubscribe harmless here.
    if (takeToken_ != 0) NewVisualPopup::TakeNewVisualEvent.Remove(takeToken_);
    takeToken_ = 0;
    // A visit may still be under way at this point, and its transition handler has to go as well.
    ListenTransitions(false);
    if (camera_ != nullptr) ChangeCameraEvent.RemoveAll(camera_);
    camera_ = nullptr;
}

void DressingRoomController::OnDestroyCustom() {
    // A newer controller may already have taken over the instance, and it must not be cleared by
    // the old one.
    if (instance == this) instance = nullptr;
}

void DressingRoomController::CustomeUpdate() {
    // Comes before the early return because the layers also blend during Dressing, when no timeout
    // is running.
    LayerBlendStep();
    // Dressing lasts as long as the player likes, so only the walking stages are timed.
    if (stage_ == Stage::Off || stage_ == Stage::Dressing) return;
    stageTime_ += engine::Time::deltaTime();
    if (stageTime_ < transitionTimeout) return;
    // An animator that never reports the end of its transition must not leave the player stuck in the
    // room with every button ignored: give up and put everything back as a finished visit would.
    engine::Debug::LogWarning("DressingRoomController: no end of the transition after " +
                              std::to_string(transitionTimeout) + " s; back to the chair");
    // In the first two stages the restoring work of StopDressing has not been done yet. In
    // LeavingRoom and Returning it already has, and a second run would send its events again.
    if (stage_ == Stage::LeavingChair || stage_ == Stage::Arriving) StopDressing();
    EnterReturning();
    EnterOff();
}

void DressingRoomController::EnterStage(Stage stage) {
    stage_ = stage;
    // Each stage gets the full timeout for itself, not a share of one for the whole visit.
    stageTime_ = 0.0f;
}

void DressingRoomController::ListenTransitions(bool listen) {
    // Repeated calls with the same value do nothing, so the handler is registered at most once and
    // one report cannot advance two stages.
    if (listen == listening_) return;
    listening_ = listen;
    if (listen) {
        TransitionBehaviour::TransitionFinishedEvent.Add(this,
                                                         &DressingRoomController::TransitionFinishedHandler);
    } else {
        TransitionBehaviour::TransitionFinishedEvent.RemoveAll(this);
    }
}

// ---- buttons ----

void DressingRoomController::OnButtonClick() {
    // isClicked stays set until EnterDressing clears it, and after a close until EnterOff does.
    // Presses during the walks are therefore ignored.
    if (isClicked || stage_ != Stage::Off) return;
    isClicked = true;
    StartDressing();
}

void DressingRoomController::OnCloseClick() {
    if (isClicked || stage_ != Stage::Dressing) return;
    isClicked = true;
    StopDressing();
    DressingRoomPopup::ShowClosingInterstitial();
}

void DressingRoomController::OnEscapeButtonPressedHandler() {
    // isActive_ is already true while the figure walks in, but OnCloseClick accepts the key only
    // in the Dressing stage.
    if (isActive_) OnCloseClick();
}

void DressingRoomController::SetActive(bool active) {
    // Skips the isClicked and stage checks of the button handlers, so the caller has to choose the
    // right moment.
    if (active) {
        StartDressing();
    } else {
        StopDressing();
    }
}

void DressingRoomController::DressRoomUISetActive(bool active) {
    ChatController* chat = ChatController::instance;
    if (active) {
        const auto open = [this] {
            if (!popup) return;
            popup->Show(Data::VisualType::Body);
            popup->ShowAnimation();
        };
        // With a chat, opening the wardrobe is handed over to the call that closes the chat panel.
        // Without one it opens at once.
        if (chat != nullptr) {
            chat->ChatPanelSetActive(false, open);
        } else {
            open();
        }
        return;
    }
    if (popup) {
        popup->Hide(nullptr);
        popup->HideFast();
    }
    if (chat != nullptr) chat->ChatPanelSetActive(true);
}

// ---- the visit ----

void DressingRoomController::StartDressing() {
    EnterStage(Stage::LeavingChair);
    // Stage and listener are in place before the animation is requested, so even an immediate
    // report of its end is caught.
    ListenTransitions(true);
    ShowAnimationEvent.Invoke(DressRoomTransitionType::outChair);
    IsActive(true);
    OnActivateEvent.Invoke(true);
    doSomeChanges = false;
    auto* progress = Progress();
    lastHairColorIndex = progress != nullptr ? progress->GetCurrentHairColor() : 0;
    shownHairColor = lastHairColorIndex;
    // The visit begins on the Body slot, the same one DressRoomUISetActive opens the popup with.
    // The two have to agree, or the remembered item would belong to another tab.
    lastItemType = Data::VisualType::Body;
    lastItemId = WornId(Data::VisualType::Body);
    startItemType = currentPreviewItemType = lastItemType;
    startItemId = currentPreviewItemId = lastItemId;
    isClothesChanged = false;
}

void DressingRoomController::EnterArriving() {
    EnterStage(Stage::Arriving);
    ChangeCameraEvent.Invoke(true);
    DressRoomUISetActive(true);
    for (const auto& go : dressingRoomSceneObjects) {
        if (go) go->SetActive(true);
    }
    // The figure may still show something else from earlier, so it is dressed from the save before
    // the player sees it.
    if (CharacterVisualSetup* figure = setup()) figure->RefreshByData();
    if (engine::Animator* a = dressingAnimator()) {
        // Layer 1 has full weight for the walk in. EnterDressing later blends layer 0 back.
        a->SetLayerWeight(1, 1.0f);
        a->SetLayerWeight(0, 0.0f);
        a->SetBool("isInTransition", true);
    }
    CustomeSoundController::PlayTransitionOutDressRoom();
    CustomeSoundController::PlayTransitionInDressRoom();
}

void DressingRoomController::EnterDressing() {
    EnterStage(Stage::Dressing);
    // Layer 0 fades in from here, and clearing isClicked below is what lets the close button work.
    StartChanging(true);
    isClicked = false;
}

void DressingRoomController::StopDressing() {
    EnterStage(Stage::LeavingRoom);
    StartChanging(false);
    // The wardrobe slides away while the streamer walks back.
    if (popup) popup->HideAnimation();
    if (engine::Animator* a = dressingAnimator()) a->SetBool("isInTransition", false);
    CustomeSoundController::PlayTransitionOutDressRoom();
    // Must precede the two checks below, since this call can set isClothesChanged.
    ResetPreviewItem();
    if (currentPreviewItemId != lastItemId) OnWardrobeCancelledEvent.Invoke();
    if (isClothesChanged) OnWardrobeApprovedEvent.Invoke();
}

void DressingRoomController::EnterReturning() {
    EnterStage(Stage::Returning);
    // Listeners that redraw from the save rely on StopDressing having run before this.
    OnActivateEvent.Invoke(false);
    IsActive(false);
    DressRoomUISetActive(false);
    for (const auto& go : dressingRoomSceneObjects) {
        if (go) go->SetActive(false);
    }
    ChangeCameraEvent.Invoke(false);
    CustomeSoundController::PlayTransitionInChair();
    // One visit adds one to the statistic however many items were clicked. Clearing the flag keeps
    // a timeout during Returning, which enters this stage again, from counting twice.
    if (doSomeChanges) {
        if (auto* stats = PlayerData::StatisticWrapper()) stats->AddVisualChangesCount(1);
        doSomeChanges = false;
    }
    ShowAnimationEvent.Invoke(DressRoomTransitionType::inChair);
}

void DressingRoomController::EnterOff() {
    EnterStage(Stage::Off);
    // Reports that arrive after this, for instance from an animation that a timeout cut short, no
    // longer reach the controller.
    ListenTransitions(false);
    isClicked = false;
}

void DressingRoomController::TransitionFinishedHandler(DressRoomTransitionType type) {
    // Both the report and the stage must match, so late or repeated reports are dropped: a second
    // outChair during Arriving fits no branch.
    if (type == DressRoomTransitionType::outChair && stage_ == Stage::LeavingChair) {
        EnterArriving();
    } else if (type == DressRoomTransitionType::inStanding && stage_ == Stage::Arriving) {
        EnterDressing();
    } else if (type == DressRoomTransitionType::outStanding && stage_ == Stage::LeavingRoom) {
        EnterReturning();
    } else if (type == DressRoomTransitionType::inChair && stage_ == Stage::Returning) {
        EnterOff();
    }
}

// ---- trying on and wearing ----

void DressingRoomController::OnItemClickHandler(Data::VisualType type, int id, bool force) {
    CharacterVisualSetup* figure = setup();
    const bool owned = Owned(type, id);
    // Being worn is not enough to ignore a click, because a preview may cover the item. With 3
    // worn and 7 tried on, ShownId is 7, so clicking 3 goes through and puts it back on.
    if (!force && owned && id == WornId(type) && (figure == nullptr || figure->ShownId(type) == id)) return;
    if (!force && !owned && figure != nullptr && figure->ShownId(type) == id) return;
    // A forced click is saved even if the item is not owned.
    if (owned || force) {
        if (auto* progress = Progress()) progress->Visuals().SetCurrentVisualId(type, id);
        if (figure != nullptr) figure->RefreshByData();
    } else if (figure != nullptr) {
        // Only shown: the save keeps what the player wears.
        (void)figure->ShowItem(type, id);
    }
    StartRoutine(VisualChangedPulse());
    doSomeChanges = true;
    CustomeSoundController::PlayChangeVisualInDressRoom();
}

engine::Routine DressingRoomController::VisualChangedPulse() {
    if (engine::Animator* a = dressingAnimator()) a->SetBool("isVisualChanged", true);
    // The flag is raised for one physics step only, so the animator gets a short pulse and not a
    // lasting state. The animator is fetched again afterwards because the figure may have gone
    // during the wait.
    co_await engine::WaitForFixedUpdate();
    if (engine::Animator* a = dressingAnimator()) a->SetBool("isVisualChanged", false);
}

void DressingRoomController::ShowHairColor(int id, bool owned) {
    // Only an owned colour is saved and becomes the one ResetColor returns to. If 2 is owned and 5
    // is then tried, 5 is shown, the save keeps 2 and a reset goes back to 2.
    if (owned) {
        if (auto* progress = Progress()) progress->SetHairColor(id);
        lastHairColorIndex = id;
    }
    shownHairColor = id;
    OnHairColorChangedEvent.Invoke(id);
}

void DressingRoomController::ResetColor() {
    if (auto* progress = Progress()) progress->SetHairColor(lastHairColorIndex);
    shownHairColor = lastHairColorIndex;
    // Sent even if the colour did not change, so listeners get the current value on each reset.
    OnHairColorChangedEvent.Invoke(lastHairColorIndex);
}

void DressingRoomController::ResetPreviewItem() {
    ResetColor();
    // The owned choice goes back on, on the figure and (already) in the save.
    if (auto* progress = Progress()) progress->Visuals().SetCurrentVisualId(lastItemType, lastItemId);
    // Has to follow the write to the save, because it redraws each slot from there. That also
    // takes off items that were only tried on.
    if (CharacterVisualSetup* figure = setup()) figure->RefreshByData();
    if (startItemId != lastItemId) {
        isClothesChanged = true;
        OnWardrobeChosenEvent.Invoke();
    }
}

void DressingRoomController::OnTabClickHandler(Data::VisualType type) {
    // Runs while lastItemType still names the old tab. After the assignments below it would
    // restore the new slot instead.
    ResetPreviewItem();
    lastItemType = type;
    lastItemId = WornId(type);
    startItemType = currentPreviewItemType = type;
    startItemId = currentPreviewItemId = lastItemId;
}

void DressingRoomController::TakeNewVisualHandler(engine::Vector3 startPos, const std::string& icon) {
    if (!buttonDressRoom && UIController::instance != nullptr)
        buttonDressRoom = UIController::instance->buttonOpenDressRoom;
    // The icon needs both ends of its flight, so nothing is shown if the button could not be found
    // here or in Init.
    if (flyingVisualIcon && buttonDressRoom)
        flyingVisualIcon->Show(startPos, buttonDressRoom->transform()->position(), icon);
}

// ---- the dressing figure's layers ----

void DressingRoomController::StartChanging(bool bringBaseIn) {
    isChanging = true;
    baseLayeractivate = bringBaseIn;
    // The blend always restarts from its beginning: layer 0 starts from weight 0 when it is
    // brought in and from 1 when it is taken out.
    timeElapsed = 0.0f;
}

void DressingRoomController::LayerBlendStep() {
    if (!isChanging) return;
    // The step after the time has run out clears isChanging, and the weight then becomes exactly 1
    // or 0 without using t.
    if (timeElapsed < lerpDuration) {
        timeElapsed += engine::Time::deltaTime();
    } else {
        isChanging = false;
        timeElapsed = lerpDuration;
    }
    // The last frame can overshoot, so t is capped. With a duration of 0.5, 0.2 seconds give 0.4,
    // hence weights 0.4 and 0.6 when layer 0 comes in, while 0.6 seconds would give 1.2 and is cut
    // to 1.
    const float t = std::min(timeElapsed / lerpDuration, 1.0f);
    const float w = isChanging ? (baseLayeractivate ? t : 1.0f - t) : (baseLayeractivate ? 1.0f : 0.0f);
    if (w == baseLayerWeight) return;
    baseLayerWeight = w;
    if (engine::Animator* a = dressingAnimator()) {
        // The two weights add up to 1, so one layer fades out exactly as the other fades in.
        a->SetLayerWeight(0, w);
        a->SetLayerWeight(1, 1.0f - w);
    }
}
