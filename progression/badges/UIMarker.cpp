/*
 * Lights and pulses a badge while there is something to buy, see or claim, with markerType
 * choosing the question asked. Start waits for the player data if need be, then Init hooks the
 * events and makes a first check. Most kinds are checked again on the metronome's event through
 * CheckMarker, while the dressing room badge follows its own four events through
 * CheckDressingRoom. Both end in MarkerSetActive, which acts only on a change of isActive.
 * Unsubscribe undoes the hooks when a scene preload is announced.
 */
#include "progression/badges/UIMarker.h"

#include "core/FlyingVisualIcon.h"
#include "core/MainController.h"
#include "core/Metronome.h"
#include "data/config/RemoteConfig.h"
#include "data/save/PlayerData.h"
#include "data/save/Visual.h"
#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/Tween.h"
#include "progression/locations/LocationList.h"
#include "progression/slots/SlotMachineRewards.h"
#include "progression/upgrades/UpgradeRows.h"
#include "ui/popups/StorePopup.h"

namespace {
// The loops below cast 0 to 7 to the enum types, so a type numbered 8 or higher would not be
// looked at until these counts grow.
constexpr int kEquipmentTypes = 8;
constexpr int kVisualTypes = 8;
}  // namespace

void UIMarker::Start() {
    // Taken before the first check, so the level the player arrives with does not count as a rise
    // in CheckLocations.
    if (auto* progress = PlayerData::ProgressWrapper()) currentLevelOld = progress->Level();
    if (PlayerData::IsInited()) {
        Init();
        return;
    }
    PlayerData::OnPlayerDataInitedEvent.Add(this, &UIMarker::Init);
    onDataInitedSubscribed = true;
    engine::Debug::LogWarning("onDataInitedSubscribed is true");
}

void UIMarker::Init() {
    // A repeated Init resets and rechecks the badge without adding its handlers a second time.
    if (!subscribed_) {
        MainController::PreloadSceneEvent.Add(this, &UIMarker::Unsubscribe);
        if (markerType == PopupType::DressingRoom) {
            // New clothes light the badge when they reach the button (the flying icon lands), when an
            // item is looked at, or when the slot machine or the beginner pack gives one: not on a tick,
            // which would light it before the icon arrives.
            dressingTokens_ = {
                FlyingVisualIcon::OnVisualUpdatedEvent.Add([this] { CheckDressingRoom(); }),
                Data::ParameterClass::Visual::OnItemViewedEvent.Add([this] { CheckDressingRoom(); }),
                SlotMachineRewards::OnBonusVisualOpenedEvent.Add([this] { CheckDressingRoom(); }),
                StorePurchaseConfirmPopup::OnBeginnerPackOpenedEvent.Add([this] { CheckDressingRoom(); })};
        } else {
            Metronome::CustomTactPassedEvent.Add(this, &UIMarker::CheckMarker);
        }
        subscribed_ = true;
    }
    // The icon and extras are switched off directly: MarkerSetActive would return early when
    // isActive is already false, leaving visible whatever the scene had left on.
    if (markerIcon) markerIcon->gameObject()->SetActive(false);
    for (auto& e : extra)
        if (e) e->SetActive(false);
    isActive = false;
    if (markerType == PopupType::DressingRoom) {
        CheckDressingRoom();
    } else {
        CheckMarker();
    }
    if (onDataInitedSubscribed) {
        PlayerData::OnPlayerDataInitedEvent.Remove(this, &UIMarker::Init);
        onDataInitedSubscribed = false;
    }
}

void UIMarker::Unsubscribe() {
    // Covers a badge that is still waiting for the player data and so has never reached Init's
    // subscriptions.
    if (onDataInitedSubscribed) PlayerData::OnPlayerDataInitedEvent.Remove(this, &UIMarker::Init);
    onDataInitedSubscribed = false;
    if (!subscribed_) return;
    MainController::PreloadSceneEvent.Remove(this, &UIMarker::Unsubscribe);
    Metronome::CustomTactPassedEvent.Remove(this, &UIMarker::CheckMarker);
    // A zero first token means the dressing room handlers were not added. Each index must match
    // the order of the list in Init, since a token belongs to the event that issued it.
    if (dressingTokens_[0] != 0) {
        FlyingVisualIcon::OnVisualUpdatedEvent.Remove(dressingTokens_[0]);
        Data::ParameterClass::Visual::OnItemViewedEvent.Remove(dressingTokens_[1]);
        SlotMachineRewards::OnBonusVisualOpenedEvent.Remove(dressingTokens_[2]);
        StorePurchaseConfirmPopup::OnBeginnerPackOpenedEvent.Remove(dressingTokens_[3]);
        dressingTokens_ = {};
    }
    subscribed_ = false;
}

