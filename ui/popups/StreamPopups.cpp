#include "ui/popups/StreamPopups.h"

#include <cmath>

#include "core/StreamController.h"
#include "core/chat/CommentRateController.h"
#include "core/stream/StreamerEventController.h"
#include "ui/widgets/GuestEventView.h"
#include "ui/widgets/RateGameView.h"
#include "data/localization/Localizator.h"
#include "engine/ReflectComponent.h"
#include "ui/widgets/StreamPanel.h"

using engine::reflect::ComponentRegistry;
using Kestrova::Localization::Localizator;

void StreamPopupBase::Relabel() {
    for (size_t i = 0; i < labels.size() && i < labelKeys.size(); ++i)
        if (labels[i]) labels[i]->SetText(Localizator::localized(labelKeys[i]));
}

void ChooseGamePopup::PickGame(size_t index) {
    if (picked) return;
    StreamController* stream = StreamController::instance;
    if (stream == nullptr || index >= gameIds.size()) return;
    StreamGame game;
    game.Id = gameIds[index];
    if (index < gameNameKeys.size()) game.NameKey = gameNameKeys[index];
    picked = true;
    (void)stream->StartStream(game);
    Hide();
}

void SkipStreamPopup::OnShow() {
    Relabel();
    pressed = false;
    StreamController* stream = StreamController::instance;
    if (stream == nullptr) return;
    if (priceLabel) priceLabel->SetText("\u2666 " + std::to_string(stream->GetSkipPrice()));
    if (timeLabel) timeLabel->SetText(StreamPanel::GetStringTime(stream->GetTimeLeft()));
}

void SkipStreamPopup::SkipForHard() {
    if (pressed) return;
    StreamController* stream = StreamController::instance;
    if (stream == nullptr) return;
    // Not enough currency leaves the popup open, so the player sees the price and may close it.
    if (stream->SkipByHardCurrency() == StreamController::SkipResult::NotEnoughCurrency) return;
    pressed = true;
    Hide();
}

void StreamRewardPopup::OnShow() {
    Relabel();
    taken = false;
    StreamController* stream = StreamController::instance;
    if (stream == nullptr) return;
    perfomance = stream->DrawPerfomance();
    if (amountLabel)
        amountLabel->SetText(
            std::to_string(static_cast<long long>(std::floor(stream->GetStreamRewardAmount(perfomance)))));
    if (ratingLabel)
        ratingLabel->SetText(Localizator::localized("stream_rating_" + std::to_string(perfomance)));
}

void StreamRewardPopup::Take() {
    if (taken) return;
    StreamController* stream = StreamController::instance;
    if (stream == nullptr) return;
    taken = true;
    (void)stream->TakeReward(perfomance, false);
    Hide();
}

void RateGameResultPopup::OnShow() {
    Relabel();
    taken = false;
    CommentRateController* rate = CommentRateController::instance;
    if (rate == nullptr || !rate->PendingResult()) return;
    const RateGameResult& result = *rate->PendingResult();
    if (amountLabel) amountLabel->SetText(std::to_string(static_cast<long long>(result.FreeAmount())));
    if (scoreLabel) scoreLabel->SetText(std::to_string(result.correct) + " / " + std::to_string(result.all));
}

void RateGameResultPopup::Take() {
    if (taken) return;
    taken = true;
    if (CommentRateController* rate = CommentRateController::instance) (void)rate->TakeResult(false);
    Hide();
}

void GuestEventPopup::StartFree() {
    if (pressed) return;
    pressed = true;
    if (StreamerEventController* event = StreamerEventController::instance) (void)event->TryStartFree();
    Hide();
}

void RegisterStreamPopups() {
    ComponentRegistry::Register<GuestEventPopup>();
    ComponentRegistry::Register<GuestEventView>();
    ComponentRegistry::Register<RateGameResultPopup>();
    ComponentRegistry::Register<RateGameView>();
    ComponentRegistry::Register<StreamPopupBase>();
    ComponentRegistry::Register<ChooseGamePopup>();
    ComponentRegistry::Register<SkipStreamPopup>();
    ComponentRegistry::Register<StreamRewardPopup>();
    ComponentRegistry::Register<StreamPanel>();
}
