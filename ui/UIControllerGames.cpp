// The main screen's doors to quests, the slot machine and the clothes roulette.
#include <algorithm>

#include "data/save/PlayerData.h"
#include "data/save/Visual.h"
#include "engine/Debug.h"
#include "progression/BaseQuestData.h"
#include "progression/quests/QuestController.h"
#include "progression/quests/QuestEventHooks.h"
#include "progression/roulette/ClothesRoulette.h"
#include "progression/slots/SlotMachineController.h"
#include "progression/wardrobe/VisualSetup.h"
#include "ui/UIController.h"

#include "services/store/StorePurchases.h"
#include "ui/popups/NewVisualPopup.h"
#include "ui/popups/UIPopupController.h"

namespace {

// Both conditions are needed: some popup must be open, and it must be the current one. A popup of
// this type that is not the current one gives false.
bool IsOpen(PopupType type) {
    return BasePopup::IsOpened() && BasePopup::CurrentPopupType == type;
}

}  // namespace

// Each Add here has its counterpart in UnSubscribeGames, so a new subscription has to be written
// in both places. The queue is emptied first, so a reward left from an earlier subscription is not
// shown on this screen.
void UIController::SubscribeGames() {
    pendingQuestRewards.clear();
    QuestEventHooks::OpenChellangeOfferEvent.Add(this, &UIController::ChellangeOfferRequestHandler);
    QuestController::QuestRemovedEvent.Add(this, &UIController::QuestRemovedHandler);
    SlotMachineController::OnSlotMachinePopupRequestEvent.Add(this, &UIController::SlotMachineRequestHandler);
    SlotMachineController::OnPremiumSpinPopupRequestEvent.Add(this, &UIController::PremiumSpinRequestHandler);
    // NewVisualHandler has two callers: the roulette through this event, and OpenVisualHandler
    // when a new item was given without a spin.
    ClothesRoulette::OnNewVisualSelectedEvent.Add(this, &UIController::NewVisualHandler);
    Data::ParameterClass::Visual::NewVisualEvent.Add(this, &UIController::OpenVisualHandler);
    // This subscription is what empties pendingQuestRewards. Without it a reward put aside by
    // ShowChellangeRewardPopup would stay in the queue.
    PopupActive.Add(this, &UIController::GamesPopupActivityHandler);
    StorePurchases::OnPremiumSpinBoughtEvent.Add(this, &UIController::PremiumSpinGrantedHandler);
}

void UIController::ChellangeOfferRequestHandler(std::shared_ptr<BaseQuestData> questData) {
    (void)OpenChellangeOfferPopup(std::move(questData));
}

void UIController::QuestRemovedHandler(std::shared_ptr<BaseQuestData> questData, bool isComplete) {
    (void)ShowChellangeRewardPopup(std::move(questData), isComplete);
}

void UIController::SlotMachineRequestHandler(bool open) {
    if (open) {
        (void)OpenSlotMachinePopup();
    } else {
        CloseSlotMachinePopup();
    }
}

void UIController::PremiumSpinRequestHandler(bool open, bool hasPremiumVisual) {
    if (open) {
        (void)OpenPremiumSpinPopup(hasPremiumVisual);
    } else {
        UIPopupController::CloseByType(PopupType::PremiumSpinPopup);
    }
}

void UIController::UnSubscribeGames() {
    QuestEventHooks::OpenChellangeOfferEvent.RemoveAll(this);
    QuestController::QuestRemovedEvent.RemoveAll(this);
    SlotMachineController::OnSlotMachinePopupRequestEvent.RemoveAll(this);
    SlotMachineController::OnPremiumSpinPopupRequestEvent.RemoveAll(this);
    ClothesRoulette::OnNewVisualSelectedEvent.RemoveAll(this);
    Data::ParameterClass::Visual::NewVisualEvent.RemoveAll(this);
    PopupActive.Remove(this, &UIController::GamesPopupActivityHandler);
    StorePurchases::OnPremiumSpinBoughtEvent.RemoveAll(this);
    pendingQuestRewards.clear();
}

// ---- quests ----

engine::Component* UIController::OpenQuestListPopup() {
    return UIPopupController::ShowByType(PopupType::QuestListPopup);
}

engine::Component* UIController::OpenChellangeOfferPopup(std::shared_ptr<BaseQuestData> questData) {
    if (!questData) return nullptr;
    BasePopup* popup = UIPopupController::ShowByType(PopupType::ChellangeOffer, {questData});
    // Not shown: the vote stays on and the bubble can be tapped again.
    return popup;
}

