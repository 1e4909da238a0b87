/*
 * Runs a quest from attachment to completion. SetQuestData attaches the record, StartQuest
 * connects the handlers, and IncProgress or SetProgress changes the value, saves it and checks the
 * target. Reaching the target leads to PassQuest, which announces completion and disconnects. Two
 * flags, completed_ and subscribed_, make repeated calls harmless.
 */
#include "progression/quests/QuestBase.h"

#include <string>

#include "engine/Debug.h"
#include "progression/quests/QuestStore.h"

namespace {

const char* TaskName(QuestTaskType type) {
    static constexpr const char* kNames[] = {
        "GetRank",          "GetLocation",          "GetMoney",      "GetNewDevice",
        "GetNewVisual",     "GetNewImprovement",    "GetConference", "GetLikeInRateGame",
        "GetBanInRateGame", "GetCorrectInRateGame", "GetNewLevel",   "GetStreamEvent",
        "GetSponsor",       "GetQuestion",          "GetDonate",     "GetSubscriber",
        "GetTapCount"};
    // The names are picked by enum value, so their order and the bound of 17 must follow
    // QuestTaskType.
    const int i = static_cast<int>(type);
    return i >= 0 && i < 17 ? kNames[i] : "Unknown";
}

}  // namespace

void QuestBase::LogTask(const char* what) const {
    engine::Debug::Log(std::string(what) +
                       TaskName(questData ? questData->taskType : QuestTaskType::GetRank));
}

void QuestBase::Subscribe() {
    if (subscribed_) return;
    // Set before Connect, so a nested Subscribe returns at once.
    subscribed_ = true;
    LogTask("Subscribe ");
    Connect();
}

void QuestBase::Unsubscribe() {
    if (!subscribed_) return;
    subscribed_ = false;
    LogTask("Unsubscribe ");
    Disconnect();
}

void QuestBase::SetQuestData(std::shared_ptr<BaseQuestData> data) {
    questData = std::move(data);
    CheckForPass();
    if (questData) ChangeProgressQuestEvent.Invoke(questData);
}

void QuestBase::StartQuest() {
    if (completed_ || !questData) return;
    Subscribe();
    StartQuestEvent.Invoke(questData);
}

// With target 10 and progress 8, adding 3 stores 11 uncapped, fires PassQuestEvent and then
// ChangeProgressQuestEvent. Saving comes first, so listeners to either event run after the store
// has been given the new value.
void QuestBase::IncProgress(double amount) {
    if (!questData || completed_) return;
    questData->progressValue += amount;
    SaveData();
    CheckForPass();
    ChangeProgressQuestEvent.Invoke(questData);
}

void QuestBase::SetProgress(double amount) {
    if (!questData || completed_) return;
    questData->progressValue = amount;
    SaveData();
    CheckForPass();
    ChangeProgressQuestEvent.Invoke(questData);
}

void QuestBase::SaveData() {
    QuestStore::SetQuestProgress(questData->id, questData->progressValue);
}

bool QuestBase::CheckForPass() {
    if (completed_) return true;
    if (!IsPassed()) return false;
    PassQuest();
    return true;
}

void QuestBase::PassQuest() {
    if (completed_) return;
    // Set before the event, so a listener that calls back into PassQuest or IncProgress cannot
    // complete the quest twice.
    completed_ = true;
    PassQuestEvent.Invoke(questData);
    Unsubscribe();
}

void QuestBase::CancellQuest() {
    if (questData) CancellQuestEvent.Invoke(questData);
}

void QuestBase::CustomeOnDestroy() {
    Unsubscribe();
}

void QuestBase::OnDestroy() {
    CustomeOnDestroy();
}
