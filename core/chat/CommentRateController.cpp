/*
 * Gates, runs and pays out the rating game that takes the chat's place. Friendly and rude messages
 * raise progressForStart, CustomeUpdate eases the button's fill towards it, and once the fill
 * arrives CheckProgressForStart unlocks the button. A click runs StartRate, which swaps the chat
 * panel for the rating panel; the panel's OnEndEvent leads through StopRate to
 * RateGameResult::Decide. The result then waits in pendingResult until TakeResult pays it or a
 * popup event dismisses it, which also restarts the chat and saves. The button's visibility
 * depends on isActive, so SetFace must run again after isActive changes.
 */
#include "core/chat/CommentRateController.h"

#include <algorithm>
#include <cmath>

#include "core/CustomeSoundController.h"
#include "core/InputController.h"
#include "core/chat/ChatController.h"
#include "core/chat/ChatMessageContainer.h"
#include "core/stream/StreamerEventController.h"
#include "data/config/Constants.h"
#include "data/localization/LocalizeTextCulture.h"
#include "data/localization/Localizator.h"
#include "data/save/PlayerData.h"
#include "engine/Preferences.h"
#include "engine/Time.h"
#include "engine/Tween.h"
#include "ui/UIController.h"
#include "ui/popups/RateGamePopups.h"

using Data::Constants;

// ---- the result ----

RateGameResult RateGameResult::Decide(int scores, int correct, int incorrect, int all, double activeIncome) {
    RateGameResult r;
    r.correct = correct;
    r.incorrect = incorrect;
    r.all = all;
    // The score is tested first, so zero or less pays nothing whatever the number of correct
    // answers. Without a wrong answer it counts as not played, with one or more as lost.
    if (scores <= 0) {
        r.kind = incorrect == 0 ? Kind::NoAction : Kind::Lose;
        return r;
    }
    // With a positive score, 5 of 5 is a Win and 4 of 5 a Reward paid by share.
    if (correct == all) {
        r.kind = Kind::Win;
        r.amount = WinSum(activeIncome);
    } else {
        r.kind = Kind::Reward;
        r.amount = RewardSum(activeIncome, correct, all);
    }
    return r;
}

namespace {
// NaN, infinite and negative incomes become 0 here because the callers' std::max would not stop
// them: std::max(NaN, 0.0) returns NaN.
double SafeIncome(double activeIncome) {
    return std::isfinite(activeIncome) && activeIncome > 0 ? activeIncome : 0.0;
}
}  // namespace

double RateGameResult::WinSum(double activeIncome) {
    return std::max(std::floor(SafeIncome(activeIncome) * Constants::RateGamePerfectCoef()), 0.0);
}

double RateGameResult::RewardSum(double activeIncome, int correct, int all) {
    if (all <= 0) return 0.0;
    // The cast keeps the division fractional; as integers, 3 / 4 would be 0. An income of 1000
    // with 3 of 4 correct gives 750 before the coefficient and the rounding down.
    return std::max(std::floor(SafeIncome(activeIncome) * (static_cast<double>(correct) / all) *
                               Constants::RateGameOrdinaryCoef()),
                    0.0);
}

double RateGameResult::FreeShare(double sum) {
    // The tiny addend keeps a product that rounding left just under a whole number from losing a
    // unit. A sum of 10 gives 3.3 and so 3.
    return std::floor(sum * 0.33 + 1e-9);
}

// ---- the controller ----

bool CommentRateController::isAvailable() const {
    // A prestige index above 1 opens the game at any level; otherwise the level has to reach
    // RateGameStartLevel. Without progress data the game stays closed.
    auto* progress = PlayerData::ProgressWrapper();
    return progress != nullptr &&
           (progress->PrestigeIndex() > 1 || progress->Level() >= Constants::RateGameStartLevel());
}

int CommentRateController::MaxCountForStart() const {
    return Constants::RateGameCountForStart();
}

bool CommentRateController::IsFirstTimeAvailable() {
    // The missing key reads as 1, so this holds until StopRate writes 0 at the end of the first
    // game.
    return engine::Preferences::GetInt(IsFirstTimeAvailableKey, 1) > 0;
}

