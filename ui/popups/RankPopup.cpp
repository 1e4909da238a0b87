/*
 * Fills the rank screen in Init from the saved progress and resources. Nothing here refreshes the
 * labels afterwards, so a change made while the popup is open does not show.
 */
#include "ui/popups/RankPopup.h"

#include "data/localization/LocalizeTextCulture.h"
#include "data/save/PlayerData.h"
#include "data/save/ProgressDataWrapper.h"
#include "data/save/ResourcesDataWrapper.h"
#include "engine/Format.h"
#include "ui/popups/AudienceRewards.h"

using namespace AudienceRewards;

void RankPopup::Init() {
    auto* progress = PlayerData::ProgressWrapper();
    auto* resources = PlayerData::ResourcesWrapper();
    // Without progress data the labels and the bar keep whatever they already hold.
    if (progress == nullptr) return;
    using Kestrova::Localization::LocalizeTextCulture;
    SetLabel(currentRankName, LocalizeTextCulture::ToUpper(progress->GetCurrentRankName()));
    SetLabel(currentLevel, engine::FormatOrKeep(Localized("level"), {int64_t{progress->Level()}}));
    SetLabel(rightRankName, progress->GetNextRankName());
    SetLabel(rightRankAmount, progress->GetNextRankIndex());
    SetLabel(leftRankName, progress->GetPreviousRankName());
    SetLabel(leftRankAmount, progress->GetPreviousRankIndex());
    if (nextRankProgress) {
        // The fill mode is set before the amount, so the bar does not depend on how the image was
        // authored.
        nextRankProgress->type = engine::ui::ImageType::Filled;
        nextRankProgress->fillMethod = engine::ui::FillMethod::Horizontal;
        nextRankProgress->SetFillAmount(progress->GetNextRankProgress());
    }
    // Shown as a bonus over 1: a multiplier of 1.25 gives (1.25 - 1) * 100 = 25; missing resources
    // count as 1.0 and give 0.
    const double multiply = resources != nullptr ? resources->Economics().GetActiveMultiply() : 1.0;
    SetLabel(income, "+" + Short((multiply - 1.0) * 100.0) + "%");
}

void RankPopup::OnShadeClickHandler() {
    BasePopup::OnShadeClickHandler();
    Hide();
}
