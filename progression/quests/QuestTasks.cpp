/*
 * Connects each quest task to the game event that drives it and turns that event into quest
 * progress. Connect() adds the handlers and Disconnect() removes them; in between, a handler
 * either adds with IncProgress() or writes an absolute value with SetProgress(). Tasks that listen
 * to a save wrapper keep its pointer and compare it with the live one before removing a handler,
 * because the wrapper may have been replaced meanwhile. Some tasks also fill ahead of time from
 * level progress or level-ups, held below the target so that the real event finishes them.
 * AddQuestTask() picks the component for a task type.
 */
#include "progression/quests/QuestTasks.h"

#include <algorithm>
#include <string>

#include "core/CameraController.h"
#include "core/Metronome.h"
#include "data/config/Keys.h"
#include "data/config/MyTimer.h"
#include "data/save/PlayerData.h"
#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/Preferences.h"
#include "progression/quests/QuestController.h"
#include "progression/quests/QuestEventHooks.h"

namespace {

using PlayerSaveData::ProgressDataWrapper;

// The share of the current level reached, 0.9 at most of the target, in single precision.
double LevelFill(double target) {
    const auto* progress = PlayerData::ProgressWrapper();
    if (progress == nullptr) return 0.0;
    const float price = static_cast<float>(progress->TargetLevelValue());
    // Written as a negation so that a NaN price is rejected along with zero and negative ones,
    // before the division.
    if (!(price > 0.0f)) return 0.0;
    // With 50 of 100 reached this gives 50 * 0.9 / 100 = 0.45. A full level gives 0.9 whatever the
    // target; the clamp below matters when progress exceeds the price, so 200 of 100 gives 1.8,
    // cut to 0.9 for a target of 1.
    const float p = static_cast<float>(progress->LevelProgress()) * 0.9f / price;
    return static_cast<double>(std::clamp(p, 0.0f, static_cast<float>(target) * 0.9f));
}

// A wrapper handler is removed only from the wrapper it was added to, and only while that one is live.
template <typename F>
void FromLiveProgress(ProgressDataWrapper*& source, F remove) {
    // The stored pointer is only compared until it proves to be the live wrapper. It is taken by
    // reference, so the caller's member ends up null in either case and a second call does
    // nothing.
    if (source != nullptr && source == PlayerData::ProgressWrapper()) remove(*source);
    source = nullptr;
}

}  // namespace

// ---- rank ----

void GetRankQuest::StartQuest() {
    // Set before the base start because Connect() reads the flag to decide whether to follow the
    // level's progress. A target of 2 or more counts whole level-ups only.
    if (questData && questData->targetValue == 1.0) isOneLevelProgress = true;
    QuestBase::StartQuest();
}

void GetRankQuest::Connect() {
    progress_ = PlayerData::ProgressWrapper();
    if (progress_ == nullptr) return;
    progress_->NewLevelEvent.Add(this, &GetRankQuest::OnNewLevelHandler);
    // The flag keeps the progress handler from being added twice and tells DropLevelProgress()
    // whether there is one to remove.
    if (isOneLevelProgress && !levelProgressHooked_) {
        progress_->OnLevelProgressChangedEvent.Add(this, &GetRankQuest::OnLevelProgressHandler);
        levelProgressHooked_ = true;
    }
}

// progress_ has to keep its value here, since DropLevelProgress() still needs it to reach the
// second event.
void GetRankQuest::Disconnect() {
    if (progress_ != nullptr && progress_ == PlayerData::ProgressWrapper())
        progress_->NewLevelEvent.Remove(this, &GetRankQuest::OnNewLevelHandler);
    DropLevelProgress();
}

// Can be called repeatedly: once the flag is false, further calls change nothing. The flag is
// cleared even when the wrapper is no longer live, so a later Connect() can hook the new one.
void GetRankQuest::DropLevelProgress() {
    if (levelProgressHooked_ && progress_ != nullptr && progress_ == PlayerData::ProgressWrapper())
        progress_->OnLevelProgressChangedEvent.Remove(this, &GetRankQuest::OnLevelProgressHandler);
    levelProgressHooked_ = false;
}

void GetRankQuest::OnLevelProgressHandler() {
    SetProgress(LevelFill(TargetValue()));
}

void GetRankQuest::OnNewLevelHandler() {
    // Dropped before counting, because a later progress event for the new level would overwrite
    // the counted level with a value of at most 0.9.
    if (isOneLevelProgress) DropLevelProgress();
    IncProgress(1);
}

void GetRankQuest::CustomeOnDestroy() {
    QuestBase::CustomeOnDestroy();
    DropLevelProgress();
}

// ---- location ----

