#pragma once

#include <memory>

#include "engine/Component.h"
#include "engine/Event.h"
#include "progression/BaseQuestData.h"

// The live half of an active quest: listens to one game event, advances the quest's record (shared with
// the store and the views) and reports start, progress, completion and cancellation. A quest completes
// once: a record that is already complete when it is attached never subscribes.
class QuestBase : public engine::Component {
  public:
    static inline engine::Event<std::shared_ptr<BaseQuestData>> StartQuestEvent;
    static inline engine::Event<std::shared_ptr<BaseQuestData>> ChangeProgressQuestEvent;
    static inline engine::Event<std::shared_ptr<BaseQuestData>> PassQuestEvent;
    static inline engine::Event<std::shared_ptr<BaseQuestData>> CancellQuestEvent;

    std::shared_ptr<BaseQuestData> questData;

    virtual void Subscribe();
    virtual void Unsubscribe();
    virtual void InitQuest() {}
    // Subscribes and announces the start; does nothing for a quest that has already completed.
    virtual void StartQuest();
    // Completes the quest when its progress has reached its target; true when it is complete.
    virtual bool CheckForPass();
    virtual void PassQuest();
    virtual void CustomeOnDestroy();

    int GetQuestDataId() const { return questData ? questData->id : -1; }
    // Attaches the record; a record already at its target completes here.
    void SetQuestData(std::shared_ptr<BaseQuestData> data);
    void IncProgress(double amount);
    void SetProgress(double amount);
    double TargetValue() const { return questData ? questData->targetValue : 0.0; }
    double ProgressValue() const { return questData ? questData->progressValue : 0.0; }
    void CancellQuest();
    bool IsPassed() const { return questData && questData->progressValue >= questData->targetValue; }
    bool HasCompleted() const { return completed_; }
    bool IsSubscribed() const { return subscribed_; }

    void OnDestroy() override;

  protected:
    // Each task connects its handlers here; the base only logs.
    virtual void Connect() {}
    virtual void Disconnect() {}
    void LogTask(const char* what) const;

  private:
    void SaveData();
    bool completed_ = false;
    bool subscribed_ = false;
};