bool UIMarker::CanBuyAnyEquipment() {
    auto* progress = PlayerData::ProgressWrapper();
    if (!progress) return false;
    for (int t = 0; t < kEquipmentTypes; ++t)
        if (progress->Equipments().CanBuyEquipment(static_cast<Data::EquipmentType>(t))) return true;
    return false;
}

bool UIMarker::CanBuyAnyVisual() {
    auto* progress = PlayerData::ProgressWrapper();
    if (!progress) return false;
    for (int t = 0; t < kVisualTypes; ++t)
        if (progress->Visuals().CanBuyVisual(static_cast<Data::VisualType>(t))) return true;
    return false;
}

bool UIMarker::CanBuyAnyImprovement() {
    auto* progress = PlayerData::ProgressWrapper();
    if (!progress) return false;
    const int location = progress->Location();
    for (int t = 0; t < Data::ImprovementsTypeCount; ++t) {
        const auto type = static_cast<Data::ImprovementsType>(t);
        // Only improvements of the location the player is in count; an affordable one elsewhere
        // does not light the badge.
        if (UpgradeCatalogue::ImprovementLocation(type) == location &&
            progress->Improvements().CanBuyImprovement(type))
            return true;
    }
    return false;
}

std::optional<int> UIMarker::ReachedNewLocation() {
    // The garage is where every game starts, so it is never news.
    for (int i = 1; i < Data::LocationTypeCount; ++i)
        if (LocationList::IsOpened(i) && !MainController::IsLocationUsed(i)) return i;
    return std::nullopt;
}

void UIMarker::CheckLocations(int level) {
    // Lit and no new level: whatever the locations say, there is nothing to switch or to announce.
    if (isActive && level == currentLevelOld) return;
    if (ReachedNewLocation()) {
        MarkerSetActive(true);
        // Going from level 4 to 5 with an unvisited location open announces it once, and the next
        // check at level 5 returns early above. Reaching level 6 announces again if a location is
        // still unvisited. If the level has not risen since Start, the badge lights without an
        // announcement.
        if (currentLevelOld < level) OnLocationAchievedEvent.Invoke();
    }
    // Only ever switched on here: entering the location reloads the scene, and the badge with it.
    currentLevelOld = level;
}

void UIMarker::CheckMarker() {
    // A badge hidden in the hierarchy keeps its last state and is brought up to date by the first
    // check after it is shown.
    if (!gameObject()->activeInHierarchy()) return;
    auto* progress = PlayerData::ProgressWrapper();
    if (!progress) return;
    switch (markerType) {
        case PopupType::equipment:
            MarkerSetActive(CanBuyAnyEquipment());
            break;
        case PopupType::improvements:
            MarkerSetActive(CanBuyAnyImprovement());
            break;
        case PopupType::AllImprovements:
            MarkerSetActive(CanBuyAnyEquipment() || CanBuyAnyVisual() || CanBuyAnyImprovement());
            break;
        case PopupType::locations:
            CheckLocations(progress->Level());
            break;
        case PopupType::visual:
            MarkerSetActive(CanBuyAnyVisual());
            break;
        case PopupType::IncreasePrestigePopup:
            MarkerSetActive(progress->Prestige().IsPrestigeIncreaseAvailable());
            break;
        // A nonzero mode asks for spin currency, and missing resources then count as none; mode 0
        // asks for a free spin instead.
        case PopupType::SlotMachinePopup: {
            const int mode = RemoteConfig::RemoteConfig::GetRouletteSpinType();
            const auto* resources = PlayerData::ResourcesWrapper();
            MarkerSetActive(mode != 0 ? resources && resources->SpinCurrency() > 0
                                      : progress->IsFreeSpinAvailable());
            break;
        }
        default:
            break;
    }
}

void UIMarker::CheckDressingRoom() {
    auto* progress = PlayerData::ProgressWrapper();
    bool any = false;
    // Stops at the first type with an unviewed item. Without progress the loop does not run and
    // the badge goes dark, whereas CheckMarker leaves its badge unchanged in that case.
    for (int t = 0; progress && t < kVisualTypes && !any; ++t)
        any = progress->Visuals().HasNotViewedItems(static_cast<Data::VisualType>(t));
    MarkerSetActive(any);
}

void UIMarker::MarkerSetActive(bool active) {
    // Checks repeat often with the same answer; without this return each one would restart the
    // pulse.
    if (active == isActive) return;
    if (markerIcon) markerIcon->gameObject()->SetActive(active);
    for (auto& e : extra)
        if (e) e->SetActive(active);
    if (scalingObject) {
        // The pulse loops without end, so it has to be killed before the scale is reset, or it
        // would go on overwriting it.
        engine::Tweens::Kill(scalingObject.get());
        if (active) {
            engine::Tweens::Scale(*scalingObject, 1.1f, 1.0f).SetLoops(-1, engine::LoopType::Yoyo);
        } else {
            scalingObject->SetLocalScale(engine::Vector3::one());
        }
    }
    isActive = active;
}