int GetLocationQuest::TargetLocation() const {
    // The quest id in decimal is the preference key. Without a record or a stored value the answer
    // is location 0.
    return questData ? engine::Preferences::GetInt(std::to_string(questData->id), 0) : 0;
}

bool GetLocationQuest::IsLocationEntered(int location) const {
    // Either source is enough: the preference flag, such as "location3used" set to 1 for location
    // 3, or the live progress data.
    if (engine::Preferences::GetInt("location" + std::to_string(location) + "used", 0) == 1) return true;
    const auto* progress = PlayerData::ProgressWrapper();
    return progress != nullptr && progress->IsLocationUsed(location);
}

void GetLocationQuest::StartQuest() {
    // A location entered earlier sets the full progress at once, and the base start is skipped.
    if (IsAlreadyUsed()) return;
    QuestBase::StartQuest();
}

// More than a query: when the location was already entered, it also sets the progress to the
// target.
bool GetLocationQuest::IsAlreadyUsed() {
    if (!questData || !IsLocationEntered(TargetLocation())) return false;
    SetProgress(TargetValue());
    return true;
}

void GetLocationQuest::Connect() {
    progress_ = PlayerData::ProgressWrapper();
    if (progress_ != nullptr) progress_->NewLevelEvent.Add(this, &GetLocationQuest::OnNewLevelHandler);
    // Entering the location is detected by polling on the metronome, so this is hooked even when
    // there is no progress wrapper; only the level-up filling is lost then.
    Metronome::TactPassedEvent.Add(this, &GetLocationQuest::Check);
}

void GetLocationQuest::Disconnect() {
    FromLiveProgress(progress_, [this](ProgressDataWrapper& p) { p.NewLevelEvent.RemoveAll(this); });
    Metronome::TactPassedEvent.RemoveAll(this);
}

void GetLocationQuest::OnNewLevelHandler() {
    const float target = static_cast<float>(TargetValue());
    // Levels alone can't finish the quest. With a target of 3, successive level-ups give 0.9, 1.8,
    // 2.7 and then stay at 2.7; with a target of 1 the first one already reaches the 0.9 cap.
    const float p = std::clamp(static_cast<float>(ProgressValue()) + 0.9f, 0.0f, target * 0.9f);
    SetProgress(static_cast<double>(p));
}

void GetLocationQuest::Check() {
    if (!IsLocationEntered(TargetLocation())) return;
    SetProgress(TargetValue());
    // The target is reached, so the per-tick check and the level handler have no more work; a
    // later level-up would otherwise pull the value back to 0.9 of the target.
    Unsubscribe();
}

void GetLocationQuest::FirstTimeOnLocationHandler(int location) {
    if (TargetLocation() == location) SetProgress(TargetValue());
}

// ---- money ----

void GetMoneyQuest::Connect() {
    resources_ = PlayerData::ResourcesWrapper();
    if (resources_ != nullptr)
        resources_->OnCurrencyAddedEvent.Add(this, &GetMoneyQuest::OnCurrencyAddedHandler);
}

void GetMoneyQuest::Disconnect() {
    // Only the wrapper that is still live is touched; the pointer is cleared afterwards in either
    // case.
    if (resources_ != nullptr && resources_ == PlayerData::ResourcesWrapper())
        resources_->OnCurrencyAddedEvent.RemoveAll(this);
    resources_ = nullptr;
}

void GetMoneyQuest::OnCurrencyAddedHandler(Data::CurrencyType type, double amount) {
    // The amount itself is added, so earning 250 soft currency moves the progress by 250. Other
    // currencies and amounts of zero or less leave it unchanged.
    if (type == Data::CurrencyType::Soft && amount > 0.0) IncProgress(amount);
}

// ---- counted hooks ----

namespace {

// Maps a hook kind to its event at compile time, so Connect() and Disconnect() of one
// CountingQuest always reach the same event. A new kind needs its own branch here.
template <int Kind>
engine::Event<>& HookOf() {
    if constexpr (Kind == kConferenceHook) return QuestEventHooks::GetConferenceRewardEvent;
    if constexpr (Kind == kCorrectHook) return QuestEventHooks::CorrectEvent;
    if constexpr (Kind == kQuestionHook) return QuestEventHooks::QuestionCompleteEvent;
    if constexpr (Kind == kDonateHook) return QuestEventHooks::DonateEvent;
    if constexpr (Kind == kSubscriberHook) return QuestEventHooks::SubscriberEvent;
}

}  // namespace

template <int Kind>
void CountingQuest<Kind>::Connect() {
    HookOf<Kind>().Add(this, &CountingQuest<Kind>::OnEventHandler);
}

template <int Kind>
void CountingQuest<Kind>::Disconnect() {
    HookOf<Kind>().RemoveAll(this);
}