void CommentRateController::Init() {
    BaseController::Init();
    instance = this;
    if (CommentRatePanel* panel = ratePanel.get()) {
        panel->Init();
        panel->HideFast();
    }
    CheckProgressForStart();
    // Set directly, without easing: 3 of 10 shows 0.3 at once. A required count of 0 shows a full
    // bar and avoids the division.
    fill = MaxCountForStart() > 0 ? std::min(progressForStart / static_cast<float>(MaxCountForStart()), 1.0f)
                                  : 1.0f;
    RefreshProgressForStart();
    RefreshTextOnButton();
    // The condition follows the language for the controller's life.
    if (!languageHooked) {
        // The flag keeps a repeated Init from adding the handler twice. UnSubscribe leaves this
        // hook alone; OnDestroyCustom removes it.
        Kestrova::Localization::Localizator::OnLanguageChanged.Add(
            this, &CommentRateController::RefreshTextOnButton);
        languageHooked = true;
    }
}

void CommentRateController::RefreshProgressForStart() {
    engine::ui::Image* bar = visualProgressForStart.get();
    if (bar == nullptr) return;
    bar->type = engine::ui::ImageType::Filled;
    bar->fillMethod = engine::ui::FillMethod::Horizontal;
    bar->SetFillAmount(fill);
}

void CommentRateController::RefreshTextOnButton() {
    engine::ui::Text* label = conditionLabel.get();
    if (label == nullptr) return;
    std::string text = Kestrova::Localization::Localizator::Get("level_x");
    // The 3 is the length of "{0}". A translation without the placeholder is shown as it is.
    if (const auto at = text.find("{0}"); at != std::string::npos)
        text.replace(at, 3, std::to_string(Constants::RateGameStartLevel()));
    label->SetText(Kestrova::Localization::LocalizeTextCulture::ToUpper(text));
}

void CommentRateController::StartAvailableAnimation() {
    engine::GameObject* face = chatButtonAvailable.get();
    if (face == nullptr) return;
    engine::Transform& t = *face->transform();
    // A pop still running would go on writing the scale, so it is ended before the new one starts
    // from 1.2. OutBack dips slightly below 1 before it settles there.
    engine::Tweens::Kill(&t);
    t.SetLocalScale({1.2f, 1.2f, 1.0f});
    engine::Tweens::Scale(t, 1.0f, 0.25f).SetEase(engine::Ease::OutBack);
}

void CommentRateController::Subscribe() {
    ChatMessageContainer::NewMessageEvent.Add(this, &CommentRateController::IncrementProgressForStart);
    InputController::OnEscapeButtonPressedEvent.Add(this,
                                                    &CommentRateController::OnEscapeButtonPressedHandler);
    // The wrapper is remembered so that UnSubscribe can tell whether the current one is still the
    // one hooked here.
    subscribedProgress = PlayerData::ProgressWrapper();
    if (subscribedProgress != nullptr) {
        subscribedProgress->NewLevelEvent.Add(this, &CommentRateController::NewLevelHandler);
        subscribedProgress->OnResetedEvent.Add(this, &CommentRateController::ResetProgressForStart);
    }
    subscribedPanel = ratePanel.get();
    if (subscribedPanel != nullptr)
        subscribedPanel->OnEndEvent.Add(this, &CommentRateController::OnEndHandler);
    StreamerEventController::OnStreamEventChangedEvent.Add(
        this, &CommentRateController::OnStreamEventChangedHandler);
    UIController::PopupActive.Add(this, &CommentRateController::OnPopupActiveHandler);
    RateGameWinPopup::GetRateGameWinEvent.Add(this, &CommentRateController::OnResultDismissedHandler);
    RateGameRewardPopup::GetRateGameRewardEvent.Add(this, &CommentRateController::OnResultDismissedHandler);
    RateGameLosePopup::GetRateGameLoseEvent.Add(this, &CommentRateController::OnResultDismissedHandler);
}

