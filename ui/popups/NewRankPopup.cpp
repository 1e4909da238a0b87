/*
 * Raises the rank as far as the level allows, works out a reward from audience, income and config,
 * and pays it plain or multiplied. Init calls CatchUpRank first, so the rank name it shows is
 * already the new one. The random draws happen once there and their results are stored, so labels,
 * Pay and analytics agree. Both take paths run Pay, then Hide, then lift the progress pause.
 */
#include "ui/popups/NewRankPopup.h"

#include <cmath>

#include "core/CustomeSoundController.h"
#include "data/config/Constants.h"
#include "data/localization/LocalizeTextCulture.h"
#include "data/save/PlayerData.h"
#include "data/save/ProgressDataWrapper.h"
#include "data/save/ProgressTables.h"
#include "data/save/ResourcesDataWrapper.h"
#include "engine/Random.h"
#include "ui/popups/AudienceRewards.h"

using namespace AudienceRewards;

namespace {

// Equal or reversed bounds skip the random call and return a, so such a config gives a fixed
// value.
float Draw(float a, float b) {
    return a < b ? engine::Random::Range(a, b) : a;
}

}  // namespace

bool NewRankPopup::isFreeReward() const {
    return IsFreeReward();
}

// With thresholds 5, 10 and 20 and level 12, rank 0 rises twice, stops because 12 is below 20, and
// the result is 2.
int NewRankPopup::CatchUpRank() {
    auto* progress = PlayerData::ProgressWrapper();
    auto* table = PlayerSaveData::ProgressTables::Table("Rank");
    if (progress == nullptr || table == nullptr) return 0;
    int raised = 0;
    // A threshold that does not grow means the table has no further rank.
    for (int guard = 0; guard < 1000; ++guard) {
        const int current = progress->Rank() > 0 ? table->GetRankLevel("Rank", progress->Rank()) : 0;
        const int next = table->GetRankLevel("Rank", progress->Rank() + 1);
        // A zero or negative threshold also ends the loop, and the guard caps one call at 1000
        // raises.
        if (next <= 0 || next <= current || progress->Level() < next) break;
        progress->AddRank(1);
        ++raised;
    }
    return raised;
}

void NewRankPopup::Init() {
    CatchUpRank();
    auto* progress = PlayerData::ProgressWrapper();
    auto* resources = PlayerData::ResourcesWrapper();
    // The amounts are left as they were, zero on a fresh popup.
    if (progress == nullptr || resources == nullptr) return;
    const float viewersDevider = Data::Constants::newRankViewersDevider();
    const double viewers = static_cast<double>(progress->GetRoundAudienceCount(Data::AudienceType::Viewers));
    const double subscribers =
        static_cast<double>(progress->GetRoundAudienceCount(Data::AudienceType::Subscribers));
    // 1000 viewers with a divider of 20 give 50; a divider of zero or less gives no viewers
    // instead of a division by zero.
    viewersCount = viewersDevider > 0.0f ? Sum(viewers / viewersDevider) : 0.0;
    const float subscribersDevider = Draw(Data::Constants::newRankSubscribersDeviderLeft(),
                                          Data::Constants::newRankSubscribersDeviderRight());
    subscribersCount = subscribersDevider > 0.0f ? Sum(subscribers / subscribersDevider) : 0.0;
    // Truncation makes the factor whole: a draw of 12.7 counts as 12, so 12 times the active
    // income is added to the new-level reward.
    const double rankFactor = std::trunc(
        Draw(Data::Constants::newRankSoftDeviderLeft(), Data::Constants::newRankSoftDeviderRight()));
    softCount = Sum(Sum(resources->Economics().GetNewLevelRewardAmount()) +
                    Times(resources->Economics().CurrentActiveIncome(), rankFactor));
    hardCount = Sum(Data::Constants::HardMoneyAmountForNewRank());

    SetLabel(rankName, Kestrova::Localization::LocalizeTextCulture::ToUpper(progress->GetCurrentRankName()));
    // As on the new-level popup, the rows show the multiplied reward in free-reward mode.
    const double rows = IsFreeReward() ? rewardMultiply : 1;
    SetLabel(viewersCountLabel, Plus(Times(viewersCount, rows)));
    SetLabel(subscribersCountLabel, Plus(Times(subscribersCount, rows)));
    SetLabel(softCountLabel, Short(Times(softCount, rows)));
    SetLabel(hardCountLabel, Short(Times(hardCount, rows)));
    const std::string multiplied =
        Plus(Times(softCount, rewardMultiply)) + "  " + Plus(Times(hardCount, rewardMultiply)) + "\u2666";
    if (adsRewardButton) adsRewardButton->SetText(multiplied);
    if (acceptButton) acceptButton->SetText(multiplied);
    for (const auto& b : buttons) {
        if (b && b.get() != acceptButton.get()) b->SetText(Localized("collect"));
    }
}

// One factor scales all four amounts, so the parts of the reward keep their proportions. The rank
// is not touched here, since Init has already raised it.
void NewRankPopup::Pay(double factor) {
    if (auto* progress = PlayerData::ProgressWrapper()) {
        progress->AddAudienceCount(Data::AudienceType::Viewers, Times(viewersCount, factor), true);
        progress->AddAudienceCount(Data::AudienceType::Subscribers, Times(subscribersCount, factor), true);
    }
    // Unlike the new-level reward, this soft currency is added with level progress.
    AddSoftMoneyAndLevelProgress(Times(softCount, factor), PopupBonusType::SoftCurrenceAndLevelProgress);
    AddHard(Times(hardCount, factor));
    if (auto* progress = PlayerData::ProgressWrapper()) progress->ClearLevelReward();
}

void NewRankPopup::OnCollectButtonClick() {
    if (IsClosing()) return;
    Pay(1.0);
    Hide();
    if (auto* progress = PlayerData::ProgressWrapper()) progress->IsProgressOnPause(false);
    CustomeSoundController::PlayButton();
    ShowInterstitialAfterTake(Data::Constants::IsShowAdsNewLevel());
    // A new rank is reported both as a level up and as a rank, with the same amounts.
    SendLevelUpEvent(softCount, hardCount, 1);
    SendNewRankEvent(softCount, hardCount, 1);
}

// Same order as the free take, but no interstitial follows the video.
void NewRankPopup::OnRewardSuccess() {
    if (IsClosing()) return;
    BasePopup::OnRewardSuccess();
    Pay(rewardMultiply);
    Hide();
    if (auto* progress = PlayerData::ProgressWrapper()) progress->IsProgressOnPause(false);
    const double soft = Times(softCount, rewardMultiply);
    const double hard = Times(hardCount, rewardMultiply);
    SendLevelUpEvent(soft, hard, rewardMultiply);
    SendNewRankEvent(soft, hard, rewardMultiply);
}

void NewRankPopup::OnShadeClickHandler() {
    BasePopup::OnShadeClickHandler();
    OnCollectButtonClick();
}
