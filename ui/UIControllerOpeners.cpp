// The main screen's named openers that the rest of the game calls instead of popup type numbers, the
// community invitation and the blocking no-connection watch.
#include <any>
#include <string>

#include "core/MainController.h"
#include "core/chat/ChatMessageContainer.h"
#include "data/config/Constants.h"
#include "data/config/Keys.h"
#include "data/config/RemoteConfig.h"
#include "data/save/PlayerData.h"
#include "data/save/ProgressDataWrapper.h"
#include "engine/Preferences.h"
#include "engine/WebRequest.h"
#include "services/SystemPopupsWatch.h"
#include "ui/UIController.h"
#include "ui/popups/UIPopupController.h"

namespace {

// The key is borrowed from SystemPopupsWatch, so both places read and write the same flag. A
// separate copy of the text could drift and bring the invitation up twice.
constexpr const char* kDiscordShownKey = SystemPopupsWatch::kDiscordShownKey;
// Locations count from zero, so 1 is the second room. CheckDiscordPopup compares for equality: a
// player in location 0 or 2 gets no invitation from it.
constexpr int kDiscordLocation = 1;
constexpr float kConnectionCheckPeriod = 30.0f;

}  // namespace

engine::Component* UIController::OpenNewRankPopup() {
    return UIPopupController::ShowByType(PopupType::newRank);
}

// The plain number is turned back into the enum before it enters the argument list, so the popup
// receives an EquipmentType and a level, not two ints.
engine::Component* UIController::OpenNewEquipmentPopup(int32_t eqType, int eqLevel) {
    return UIPopupController::ShowByType(PopupType::NewEquipment,
                                         {static_cast<Data::EquipmentType>(eqType), eqLevel});
}

engine::Component* UIController::OpenNewVisualPopup(Data::VisualType type, int id) {
    return UIPopupController::ShowByType(PopupType::NewVisual, {type, id});
}

engine::Component* UIController::OpenConferenceQuestionPopup() {
    return UIPopupController::ShowByType(PopupType::ConferenceQuestion);
}

engine::Component* UIController::OpenConferenceQuestionReactionPopup() {
    return UIPopupController::ShowByType(PopupType::ConferenceQuestionReaction);
}

void UIController::CloseQuestListPopup(std::function<void()> onComplete) {
    UIPopupController::CloseByType(PopupType::QuestListPopup, std::move(onComplete));
}

engine::Component* UIController::OpenChellangeRewardPopup(std::shared_ptr<BaseQuestData> questData) {
    if (!questData) return nullptr;
    return UIPopupController::ShowByType(PopupType::ChellangeReward, {std::move(questData)});
}

engine::Component* UIController::OpenPackOfferPopup(const std::string& packName) {
    return UIPopupController::ShowByType(PopupType::PackOfferPopup, {std::any(packName)});
}

// Opens the same popup type as the overload above, which passes one pack name; this one passes a
// visual type and an id.
engine::Component* UIController::OpenPackOfferPopup(Data::VisualType type, int id) {
    return UIPopupController::ShowByType(PopupType::PackOfferPopup, {type, id});
}

// Closes the given popup, if there is one, then opens the cash store, and runs afterStore when the
// screen is free again. The store opens from the Hide callback, so the two popups do not overlap.
void UIController::CloseAndOpenCashStore(BasePopup* popup, std::function<void()> afterStore) {
    engine::Ref<UIController> self(this);
    // The lambda is mutable because it moves afterStore onward; a const copy could not be moved
    // from.
    auto openStore = [self, afterStore = std::move(afterStore)]() mutable {
        const bool opened = OpenCashStorePopup() != nullptr;
        if (!afterStore) return;
        // There is nothing to wait for when the store was refused, and nobody to run the routine
        // when the screen has gone, so the continuation runs at once and the caller is not left
        // hanging.
        if (!opened || !self) {
            afterStore();
            return;
        }
        self->StartRoutine(self->AfterCountedPopups(std::move(afterStore)));
    };
    if (popup == nullptr) {
        openStore();
    } else {
        popup->Hide(std::move(openStore));
    }
}

engine::Routine UIController::AfterCountedPopups(std::function<void()> then) {
    // The wait is for every counted popup, not just the store, so one that follows the store
    // delays the continuation too. The function is then called unchecked, so it must not be empty.
    co_await engine::WaitWhile([] { return BasePopup::IsOpened(); });
    then();
}

// ---- the community invitation ----

bool UIController::IsDiscordPopupShown() {
    return engine::Preferences::GetInt(kDiscordShownKey, 0) > 0;
}

void UIController::SetDiscordPopupShown() {
    engine::Preferences::SetInt(kDiscordShownKey, 1);
}

engine::Component* UIController::SimpleOpenDiscordPopup() {
    engine::Component* popup = OpenDiscordInvitePopup();
    // The flag is set whatever the opener returned, so CheckDiscordPopup does not start its delay
    // again later.
    SetDiscordPopupShown();
    return popup;
}

void UIController::CheckDiscordPopup() {
    const auto* progress = PlayerData::ProgressWrapper();
    // The invitation waits for the second room: by then the player has stayed.
    if (progress == nullptr || progress->Location() != kDiscordLocation || IsDiscordPopupShown()) return;
    StartRoutine(ShowDelayDiscordPopup());
}

engine::Routine UIController::ShowDelayDiscordPopup() {
    // Something covers the screen at the end of the wait: the whole delay again.
    do {
        // The wait comes before the first look at isPopupBlocked. With a delay of D seconds and a
        // blocked screen at D, the next look is at 2D.
        co_await engine::WaitForSeconds(Data::Constants::DiscordPopupDelay());
    } while (isPopupBlocked);
    (void)SimpleOpenDiscordPopup();
}

// ---- the blocking no-connection watch ----

engine::Routine UIController::InternetChecker() {
    co_await engine::WaitForSeconds(kConnectionCheckPeriod);
    // The setting is read again on each turn, and a zero ends the routine for good. The wait
    // before the loop and the one inside it add up, so the first check comes 60 seconds after the
    // start, then one every 30.
    while (RemoteConfig::RemoteConfig::GetValue(Keys::remKey_ForcedNoInternet) != 0) {
        co_await engine::WaitForSeconds(kConnectionCheckPeriod);
        (void)SystemPopupsWatch::CheckConnection();
    }
}

bool UIController::hasConnection() {
    return engine::Reachability::internetReachability() !=
           engine::Reachability::NetworkReachability::NotReachable;
}

int32_t UIController::moneyBoxMode() {
    return RemoteConfig::RemoteConfig::GetValue("offline_bonus_mode");
}

void UIController::OnContainerHandler() {
    // The handler removes itself first, so a later container event does not switch the canvas on
    // again.
    ChatMessageContainer::OnContainerInited.Remove(this, &UIController::OnContainerHandler);
    SwitchMainCanvasOn();
}