void CommentRateController::UnSubscribe() {
    ChatMessageContainer::NewMessageEvent.Remove(this, &CommentRateController::IncrementProgressForStart);
    InputController::OnEscapeButtonPressedEvent.Remove(this,
                                                       &CommentRateController::OnEscapeButtonPressedHandler);
    // A wrapper that has been replaced since Subscribe may no longer exist, so the stored pointer
    // is only compared, and used only when it is still the current one.
    if (subscribedProgress != nullptr && subscribedProgress == PlayerData::ProgressWrapper()) {
        subscribedProgress->NewLevelEvent.Remove(this, &CommentRateController::NewLevelHandler);
        subscribedProgress->OnResetedEvent.Remove(this, &CommentRateController::ResetProgressForStart);
    }
    subscribedProgress = nullptr;
    if (CommentRatePanel* panel = ratePanel.get(); panel != nullptr && panel == subscribedPanel)
        panel->OnEndEvent.Remove(this, &CommentRateController::OnEndHandler);
    subscribedPanel = nullptr;
    StreamerEventController::OnStreamEventChangedEvent.Remove(
        this, &CommentRateController::OnStreamEventChangedHandler);
    UIController::PopupActive.Remove(this, &CommentRateController::OnPopupActiveHandler);
    RateGameWinPopup::GetRateGameWinEvent.Remove(this, &CommentRateController::OnResultDismissedHandler);
    RateGameRewardPopup::GetRateGameRewardEvent.Remove(this,
                                                       &CommentRateController::OnResultDismissedHandler);
    RateGameLosePopup::GetRateGameLoseEvent.Remove(this, &CommentRateController::OnResultDismissedHandler);
}

void CommentRateController::OnDestroyCustom() {
    if (languageHooked)
        Kestrova::Localization::Localizator::OnLanguageChanged.Remove(
            this, &CommentRateController::RefreshTextOnButton);
    languageHooked = false;
    if (instance == this) instance = nullptr;
}

void CommentRateController::SetFace(ButtonFace value) {
    // Stored even while no face is shown, so StartRate and StopRate can call SetFace(face) just to
    // apply a changed isActive.
    face = value;
    // An open game's panel stands where the button stood: no face shows under it until the game closes.
    const bool shown = !isActive;
    if (auto* o = chatButtonAvailable.get()) o->SetActive(shown && value == ButtonFace::Available);
    if (auto* o = chatButtonLockedByProgress.get())
        o->SetActive(shown && value == ButtonFace::LockedByProgress);
    if (auto* o = chatButtonLockedByLevel.get()) o->SetActive(shown && value == ButtonFace::LockedByLevel);
    OnButtonChangedEvent.Invoke();
}

void CommentRateController::CheckProgressForStart() {
    if (!isAvailable()) {
        SetFace(ButtonFace::LockedByLevel);
        RefreshTextOnButton();
        return;
    }
    // Before the first game has ended the message count is not required: reaching the level is
    // enough.
    if (!IsFirstTimeAvailable() && progressForStart < static_cast<float>(MaxCountForStart())) {
        SetFace(ButtonFace::LockedByProgress);
        fillTarget = 0.0f;
        isCollectProgress = true;
        return;
    }
    // Already unlocked: the animation and the sound play once per unlock, even when a new level
    // brings another check.
    if (canStart) return;
    isCollectProgress = false;
    canStart = true;
    SetFace(ButtonFace::Available);
    StartAvailableAnimation();
    CustomeSoundController::PlayPopupOpen();
}

void CommentRateController::IncrementProgressForStart(Data::TypeMessageSense sense) {
    if (sense == Data::TypeMessageSense::None || !isAvailable()) return;
    // Messages go on counting while the button is unlocked, but ChangeTargetFill then leaves the
    // bar alone because isCollectProgress is false.
    progressForStart += 1.0f;
    ChangeTargetFill();
}

void CommentRateController::ChangeTargetFill() {
    if (!isCollectProgress) return;
    const int max = MaxCountForStart();
    // With 10 required, 4 messages aim at 0.4. Only the timer restarts; fill keeps its value, so
    // the bar moves on from where it stands.
    fillTarget = max > 0 ? std::min(progressForStart / static_cast<float>(max), 1.0f) : 1.0f;
    isFillChanging = true;
    timeElapsed = 0.0f;
}

