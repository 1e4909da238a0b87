#include "ui/popups/StreamPopups.h"

#include "services/FirebaseAnalytics.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/Metronome.h"
#include "core/StreamController.h"
#include "core/chat/CommentRateController.h"
#include "core/stream/StreamerEventController.h"
#include "ui/UIController.h"
#include "ui/popups/EventPopup.h"
#include "ui/widgets/GuestEventView.h"
#include "ui/widgets/UIButtonSetup.h"
#include "engine/ui/Selectable.h"
#include "ui/widgets/RateGameView.h"
#include "data/config/RemoteConfig.h"
#include "data/localization/Localizator.h"
#include "data/save/PlayerData.h"
#include "data/save/ResourcesDataWrapper.h"
#include "engine/ReflectComponent.h"
#include "core/stream/StreamPanel.h"

using engine::reflect::ComponentRegistry;
using Kestrova::Localization::Localizator;

void StreamPopupBase::Relabel() {
    for (size_t i = 0; i < labels.size() && i < labelKeys.size(); ++i)
        if (labels[i]) labels[i]->SetText(Localizator::localized(labelKeys[i]));
}

void ChooseGamePopup::OnShow() {
    Relabel();
    picked = false;
    StreamController* stream = StreamController::instance;
    const std::vector<StreamGame> none;
    const std::vector<StreamGame>& games =
        stream != nullptr ? stream->StreamGamesSettings_().GetStreamGames() : none;
    for (std::size_t i = 0; i < gameCells.size(); ++i) {
        StreamGameUI* cell = gameCells[i].get();
        if (cell == nullptr) continue;
        cell->gameObject()->SetActive(i < games.size());
        if (i >= games.size()) continue;
        cell->Init(games[i]);
        const bool heard = std::any_of(listening.begin(), listening.end(),
                                       [cell](const auto& entry) { return entry.first.get() == cell; });
        if (!heard)
            listening.emplace_back(
                cell,
                cell->OnClicked.Add([self = engine::Ref<ChooseGamePopup>(this)](const StreamGame& game) {
                    if (self) self->PickGame(game);
                }));
    }
}

void ChooseGamePopup::OnDestroy() {
    for (auto& [cell, token] : listening)
        if (cell) cell->OnClicked.Remove(token);
    listening.clear();
    StreamPopupBase::OnDestroy();
}