// A null result does not mean the reward is lost. A missing or uncompleted quest is dropped, but
// in the other null cases the quest waits in pendingQuestRewards until GamesPopupActivityHandler
// can show it.
engine::Component* UIController::ShowChellangeRewardPopup(std::shared_ptr<BaseQuestData> questData,
                                                          bool isComplete) {
    if (!questData || !isComplete) return nullptr;
    // While a level-up is opening the reward does not compete with it for the screen; it goes
    // straight to the queue.
    if (levelUpOpening_) {
        pendingQuestRewards.push_back(std::move(questData));
        return nullptr;
    }
    if (IsOpen(PopupType::QuestListPopup)) {
        // The quest is queued before the list starts to close, because the end of that close is
        // what makes GamesPopupActivityHandler look in the queue. The close needs no callback of
        // its own for the same reason.
        pendingQuestRewards.push_back(questData);
        CloseQuestListPopup(nullptr);
        return nullptr;
    }
    // The pointer is copied here, not moved, since the next line still needs it when the popup is
    // refused. A moved-from null in the queue could never open, so it would stay at the front and
    // hold back each reward behind it.
    engine::Component* popup = OpenChellangeRewardPopup(questData);
    if (popup == nullptr) pendingQuestRewards.push_back(std::move(questData));
    return popup;
}

// A popup finished closing: a quest reward waiting for the screen is shown now.
void UIController::GamesPopupActivityHandler(int32_t, bool active) {
    // Only a popup going inactive matters, and only when no other counted popup still holds the
    // screen.
    if (active || pendingQuestRewards.empty() || IsCountedPopupOpen()) return;
    auto next = pendingQuestRewards.front();
    // The entry leaves the queue only once its popup has opened, so a refused one keeps its place
    // for the next close. One reward is shown per call: with A and B waiting, the first close
    // shows A, and closing A shows B.
    if (OpenChellangeRewardPopup(next) != nullptr) pendingQuestRewards.erase(pendingQuestRewards.begin());
}

// ---- the slot machine ----

engine::Component* UIController::OpenSlotMachinePopup() {
    BasePopup* popup = UIPopupController::ShowByType(PopupType::SlotMachinePopup);
    if (popup == nullptr) {
        // Refused: the controller must not think the screen is open.
        if (auto* machine = engine::GameObject::FindObjectOfType<SlotMachineController>())
            machine->CloseSlotMachinePopup();
        return nullptr;
    }
    // The opening is counted after the refusal check, so a refused popup does not raise the
    // number. With no statistics loaded the popup still opens, uncounted.
    if (auto* statistics = PlayerData::StatisticWrapper()) statistics->AddSlotMachineOpenSpinCount(1);
    return popup;
}

void UIController::CloseSlotMachinePopup() {
    UIPopupController::CloseByType(PopupType::SlotMachinePopup);
}

// The flag travels to the popup as its only argument. The caller gets null on a refusal, after the
// machine has been told to drop its own record of the offer, as with the slot machine screen.
engine::Component* UIController::OpenPremiumSpinPopup(bool hasPremiumVisual) {
    BasePopup* popup = UIPopupController::ShowByType(PopupType::PremiumSpinPopup, {hasPremiumVisual});
    if (popup == nullptr) {
        if (auto* machine = engine::GameObject::FindObjectOfType<SlotMachineController>())
            machine->CloseSuperSpinPopup();
    }
    return popup;
}

// ---- the clothes roulette ----

engine::Component* UIController::OpenRoulettePopup(Data::VisualType type) {
    return UIPopupController::ShowByType(PopupType::RouletteForVisual, {type});
}

// OnNewVisual decides what the new visual type leads to, and this method only carries it out.
// Nothing leaves the screen as it is; the other two outcomes close the improvements popup first
// and open the next one from its callback.
void UIController::OpenVisualHandler(Data::VisualType type) {
    const NewVisualPopup::Choice choice = NewVisualPopup::OnNewVisual(type);
    switch (choice.outcome) {
        case NewVisualPopup::Outcome::Nothing:
            return;
        case NewVisualPopup::Outcome::Roulette:
            // The callback may run after this screen has been destroyed, so it captures the type
            // by value and looks up instance again instead of holding this.
            UIPopupController::CloseByType(PopupType::AllImprovements, [type] {
                if (instance) (void)instance->OpenRoulettePopup(type);
            });
            return;
        case NewVisualPopup::Outcome::NewItem:
            // The save is written before the popup is asked for, so the item does not depend on
            // the popup being seen. A failed write is logged and the item is still shown.
            if (!PlayerData::Save()) engine::Debug::LogError("UIController: the save could not be written");
            // The id is copied out of choice, which is a local and is gone by the time a delayed
            // callback runs.
            UIPopupController::CloseByType(PopupType::AllImprovements, [type, id = choice.id] {
                if (instance) instance->NewVisualHandler(type, id);
            });
            return;
    }
}

void UIController::NewVisualHandler(Data::VisualType type, int id) {
    UIPopupController::CloseByType(PopupType::RouletteForVisual, [type, id] {
        // The item is the player's already; without its popup the rest of the game still hears of it.
        if (instance == nullptr || instance->OpenNewVisualPopup(type, id) == nullptr)
            NewVisualPopup::NewVisualEvent.Invoke(type, id);
    });
}
