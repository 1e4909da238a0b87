#include "ui/widgets/RateGameView.h"

#include "core/chat/CommentRateController.h"
#include "core/chat/CommentRatePanel.h"
#include "ui/UIController.h"
#include "ui/popups/PopupType.h"

void RateGameView::Start() {
    if (hooked) return;
    CommentRateController::OnResultEvent.Add(this, &RateGameView::OnResult);
    hooked = true;
}

void RateGameView::OnDestroy() {
    // The event is static: a view of an unloaded scene must never be called again.
    if (hooked) CommentRateController::OnResultEvent.Remove(this, &RateGameView::OnResult);
    hooked = false;
}

void RateGameView::OnStartClick() {
    if (CommentRateController* rate = CommentRateController::instance) rate->OnButtonClick();
}

void RateGameView::OnLikeClick() {
    CommentRateController* rate = CommentRateController::instance;
    if (rate != nullptr && rate->ratePanel) rate->ratePanel->OnLikeButtonClick();
}

void RateGameView::OnBanClick() {
    CommentRateController* rate = CommentRateController::instance;
    if (rate != nullptr && rate->ratePanel) rate->ratePanel->OnDislikeButtonClick();
}

void RateGameView::OnCloseClick() {
    CommentRateController* rate = CommentRateController::instance;
    if (rate != nullptr && rate->IsActive() && rate->ratePanel) rate->ratePanel->Close();
}

void RateGameView::OnResult(const RateGameResult& result) {
    PopupType type = PopupType::RateGameLose;
    if (result.kind == RateGameResult::Kind::Win) type = PopupType::RateGameWin;
    if (result.kind == RateGameResult::Kind::Reward) type = PopupType::RateGameReward;
    if (UIController* ui = UIController::instance) (void)ui->ShowPopup(static_cast<int32_t>(type));
}
