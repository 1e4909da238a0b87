/*
 * Runs one stream at a time from start through recording and waiting for publication to the
 * reward. Progress is elapsed time plus taps, measured against a target that grows with the number
 * of finished streams; the metronome tick and each tap check whether it has been reached. Reaching
 * it, or skipping, sets a finished mark in the player's progress and plays the closing animation,
 * after which TakeReward pays out and FinishStream returns everything to idle. The span and the
 * saved progress hold the real state, and the Show methods bring button, panel, tick and listeners
 * in line with it.
 */
#include "core/StreamController.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/CameraController.h"
#include "core/CustomeSoundController.h"
#include "core/Metronome.h"
#include "core/chat/CommentRateController.h"
#include "data/tables/BalanceTables.h"
#include "data/config/Keys.h"
#include "data/save/PlayerData.h"
#include "engine/Debug.h"
#include "engine/ui/Canvas.h"
#include "engine/Random.h"
#include "services/Analitics.h"
#include "ui/UIController.h"

// Gives the first game with that id, or null. The pointer refers into StreamGames and the caller
// does not own it.
const StreamGame* StreamGamesSettings::GetStreamGame(int id) const {
    for (const StreamGame& game : StreamGames)
        if (game.Id == id) return &game;
    return nullptr;
}

namespace Controllers {

namespace {

// Can be null, so each caller checks it and falls back to a neutral value or does nothing.
PlayerSaveData::ProgressDataWrapper* Progress() {
    return PlayerData::ProgressWrapper();
}

}  // namespace

// ---- queries ----

bool StreamController::IsStreamActive() const {
    return isEnable && span.Exists();
}

int StreamController::tapCount() const {
    auto* progress = Progress();
    return progress != nullptr ? progress->TapCount() : 0;
}

// Each tap is worth one second: 50 seconds elapsed and 30 taps give 80. A negative elapsed time
// counts as 0, and the sum is made in 64 bits and capped so that it cannot overflow. With no
// stream active only the taps are returned.
int StreamController::GetCurrentTime() const {
    if (!IsStreamActive()) return tapCount();
    const int64_t total = static_cast<int64_t>(std::max(span.ElapsedSeconds(), 0)) + tapCount();
    return static_cast<int>(std::min<int64_t>(total, std::numeric_limits<int>::max()));
}

// Seconds needed for the next stream, chosen by how many were finished before: 2 minutes, 5
// minutes, 30 minutes, then an hour for every later one. Missing progress counts as none finished.
int StreamController::GetTargetTime() const {
    auto* progress = Progress();
    switch (progress != nullptr ? progress->ActiveStreamCount() : 0) {
        case 0:
            return 120;
        case 1:
            return 300;
        case 2:
            return 1800;
        default:
            return 3600;
    }
}

// Works out the state without changing anything, whereas IsTimeUp also stores the finished mark.
StreamController::StreamState StreamController::State() const {
    if (!IsStreamActive()) return StreamState::Idle;
    auto* progress = Progress();
    if ((progress != nullptr && progress->IsStreamFinished()) || GetCurrentTime() >= GetTargetTime())
        return StreamState::AwaitingPublication;
    return StreamState::Recording;
}

// Stores the finished mark the first time the target is reached, so the stream stays finished even
// if the measured time later drops. It does not check that a stream is active; callers do that
// first.
bool StreamController::IsTimeUp() {
    auto* progress = Progress();
    if (progress == nullptr) return false;
    if (progress->IsStreamFinished()) return true;
    if (GetCurrentTime() < GetTargetTime()) return false;
    progress->IsStreamFinished(true);
    return true;
}

// One unit of hard currency for each full sixth of the target still left, plus one. For a target
// of 120 a sixth is 20, so 119 seconds left cost 6 and 0 left cost 1. The lower bound of 1 keeps
// the division valid for a tiny target.
int StreamController::GetSkipPrice() const {
    const int target = GetTargetTime();
    const int sixth = std::max(target / 6, 1);
    const int left = std::max(GetTimeLeft(), 0);
    return left / sixth + 1;
}

// Ratings count from 0 and the table is asked from 1, so rating 0 reads entry 1. A missing table
// gives 0, and with it no reward.
double StreamController::GetSoftCoef(int perfomanceId) const {
    auto* table = (*Data::BalanceTables::BalanceTables::Instance())[Keys::StreamsKey];
    return table != nullptr ? table->GetPrice(Keys::StreamsKey, perfomanceId + 1) : 0.0;
}

double StreamController::GetIncomePerc(int perfomanceId) const {
    auto* table = (*Data::BalanceTables::BalanceTables::Instance())[Keys::StreamsKey];
    return table != nullptr ? table->GetValue(Keys::StreamsKey, perfomanceId + 1) : 0.0;
}

// Current active income times the rating's coefficient: an income of 50 with a coefficient of 3
// gives 150.
double StreamController::GetStreamRewardAmount(int perfomanceId) const {
    auto* resources = PlayerData::ResourcesWrapper();
    const double income = resources != nullptr ? resources->Economics().CurrentActiveIncome() : 0.0;
    return income * GetSoftCoef(perfomanceId);
}

int StreamController::DrawPerfomance() const {
    const int count = std::max(stateCount, 1);
    auto* progress = Progress();
    // While positive ratings are in store the draw is fixed to the top one, which is 2 when
    // stateCount is 3. Drawing does not use one up; FinishStream does.
    if (progress != nullptr && progress->PositivePerfomanceCount() > 0) return count - 1;
    return engine::Random::Range(0, count - 1);
}

// ---- life cycle ----

void StreamController::Init() {
    // The button callback holds a Ref, so a click after this controller is gone does nothing.
    BaseController::Init();
    instance = this;
    if (StreamButton* button = streamButton.get())
        button->onButtonClicked = [self = engine::Ref<StreamController>(this)] {
            if (self) self->OnButtonClick();
        };
    if (StreamPanel* panel = streamPanel.get()) panel->Init(this);
}

void StreamController::PostInit() {
    Refresh();
}

void StreamController::Subscribe() {
    // The tick is not registered here, because HookTick ties it to the recording view. UnSubscribe
    // has no such check, so handlers are removed even if isEnable changed in between.
    if (!isEnable) return;
    CameraController::OnClickEvent.Add(this, &StreamController::OnClickHandler);
    UIController::OnDressingRoomActiveEvent.Add(this, &StreamController::DressingRoomActivateHandler);
    CommentRateController::OnActivateEvent.Add(this, &StreamController::DressingRoomActivateHandler);
}

void StreamController::UnSubscribe() {
    CameraController::OnClickEvent.Remove(this, &StreamController::OnClickHandler);
    UIController::OnDressingRoomActiveEvent.Remove(this, &StreamController::DressingRoomActivateHandler);
    CommentRateController::OnActivateEvent.Remove(this, &StreamController::DressingRoomActivateHandler);
}

void StreamController::OnDestroyCustom() {
    HookTick(false);
    if (instance == this) instance = nullptr;
}

void StreamController::OnDestroy() {
    // Repeats the cleanup of OnDestroyCustom. A second run changes nothing: HookTick returns when
    // already unhooked, and instance is cleared only if it is still this controller.
    BaseController::OnDestroy();
    HookTick(false);
    if (instance == this) instance = nullptr;
}

void StreamController::HookTick(bool hook) {
    // ShowProgress can run more than once during a recording; without this check the handler would
    // be added again and run several times per tick.
    if (hook == tickHooked) return;
    if (hook) {
        Metronome::TactPassedEvent.Add(this, &StreamController::OnTactPassedHandler);
    } else {
        Metronome::TactPassedEvent.Remove(this, &StreamController::OnTactPassedHandler);
    }
    tickHooked = hook;
}

// ---- views ----

void StreamController::Refresh() {
    // Rebuilds the views from the stored state. A stream whose time has already run out goes
    // straight to waiting for publication, without the closing animation.
    if (!IsStreamActive()) {
        ShowDefault(true);
    } else if (IsTimeUp()) {
        ShowAwaitingPublication();
    } else {
        if (StreamPanel* panel = streamPanel.get()) panel->StartVideo();
        ShowProgress();
    }
}

void StreamController::SetButtonState(StreamButtonState state) {
    buttonState = state;
    if (StreamButton* button = streamButton.get()) {
        button->SetButtonState(state);
    } else if (state == StreamButtonState::Publish) {
        // The controller plays this cue itself only when there is no button to receive the state.
        CustomeSoundController::PlayStreamReadyToPublish();
    }
}

void StreamController::SetStreamPanelActive(bool active) {
    isPanelActive = active;
    if (StreamPanel* panel = streamPanel.get()) panel->SetStreamPanelActive(active, false);
}

void StreamController::ShowDefault(bool isForce) {
    HookTick(false);
    SetButtonState(StreamButtonState::Start);
    isPanelActive = false;
    if (StreamPanel* panel = streamPanel.get()) panel->ShowDefault(isForce);
    OnStateChangedEvent.Invoke(false);
}

void StreamController::ShowProgress() {
    SetButtonState(StreamButtonState::Rewind);
    isPanelActive = true;
    if (StreamPanel* panel = streamPanel.get()) panel->ShowProgress();
    HookTick(true);
    OnStateChangedEvent.Invoke(true);
}

void StreamController::ShowAwaitingPublication() {
    HookTick(false);
    SetButtonState(StreamButtonState::Publish);
    isPanelActive = false;
    if (StreamPanel* panel = streamPanel.get()) panel->ShowAwaitingPublication();
    // Listeners are told whether a recording is running, not whether a stream exists, so this is
    // false although the reward is still to be taken.
    OnStateChangedEvent.Invoke(false);
}

// ---- recording ----

bool StreamController::StartStream(const StreamGame& game) {
    auto* progress = Progress();
    if (progress == nullptr || !isEnable) return false;
    if (IsStreamActive()) {
        engine::Debug::LogWarning("StreamController: a stream is already under way");
        return false;
    }
    span.Start();
    progress->ActiveGameId(game.Id);
    // FinishStream leaves the mark set. If it stayed so, IsTimeUp would end the new stream on its
    // first tick.
    progress->IsStreamFinished(false);
    ShowProgress();
    if (StreamPanel* panel = streamPanel.get()) panel->StartVideo();
    CustomeSoundController::PlayStreamStart();
    Analitics::StreamStart();
    return true;
}

// Runs on each metronome tick and also directly after a tap. If the stream has ended in the
// meantime it falls back to the idle view, which also unhooks the tick.
void StreamController::OnTactPassedHandler() {
    if (!IsStreamActive()) {
        ShowDefault(false);
        return;
    }
    if (isDoneAnimating) return;
    if (IsTimeUp()) {
        ShowDoneAnimation();
    } else if (StreamPanel* panel = streamPanel.get()) {
        panel->RefreshProgress();
    }
}

void StreamController::OnClickHandler(engine::Vector3 tapPosition) {
    auto* progress = Progress();
    if (progress == nullptr || !IsStreamActive() || progress->IsStreamFinished() || isDoneAnimating) return;
    if (UIController::IsCountedPopupOpen()) return;
    // Stops counting at the largest int instead of overflowing.
    if (progress->TapCount() < std::numeric_limits<int>::max()) progress->TapCount(progress->TapCount() + 1);
    // Checks the target at once instead of waiting for the next tick. With 100 seconds elapsed and
    // 19 taps towards 120, the next tap ends the recording here.
    OnTactPassedHandler();
    FlyTapMark(tapPosition);
    CustomeSoundController::PlayStreamTap();
}

void StreamController::FlyTapMark(engine::Vector3 tapPosition) {
    StreamPanel* panel = streamPanel.get();
    // Runs when the mark arrives, by which time the panel may be gone, hence the Ref. When no
    // generator or target handle exists it runs immediately, so the panel still reacts to the tap.
    const auto landed = [panel = engine::Ref<StreamPanel>(panel)] {
        if (!panel) return;
        panel->ShowIncreaseFX();
        panel->ScaleUpStreamPanel();
    };
    StreamTapGenerator* generator = streamTapGenerator.get();
    engine::Transform* handle = panel != nullptr ? panel->ProgressBarHandler() : nullptr;
    if (generator == nullptr || handle == nullptr) {
        landed();
        return;
    }
    // The marks fly on the main canvas: the tap's screen point is taken onto it.
    engine::Vector3 from = tapPosition;
    if (auto* canvas = handle->gameObject()->GetComponentInParent<engine::ui::Canvas>(true))
        from = canvas->rootCanvas()->ScreenToWorld(engine::Vector2{tapPosition.x, tapPosition.y});
    generator->Play(from, handle->position(), landed);
}

void StreamController::OnButtonClick() {
    if (isButtonBlocked) return;
    UIController* ui = UIController::instance;
    // The rating game holds the main screen while it is open: no stream is begun, skipped or taken
    // beside it (the recording panel would stand next to the rating panel).
    if (ui != nullptr && ui->IsRateGameActive()) return;
    // The state is read once, but IsTimeUp is asked again below, because the last second may pass
    // in between; the click then leads to the reward instead of the skip offer. The request events
    // are sent even when there is no UIController.
    const StreamState state = State();
    if (state == StreamState::Idle) {
        if (ui != nullptr) (void)ui->OpenChooseGamePopup(this);
        OnPopupRequestEvent.Invoke(kChooseGamePopup);
    } else if (state == StreamState::Recording && !IsTimeUp()) {
        if (ui != nullptr) (void)ui->OpenSkipStreamPopup(this);
        OnPopupRequestEvent.Invoke(kSkipStreamPopup);
    } else {
        if (ui != nullptr && ui->OpenStreamRewardPopup(this) != nullptr)
            CustomeSoundController::PlayStreamTakeReward();
        OnPopupRequestEvent.Invoke(kStreamRewardPopup);
    }
}

void StreamController::DressingRoomActivateHandler(bool active) {
    // Hides the panel while the other screen is open and shows it again on closing. Outside a
    // recording, or during the closing animation, the panel is left as it is.
    if (State() != StreamState::Recording || isDoneAnimating) return;
    SetStreamPanelActive(!active);
}

void StreamController::ShowDoneAnimation() {
    if (isDoneAnimating) return;
    // From here until the animation ends, taps, skips and taking the reward are refused. The
    // finished mark must already be set, by IsTimeUp or FinishBySkip, because the view shown
    // afterwards assumes it.
    isDoneAnimating = true;
    isButtonBlocked = true;
    HookTick(false);
    isPanelActive = false;
    if (StreamButton* button = streamButton.get()) button->SetButtonBlocked(true);
    if (StreamPanel* panel = streamPanel.get()) panel->ShowDoneAnimation({});
    CustomeSoundController::PlayStreamEnd();
    // With the object missing or inactive no routine is started, so the end of the animation is
    // carried out at once. Otherwise isDoneAnimating would stay set and the reward could not be
    // taken.
    if (gameObject() != nullptr && gameObject()->activeInHierarchy()) {
        (void)StartRoutine(DoneAnimationRoutine());
    } else {
        isDoneAnimating = false;
        isButtonBlocked = false;
        if (StreamButton* button = streamButton.get()) button->SetButtonBlocked(false);
        ShowAwaitingPublication();
    }
}

engine::Routine StreamController::DoneAnimationRoutine() {
    co_await engine::WaitForSeconds(doneAnimationTime);
    isDoneAnimating = false;
    ShowAwaitingPublication();
    // Unblocked last, when the button already shows Publish, so a click cannot land on the old
    // state.
    isButtonBlocked = false;
    if (StreamButton* button = streamButton.get()) button->SetButtonBlocked(false);
}

void StreamController::FinishStream() {
    auto* progress = Progress();
    // Stopped before ShowDefault, so listeners told of the change already find no active stream.
    span.Stop();
    ShowDefault(false);
    if (progress == nullptr) return;
    // Moves GetTargetTime on to the next step, for example from 120 to 300 seconds after the first
    // stream. Taps are reset with it, as they would otherwise count towards the next stream.
    progress->ActiveStreamCount(progress->ActiveStreamCount() + 1);
    progress->ResetTapCount();
    // Comes after TakeReward has raised the income percentage and after the stream count has gone
    // up, so the new income can take both into account.
    if (auto* resources = PlayerData::ResourcesWrapper()) resources->Economics().RecalculateIncome();
    if (progress->PositivePerfomanceCount() >= 1)
        progress->PositivePerfomanceCount(progress->PositivePerfomanceCount() - 1);
    Analitics::StreamEnds();
}

// ---- paying and charging ----

void StreamController::FinishBySkip() {
    // Marked before the animation starts, so State reports AwaitingPublication even though the
    // target time was not reached.
    if (auto* progress = Progress()) progress->IsStreamFinished(true);
    ShowDoneAnimation();
}

StreamController::SkipResult StreamController::SkipByHardCurrency() {
    if (State() != StreamState::Recording || isDoneAnimating) return SkipResult::NotRecording;
    auto* resources = PlayerData::ResourcesWrapper();
    // The price is worked out again at the moment of paying, so it can be lower than one shown
    // earlier if time has passed.
    const int price = GetSkipPrice();
    if (resources == nullptr || !resources->IsEnoughCurrency(Data::CurrencyType::Hard, price))
        return SkipResult::NotEnoughCurrency;
    (void)resources->RemoveCurrency(Data::CurrencyType::Hard, price);
    // Comes before the save, so the payment and the finished mark are stored together.
    FinishBySkip();
    (void)PlayerData::Save();
    return SkipResult::Skipped;
}

StreamController::SkipResult StreamController::SkipByVideo() {
    // Charges no currency. A repeated call gets NotRecording, because the first one has already
    // marked the stream finished.
    if (State() != StreamState::Recording || isDoneAnimating) return SkipResult::NotRecording;
    FinishBySkip();
    return SkipResult::Skipped;
}

// Pays the soft currency and the income bonus, ends the stream and saves. A second call returns
// false, since FinishStream has left no active stream to reward.
bool StreamController::TakeReward(int perfomanceId, bool doubled, double shownSoft) {
    if (State() != StreamState::AwaitingPublication || isDoneAnimating) return false;
    auto* progress = Progress();
    auto* resources = PlayerData::ResourcesWrapper();
    if (progress == nullptr || resources == nullptr) return false;
    // Keeps the rating in range: with stateCount 3, a 7 becomes 2 and a -1 becomes 0.
    const int rating = std::clamp(perfomanceId, 0, std::max(stateCount, 1) - 1);
    // An amount of 0 or more is paid as it was shown, even if income has changed since; a negative
    // one means it is worked out here. With -1, an income of 50 and a coefficient of 3, a doubled
    // reward is 300.
    double soft = (shownSoft >= 0.0 ? shownSoft : GetStreamRewardAmount(rating)) * (doubled ? 2.0 : 1.0);
    if (!std::isfinite(soft) || soft < 0) soft = 0;
    const double bonus = GetStreamIncomePerc(rating);
    if (soft > 0) {
        (void)resources->AddCurrency(Data::CurrencyType::Soft, soft);
        progress->AddLevelProgress(soft);
    }
    // The percentage bonus is added once, also for a doubled reward. A non-finite value is left
    // out, as it would spoil the running total for good.
    if (std::isfinite(bonus) && bonus > 0)
        progress->StreamsIncomePercTotal(progress->StreamsIncomePercTotal() + bonus);
    FinishStream();
    (void)PlayerData::Save();
    return true;
}

}  // namespace Controllers
