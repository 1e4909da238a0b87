/*
 * Forwards presses to the shared CommentRateController: start goes to the controller itself, the
 * other controls to its ratePanel. A press does nothing when the controller or the panel it needs
 * is absent.
 */
#include "ui/widgets/RateGameView.h"

#include "core/chat/CommentRateController.h"
#include "core/chat/CommentRatePanel.h"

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
    // Unlike the answers, closing also requires that the controller reports itself active.
    if (rate != nullptr && rate->IsActive() && rate->ratePanel) rate->ratePanel->Close();
}
