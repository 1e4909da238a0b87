/*
 * Runs the result screens of the rating game. For a paid result, Setup stores the score, asks the
 * concrete popup for its sum through Amount and writes the labels; the free take or the rewarded
 * video then pays it, and RaiseTaken fires that popup's own event. Both payment paths share the
 * taken flag, so whichever comes first shuts out the other until OnShow clears it. A failed game
 * pays nothing and only reports its closing, guarded by its own closed flag.
 */
#include "ui/popups/RateGamePopups.h"

#include <string>

#include "core/CustomeSoundController.h"
#include "core/chat/CommentRateController.h"
#include "data/save/PlayerData.h"
#include "data/save/ResourcesDataWrapper.h"
#include "data/save/StatisticDataWrapper.h"
#include "engine/Format.h"
#include "services/FirebaseAnalytics.h"
#include "ui/popups/AudienceRewards.h"

using namespace AudienceRewards;

namespace {

// Missing resources give an income of 0 rather than a failure.
double ActiveIncome() {
    auto* resources = PlayerData::ResourcesWrapper();
    return resources != nullptr ? resources->Economics().CurrentActiveIncome() : 0.0;
}

// "{0} of {1} ..." in the player's language.
std::string Score(const char* key, int32_t count, int32_t all) {
    return engine::FormatOrKeep(Localized(key), {std::to_string(count), std::to_string(all)});
}

}  // namespace

// ---- won and rewarded games ----

void RateGamePaidPopup::Setup(int32_t correct, int32_t all) {
    // The counts must be stored before Amount is called, because the rewarded popup's Amount reads
    // them from these fields.
    correctRateCount = correct;
    allRateCount = all;
    amount = Amount(ActiveIncome());
    SetLabel(descriptionLabel, Score(DescriptionKey(), correctRateCount, allRateCount));
    SetLabel(moneyLabel, Short(amount));
    // Each button says what it pays: the take a third, the video the whole sum.
    SetLabel(takeLabel, Plus(RateGameResult::FreeShare(amount)));
    SetLabel(videoLabel, Plus(amount));
}

void RateGamePaidPopup::OnCollectButtonClick() {
    if (taken || IsClosing()) return;
    // Set before anything is paid, so a call that comes back in through the event or the hiding
    // finds the result already taken.
    taken = true;
    const double share = RateGameResult::FreeShare(amount);
    AddSoftMoneyAndLevelProgress(share, PopupBonusType::SoftCurrenceAndLevelProgress);
    RaiseTaken();
    HideWithTimer();
    CustomeSoundController::PlayButton();
    FirebaseAnalytics::SendChatGameEvent(Data::PopupRewardType::Closed, amount * 0.33);
}

void RateGamePaidPopup::OnRewardSuccess() {
    // A late second report of the same video, or one after the free take, pays nothing.
    if (taken || IsClosing()) return;
    // The same flag as the free take uses, so the video's whole sum and the free third are not
    // both paid for one showing.
    taken = true;
    BasePopup::OnRewardSuccess();
    AddSoftMoneyAndLevelProgress(amount, PopupBonusType::SoftCurrenceAndLevelProgress);
    Hide();
    NeedToStartTimerEvent.Invoke();
    RaiseTaken();
    FirebaseAnalytics::SendChatGameEvent(Data::PopupRewardType::Get, amount);
}

void RateGamePaidPopup::OnShadeClickHandler() {
    BasePopup::OnShadeClickHandler();
    // A tap on the backdrop counts as the free take; its guard makes a repeated tap harmless.
    OnCollectButtonClick();
}

void RateGameWinPopup::Init() {
    // Counted on opening, not on collecting, so the win stands whichever way the popup is left.
    if (auto* statistic = PlayerData::StatisticWrapper()) statistic->AddRateGameWinCount(1);
}

double RateGameWinPopup::Amount(double activeIncome) const {
    return RateGameResult::WinSum(activeIncome);
}

double RateGameRewardPopup::Amount(double activeIncome) const {
    // Relies on the counts Setup has stored; called earlier it would work from 0 of 0.
    return RateGameResult::RewardSum(activeIncome, correctRateCount, allRateCount);
}

// ---- a failed game ----

void RateGameLosePopup::Setup(int32_t incorrect, int32_t all) {
    incorrectRateCount = incorrect;
    allRateCount = all;
    SetLabel(descriptionLabel, Score("lose_description", incorrectRateCount, allRateCount));
}

void RateGameLosePopup::OnCloseButtonClick() {
    if (IsClosing()) return;
    HideWithTimer();
    OnClose();
}

void RateGameLosePopup::OnShadeClickHandler() {
    BasePopup::OnShadeClickHandler();
    OnCloseButtonClick();
}

void RateGameLosePopup::OnClose() {
    // OnClose is public and can be reached without the button, so it keeps its own guard besides
    // the IsClosing check there. OnShow clears it for the next showing.
    if (closed) return;
    closed = true;
    GetRateGameLoseEvent.Invoke();
}

void RegisterRateGamePopups() {
    using engine::reflect::ComponentRegistry;
    ComponentRegistry::Register<RateGameWinPopup>();
    ComponentRegistry::Register<RateGameRewardPopup>();
    ComponentRegistry::Register<RateGameLosePopup>();
}