// The member definitions are in this source file, so each kind must be instantiated here for other
// files to link against it.
template class CountingQuest<kConferenceHook>;
template class CountingQuest<kCorrectHook>;
template class CountingQuest<kQuestionHook>;
template class CountingQuest<kDonateHook>;
template class CountingQuest<kSubscriberHook>;

void GetNewDeviceQuest::Connect() {
    QuestEventHooks::NewEquipmentEvent.Add(this, &GetNewDeviceQuest::OnNewEquipmentHandler);
}
void GetNewDeviceQuest::Disconnect() {
    QuestEventHooks::NewEquipmentEvent.RemoveAll(this);
}
// Type and level are ignored: every announced item counts as one, whichever it is.
void GetNewDeviceQuest::OnNewEquipmentHandler(int, int) {
    IncProgress(1);
}

void GetNewVisualQuest::Connect() {
    QuestEventHooks::NewVisualEvent.Add(this, &GetNewVisualQuest::OnNewVisualHandler);
}
void GetNewVisualQuest::Disconnect() {
    QuestEventHooks::NewVisualEvent.RemoveAll(this);
}
// Slot and item id don't matter; each announcement adds one.
void GetNewVisualQuest::OnNewVisualHandler(int, int) {
    IncProgress(1);
}

void GetNewImprovementQuest::Connect() {
    progress_ = PlayerData::ProgressWrapper();
    if (progress_ != nullptr)
        progress_->Improvements().NewImprovementEvent.Add(this,
                                                          &GetNewImprovementQuest::OnNewImprovementHandler);
}
void GetNewImprovementQuest::Disconnect() {
    // The event belongs to the improvements inside the progress wrapper, so the wrapper must still
    // be the live one before it is reached through the stored pointer.
    FromLiveProgress(
        progress_, [this](ProgressDataWrapper& p) { p.Improvements().NewImprovementEvent.RemoveAll(this); });
}
void GetNewImprovementQuest::OnNewImprovementHandler(Data::ImprovementsType) {
    IncProgress(1);
}

void GetLikeQuest::Connect() {
    QuestEventHooks::LikeEvent.Add(this, &GetLikeQuest::OnLikeHandler);
}
void GetLikeQuest::Disconnect() {
    QuestEventHooks::LikeEvent.RemoveAll(this);
}
void GetLikeQuest::OnLikeHandler(bool isCorrect) {
    // A wrong like adds nothing and takes nothing away.
    if (isCorrect) IncProgress(1);
}

void GetBanQuest::Connect() {
    QuestEventHooks::BanEvent.Add(this, &GetBanQuest::OnBanHandler);
}
void GetBanQuest::Disconnect() {
    QuestEventHooks::BanEvent.RemoveAll(this);
}
void GetBanQuest::OnBanHandler(bool isCorrect) {
    if (isCorrect) IncProgress(1);
}

// ---- new level ----

void GetNewLevelQuest::Connect() {
    progress_ = PlayerData::ProgressWrapper();
    if (progress_ == nullptr) return;
    // Guards only the progress handler, which has its own flag because it is dropped earlier than
    // the level handler, at the level-up itself.
    if (!levelProgressHooked_) {
        progress_->OnLevelProgressChangedEvent.Add(this, &GetNewLevelQuest::OnLevelProgressHandler);
        levelProgressHooked_ = true;
    }
    progress_->NewLevelEvent.Add(this, &GetNewLevelQuest::OnNewLevelHandler);
}

void GetNewLevelQuest::Disconnect() {
    if (progress_ != nullptr && progress_ == PlayerData::ProgressWrapper())
        progress_->NewLevelEvent.Remove(this, &GetNewLevelQuest::OnNewLevelHandler);
    DropLevelProgress();
}

void GetNewLevelQuest::DropLevelProgress() {
    if (levelProgressHooked_ && progress_ != nullptr && progress_ == PlayerData::ProgressWrapper())
        progress_->OnLevelProgressChangedEvent.Remove(this, &GetNewLevelQuest::OnLevelProgressHandler);
    levelProgressHooked_ = false;
}

// The value is absolute and follows the level both ways, so it can fall if the level's progress
// falls.
void GetNewLevelQuest::OnLevelProgressHandler() {
    SetProgress(LevelFill(TargetValue()));
}

void GetNewLevelQuest::OnNewLevelHandler() {
    // Must come before the target is set: a progress event for the new level would otherwise put
    // the quest back to 0.9 or less.
    DropLevelProgress();
    SetProgress(TargetValue());
}

void GetNewLevelQuest::CustomeOnDestroy() {
    // The base clean-up runs first; the drop after it does nothing if the progress handler is
    // already gone.
    QuestBase::CustomeOnDestroy();
    DropLevelProgress();
}

// ---- stream ----