void CommentRateController::CustomeUpdate() {
    if (!isFillChanging) return;
    // The factor is the elapsed part of lerpDuration, applied to the gap that is left: halfway
    // through, one frame closes half of it. Time is added afterwards, so the first frame does not
    // move the bar.
    fill += (fillTarget - fill) * std::clamp(timeElapsed / lerpDuration, 0.0f, 1.0f);
    timeElapsed += engine::Time::deltaTime();
    if (timeElapsed < lerpDuration) {
        RefreshProgressForStart();
        OnButtonChangedEvent.Invoke();
        return;
    }
    // The easing need not land exactly on the target, so the last step sets it.
    fill = fillTarget;
    isFillChanging = false;
    timeElapsed = 0.0f;
    RefreshProgressForStart();
    // The unlock waits for this point, so the button changes only after the bar has visibly
    // filled.
    if (progressForStart >= static_cast<float>(MaxCountForStart())) CheckProgressForStart();
    OnButtonChangedEvent.Invoke();
}

void CommentRateController::ResetProgressForStart() {
    progressForStart = 0.0f;
    canStart = false;
    fill = 0.0f;
    // The bar drops to empty at once instead of easing down.
    RefreshProgressForStart();
    ChangeTargetFill();
    CheckProgressForStart();
}

void CommentRateController::NewLevelHandler() {
    if (!isAvailable()) return;
    CheckProgressForStart();
    CommentRateAvailableEvent.Invoke();
}

void CommentRateController::CheatActivateRateGameHandler() {
    if (!isAvailable()) return;
    // Takes the ordinary path: the bar still eases to full before the button unlocks, and nothing
    // moves unless progress is being collected.
    progressForStart = static_cast<float>(MaxCountForStart());
    ChangeTargetFill();
}

void CommentRateController::OnButtonClick() {
    // An unsettled result also blocks the click, since a second game would overwrite pendingResult
    // and its payment.
    if (!isAvailable() || !canStart || isActive || pendingResult) return;
    StartRate();
    if (auto* statistic = PlayerData::StatisticWrapper()) statistic->AddRateGameStartCount(1);
}

void CommentRateController::StartRate() {
    if (isActive) return;
    CommentRatePanel* panel = ratePanel.get();
    const auto open = [panel] {
        if (panel != nullptr) panel->Show();
        // During a guest event the chatter sound is held back; OnStreamEventChangedHandler starts
        // it when the event ends with the game still open.
        if (!IsGuestEventRunning()) CustomeSoundController::PlayRateGameBlaBla();
    };
    if (ChatController* chat = ChatController::instance) {
        // The rating panel is opened from the chat panel's completion callback; without a chat it
        // opens directly.
        chat->ChatPanelSetActive(false, open);
    } else {
        open();
    }
    // Must precede SetFace, which hides all three faces while a game is active.
    isActive = true;
    SetFace(face);
    OnActivateEvent.Invoke(true);
    CustomeSoundController::PlayRateGameStart();
}

void CommentRateController::StopRate(std::function<void()> onComplete) {
    if (!isActive) return;
    if (CommentRatePanel* panel = ratePanel.get()) {
        // The chat panel comes back from the rating panel's own completion callback, so the two
        // swap in turn.
        panel->Hide([] {
            if (ChatController* chat = ChatController::instance) chat->ChatPanelSetActive(true);
        });
    }
    // Written before onComplete, because the progress reset in there asks IsFirstTimeAvailable;
    // still reading 1, it would unlock the next game at once without any messages.
    engine::Preferences::SetInt(IsFirstTimeAvailableKey, 0);
    if (onComplete) onComplete();
    OnActivateEvent.Invoke(false);
    // Faces chosen during onComplete stayed hidden because isActive was still true; the SetFace
    // after this shows the latest one.
    isActive = false;
    SetFace(face);
    if (!IsGuestEventRunning()) CustomeSoundController::StopRateGameBlaBla();
}

bool CommentRateController::IsGuestEventRunning() {
    return UIController::instance != nullptr && UIController::instance->isStreamActive;
}

