#include "ui/widgets/RateGameView.h"

#include "core/chat/CommentRateController.h"
#include "core/chat/CommentRatePanel.h"

void RateGameView::Update() {
    CommentRateController* rate = CommentRateController::instance;
    if (startButton) startButton->SetActive(rate != nullptr && rate->IsAvailableNow() && !rate->IsActive());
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