void GetStreamQuest::Connect() {
    QuestController::CheckStreamChallengeEvent.Add(this, &GetStreamQuest::CheckStreamChallengeOnStart);
    QuestEventHooks::StreamEventProgressEvent.Add(this, &GetStreamQuest::OnStreamEventInProgressHandler);
}

void GetStreamQuest::Disconnect() {
    QuestController::CheckStreamChallengeEvent.RemoveAll(this);
    QuestEventHooks::StreamEventProgressEvent.RemoveAll(this);
}

void GetStreamQuest::CheckStreamChallengeOnStart() {
    // A timer under this key means the event is running, and the challenge stays. Without one it
    // is cancelled.
    if (MyTimer::HasCustomeTimer(Keys::EventInProgressKey)) return;
    CancellQuest();
    engine::Debug::Log("CheckStreamChallengeOnStart CancellQuest");
}

void GetStreamQuest::OnStreamEventInProgressHandler(float progress) {
    // The event reports how far it has come in total, so the value replaces the old progress and
    // is not added to it.
    SetProgress(static_cast<double>(progress));
}

// ---- sponsor, taps, level ----

void GetSponsorQuest::Connect() {
    QuestEventHooks::SponsorEvent.Add(this, &GetSponsorQuest::OnSponsorHandler);
}
void GetSponsorQuest::Disconnect() {
    QuestEventHooks::SponsorEvent.RemoveAll(this);
}
void GetSponsorQuest::OnSponsorHandler() {
    // Sets 1 and doesn't add, so a repeated sponsor event leaves the same value.
    SetProgress(1);
}

void GetTapsQuest::Connect() {
    CameraController::OnClickEvent.Add(this, &GetTapsQuest::OnClickHandler);
}
void GetTapsQuest::Disconnect() {
    CameraController::OnClickEvent.RemoveAll(this);
}
// The position is ignored; a click anywhere that raises the event counts as one tap.
void GetTapsQuest::OnClickHandler(engine::Vector3) {
    IncProgress(1);
}

void GetLevelQuest::Connect() {
    progress_ = PlayerData::ProgressWrapper();
    if (progress_ != nullptr) progress_->NewLevelEvent.Add(this, &GetLevelQuest::OnNewLevelHandler);
}
void GetLevelQuest::Disconnect() {
    FromLiveProgress(progress_, [this](ProgressDataWrapper& p) { p.NewLevelEvent.RemoveAll(this); });
}
void GetLevelQuest::OnNewLevelHandler() {
    // Takes the level from the wrapper that is live now, not from progress_. The level is written
    // as it stands, so reaching level 7 gives progress 7, even if several levels were gained at
    // once.
    if (const auto* progress = PlayerData::ProgressWrapper()) SetProgress(progress->Level());
}

// ---- factory ----

QuestBase* AddQuestTask(engine::GameObject& object, QuestTaskType type) {
    // Each case adds a new component without looking for an existing one, so a second call on the
    // same object adds a second task. GetLevelQuest has no case here, and a type without one falls
    // through to null, which the caller has to handle.
    switch (type) {
        case QuestTaskType::GetRank:
            return object.AddComponent<GetRankQuest>();
        case QuestTaskType::GetLocation:
            return object.AddComponent<GetLocationQuest>();
        case QuestTaskType::GetMoney:
            return object.AddComponent<GetMoneyQuest>();
        case QuestTaskType::GetNewDevice:
            return object.AddComponent<GetNewDeviceQuest>();
        case QuestTaskType::GetNewVisual:
            return object.AddComponent<GetNewVisualQuest>();
        case QuestTaskType::GetNewImprovement:
            return object.AddComponent<GetNewImprovementQuest>();
        case QuestTaskType::GetConference:
            return object.AddComponent<GetConferenceQuest>();
        case QuestTaskType::GetLikeInRateGame:
            return object.AddComponent<GetLikeQuest>();
        case QuestTaskType::GetBanInRateGame:
            return object.AddComponent<GetBanQuest>();
        case QuestTaskType::GetCorrectInRateGame:
            return object.AddComponent<GetCorrectQuest>();
        case QuestTaskType::GetNewLevel:
            return object.AddComponent<GetNewLevelQuest>();
        case QuestTaskType::GetStreamEvent:
            return object.AddComponent<GetStreamQuest>();
        case QuestTaskType::GetSponsor:
            return object.AddComponent<GetSponsorQuest>();
        case QuestTaskType::GetQuestion:
            return object.AddComponent<GetQuestionsQuest>();
        case QuestTaskType::GetDonate:
            return object.AddComponent<GetDonatesQuest>();
        case QuestTaskType::GetSubscriber:
            return object.AddComponent<GetSubscribersQuest>();
        case QuestTaskType::GetTapCount:
            return object.AddComponent<GetTapsQuest>();
    }
    return nullptr;
}