void CommentRateController::OnStreamEventChangedHandler(bool active) {
    if (!active && isActive) CustomeSoundController::PlayRateGameBlaBla();
}

void CommentRateController::SetActive(bool active) {
    if (active) {
        StartRate();
    } else {
        StopRate();
    }
}

void CommentRateController::OnEscapeButtonPressedHandler() {
    if (!isActive) return;
    // The panel is closed rather than StopRate called, which by itself would decide no result.
    if (CommentRatePanel* panel = ratePanel.get()) panel->Close();
}

void CommentRateController::OnEndHandler(int scores, int correct, int incorrect, int all) {
    // StopRate returns early when no game is active, so a repeated end event neither decides nor
    // offers a second result.
    StopRate([this, scores, correct, incorrect, all] {
        auto* resources = PlayerData::ResourcesWrapper();
        // The income is read once, now, and the amount is kept in the result, so later income
        // changes do not alter the payment. Without resources it is 0.
        const double income = resources != nullptr ? resources->Economics().CurrentActiveIncome() : 0.0;
        RateGameResult result = RateGameResult::Decide(scores, correct, incorrect, all, income);
        // Nothing is reset on this path: canStart and the progress stay, so the button is
        // available again as soon as the panel has closed.
        if (result.kind == RateGameResult::Kind::NoAction) {
            StartChat();
            OnCloseWithNoActionsEvent.Invoke();
            return;
        }
        // Stored before the offer, because OfferResult reads it from here.
        pendingResult = result;
        isResultOffered = false;
        OfferResult();
        OnResultEvent.Invoke(result);
        ResetProgressForStart();
    });
}

void CommentRateController::OfferResult() {
    if (!pendingResult || isResultOffered) return;
    UIController* ui = UIController::instance;
    if (ui == nullptr) return;
    const RateGameResult& r = *pendingResult;
    engine::Component* shown = nullptr;
    switch (r.kind) {
        case RateGameResult::Kind::Win:
            shown = ui->OpenRateGameWinPopup(r.correct, r.all);
            break;
        case RateGameResult::Kind::Reward:
            shown = ui->OpenRateGameRewardPopup(r.correct, r.all);
            break;
        // Only Lose arrives here; OnEndHandler returns on NoAction before storing a result.
        default:
            shown = ui->OpenRateGameLosePopup(r.incorrect, r.all);
            break;
    }
    // A null means no popup was opened. The flag then stays false and OnPopupActiveHandler tries
    // again when another popup closes.
    isResultOffered = shown != nullptr;
}

void CommentRateController::OnPopupActiveHandler(int32_t popupType, bool active) {
    (void)popupType;
    if (active || !pendingResult || isResultOffered) return;
    // The popup that stood in the way has finished closing; the next one in line may still be open.
    if (!UIController::IsCountedPopupOpen()) OfferResult();
}

bool CommentRateController::TakeResult(bool rewarded) {
    if (!pendingResult) return false;
    // The full amount is for a rewarded take, the free part for a plain one.
    const double pay = rewarded ? pendingResult->amount : pendingResult->FreeAmount();
    if (pay > 0) {
        if (auto* resources = PlayerData::ResourcesWrapper())
            (void)resources->AddCurrency(Data::CurrencyType::Soft, pay);
        // The same sum also counts towards the level.
        if (auto* progress = PlayerData::ProgressWrapper()) progress->AddLevelProgress(pay);
    }
    // Clears pendingResult, so a second take returns false and cannot pay twice. The payment comes
    // first so that the save made in there includes it.
    OnResultDismissedHandler();
    return true;
}

void CommentRateController::OnResultDismissedHandler() {
    // A popup event arriving after TakeResult finds nothing pending and stops here, so the chat
    // restart and the save happen once per result.
    if (!pendingResult) return;
    pendingResult.reset();
    StartChat();
    // Paid like a stream reward: in the save at once, so a kill right after taking it loses nothing.
    (void)PlayerData::Save();
}

void CommentRateController::StartChat() {
    if (ChatController* chat = ChatController::instance) chat->StartChat();
}