void ChooseGamePopup::PickGame(const StreamGame& game) {
    if (picked) return;
    StreamController* stream = StreamController::instance;
    if (stream == nullptr) return;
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

void SkipStreamPopup::OnRewardSuccess() {
    if (pressed) return;
    pressed = true;
    BasePopup::OnRewardSuccess();
    if (StreamController* stream = StreamController::instance) (void)stream->SkipByVideo();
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

void StreamRewardPopup::OnRewardSuccess() {
    if (taken) return;
    taken = true;
    BasePopup::OnRewardSuccess();
    if (StreamController* stream = StreamController::instance) (void)stream->TakeReward(perfomance, true);
    Hide();
}

void RateGameResultPopup::OnShow() {
    Relabel();
    taken = false;
    CommentRateController* rate = CommentRateController::instance;
    if (rate == nullptr || !rate->PendingResult()) return;
    const RateGameResult& result = *rate->PendingResult();
    if (amountLabel) amountLabel->SetText(std::to_string(static_cast<long long>(result.FreeAmount())));
    if (videoLabel) videoLabel->SetText(std::to_string(static_cast<long long>(result.amount)));
    // A lost game counts what went wrong; the others count the right answers.
    const int shown =
        result.kind == RateGameResult::Kind::Lose ? result.all - result.correct : result.correct;
    if (scoreLabel) scoreLabel->SetText(std::to_string(shown) + " / " + std::to_string(result.all));
}

// The win and reward popups report what was taken: the free third, or the whole sum after a video.
void RateGameResultPopup::TakeAndReport(bool rewarded) {
    CommentRateController* rate = CommentRateController::instance;
    if (rate == nullptr || !rate->PendingResult()) return;
    const double amount = rate->PendingResult()->amount;
    if (!rate->TakeResult(rewarded) || GetPopupType() == PopupType::RateGameLose) return;
    if (rewarded) {
        FirebaseAnalytics::SendChatGameEvent(Data::PopupRewardType::Get, amount);
    } else {
        FirebaseAnalytics::SendChatGameEvent(Data::PopupRewardType::Closed, amount * 0.33);
    }
}

void RateGameResultPopup::Take() {
    if (taken || IsClosing()) return;
    taken = true;
    TakeAndReport(false);
    HideWithTimer();
}

void RateGameResultPopup::OnRewardSuccess() {
    // A second report of the same video, or one that ends after the free take, pays nothing.
    if (taken) return;
    taken = true;
    BasePopup::OnRewardSuccess();
    TakeAndReport(true);
    HideWithTimer();
}

void RateGameResultPopup::OnShadeClickHandler() {
    BasePopup::OnShadeClickHandler();
    Take();
}

namespace {

// Whole hours (a long wait keeps its days in the hours), minutes and seconds, two digits each.
std::string Countdown(int seconds, const char* divider) {
    seconds = std::max(seconds, 0);
    char text[32];
    std::snprintf(text, sizeof text, "%02d%s%02d%s%02d", seconds / 3600, divider, (seconds / 60) % 60,
                  divider, seconds % 60);
    return text;
}

int JointStreamPrice() {
    return std::max(RemoteConfig::RemoteConfig::GetValue("joint_stream_price"), 0);
}

}  // namespace

void GuestEventPopup::Init() {
    if (noBitzPopup) noBitzPopup->SetActive(false);
    // While the offer is up the backdrops stay as they are.
    EventPopup::OnScreen = true;
    onScreenSet = true;
}

void GuestEventPopup::OnShow() {
    Relabel();
    pressed = false;
    isDividerDots = true;
    if (noBitzPopup) noBitzPopup->SetActive(false);
    HookTick(true);
    Refresh();
}

void GuestEventPopup::OnDefaultHide() {
    HookTick(false);
    if (onScreenSet) EventPopup::OnScreen = false;
    onScreenSet = false;
}

void GuestEventPopup::OnDestroy() {
    HookTick(false);
    // A scene unloaded under the open offer must not freeze the next scene's backdrops.
    if (onScreenSet) EventPopup::OnScreen = false;
    onScreenSet = false;
    BasePopup::OnDestroy();
}

void GuestEventPopup::Update() {
    RefreshCrystalButton();
}

void GuestEventPopup::HookTick(bool hook) {
    if (hook == tickHooked) return;
    if (hook) {
        Metronome::HalfTactPassedEvent.Add(this, &GuestEventPopup::Refresh);
    } else {
        Metronome::HalfTactPassedEvent.Remove(this, &GuestEventPopup::Refresh);
    }
    tickHooked = hook;
}

void GuestEventPopup::Refresh() {
    StreamerEventController* event = StreamerEventController::instance;
    const int waitLeft = event != nullptr && !event->isEventActive() ? event->WaitingTimeLeft() : 0;
    const bool waiting = waitLeft > 0;
    if (startButton) startButton->SetActive(!waiting);
    if (waitingView) waitingView->SetActive(waiting);
    if (!waiting) return;
    if (countdownLabel && gameObject()->activeInHierarchy())
        countdownLabel->SetText(Countdown(waitLeft, isDividerDots ? ":" : " "));
    isDividerDots = !isDividerDots;
    const int mode = RemoteConfig::RemoteConfig::GetValue("joint_stream_mode");
    if (videoButton) videoButton->SetActive(mode != 1);
    if (crystalButton) crystalButton->SetActive(mode == 1 || mode == 2);
    if (priceLabel) priceLabel->SetText("\u2666 " + std::to_string(JointStreamPrice()));
    RefreshCrystalButton();
}

void GuestEventPopup::RefreshCrystalButton() {
    // Until the opening's button block passes, and once a close begins, the framework holds the buttons.
    if (!crystalButton || !isButtonsActive() || IsClosing()) return;
    auto* setup = crystalButton->GetComponent<UIButtonSetup>();
    if (setup == nullptr) return;
    auto* resources = PlayerData::ResourcesWrapper();
    const bool enough =
        resources != nullptr && resources->IsEnoughCurrency(Data::CurrencyType::Hard, JointStreamPrice());
    if (setup->IsActive() != enough) setup->SetActive(enough);
    if (auto* button = crystalButton->GetComponent<engine::ui::Button>()) button->interactable = true;
}

void GuestEventPopup::StartFree() {
    if (pressed || IsClosing()) return;
    pressed = true;
    if (StreamerEventController* event = StreamerEventController::instance) (void)event->TryStartFree();
    Hide();
}

void GuestEventPopup::TryBuyForBitz() {
    if (pressed || IsClosing()) return;
    StreamerEventController* event = StreamerEventController::instance;
    if (event == nullptr) return;
    // Too few crystals: nothing is charged; the panel says so and offers the store.
    if (event->TryStartForHardCurrency() == StreamerEventController::StartResult::NotEnoughCurrency) {
        if (noBitzPopup) noBitzPopup->SetActive(true);
        return;
    }
    pressed = true;
    Hide();
}

void GuestEventPopup::CloseNoBitzPopup() {
    if (pressed || IsClosing()) return;
    pressed = true;
    if (noBitzPopup) noBitzPopup->SetActive(false);
    // The store is refused while this offer holds the screen, so it opens once the offer has gone.
    Hide([] { (void)UIController::OpenStorePopup(0); });
}

void GuestEventPopup::OnRewardSuccess() {
    if (pressed) return;
    pressed = true;
    BasePopup::OnRewardSuccess();
    if (StreamerEventController* event = StreamerEventController::instance) (void)event->StartForVideo();
    Hide();
}

void GuestEventPopup::OnShadeClickHandler() {
    BasePopup::OnShadeClickHandler();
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
    ComponentRegistry::Register<StreamButton>();
    ComponentRegistry::Register<StreamGameUI>();
}
