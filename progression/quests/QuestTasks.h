#pragma once

#include <memory>

#include "data/save/SaveDataEnums.h"
#include "engine/Math.h"
#include "progression/quests/QuestBase.h"

namespace PlayerSaveData {
class ProgressDataWrapper;
class ResourcesDataWrapper;
}  // namespace PlayerSaveData

// The task family: one class per task type, each counting one live game event.

// Counts level-ups; a one-level quest also fills with the current level's progress, up to 90 %.
class GetRankQuest : public QuestBase {
  public:
    bool isOneLevelProgress = false;
    void StartQuest() override;
    void CustomeOnDestroy() override;

  protected:
    void Connect() override;
    void Disconnect() override;

  private:
    void OnNewLevelHandler();
    void OnLevelProgressHandler();
    void DropLevelProgress();
    PlayerSaveData::ProgressDataWrapper* progress_ = nullptr;
    bool levelProgressHooked_ = false;
};

// Reaching a location: each level gained fills 0.9 towards the target, entering the location completes.
class GetLocationQuest : public QuestBase {
  public:
    void StartQuest() override;
    bool IsAlreadyUsed();
    // Every tick: completes once the stored location has been entered.
    void Check();
    void FirstTimeOnLocationHandler(int location);
    // The location this quest asks for (stored under the quest's id when it was set up).
    int TargetLocation() const;

  protected:
    void Connect() override;
    void Disconnect() override;

  private:
    void OnNewLevelHandler();
    bool IsLocationEntered(int location) const;
    PlayerSaveData::ProgressDataWrapper* progress_ = nullptr;
};

// Soft currency earned.
class GetMoneyQuest : public QuestBase {
  protected:
    void Connect() override;
    void Disconnect() override;

  private:
    void OnCurrencyAddedHandler(Data::CurrencyType type, double amount);
    PlayerSaveData::ResourcesDataWrapper* resources_ = nullptr;
};

// Counts one per raise of a hook with no interesting argument.
template <int Kind>
class CountingQuest : public QuestBase {
  protected:
    void Connect() override;
    void Disconnect() override;
    void OnEventHandler() { IncProgress(1); }
};

class GetNewDeviceQuest : public QuestBase {
  protected:
    void Connect() override;
    void Disconnect() override;

  private:
    void OnNewEquipmentHandler(int type, int level);
};

class GetNewVisualQuest : public QuestBase {
  protected:
    void Connect() override;
    void Disconnect() override;

  private:
    void OnNewVisualHandler(int type, int itemId);
};

class GetNewImprovementQuest : public QuestBase {
  protected:
    void Connect() override;
    void Disconnect() override;

  private:
    void OnNewImprovementHandler(Data::ImprovementsType type);
    PlayerSaveData::ProgressDataWrapper* progress_ = nullptr;
};

// Ratings in the comment-rating game: only right answers count.
class GetLikeQuest : public QuestBase {
  protected:
    void Connect() override;
    void Disconnect() override;

  private:
    void OnLikeHandler(bool isCorrect);
};

class GetBanQuest : public QuestBase {
  protected:
    void Connect() override;
    void Disconnect() override;

  private:
    void OnBanHandler(bool isCorrect);
};

// A level-up completes it; the level's progress fills it up to 90 % before.
class GetNewLevelQuest : public QuestBase {
  public:
    void CustomeOnDestroy() override;

  protected:
    void Connect() override;
    void Disconnect() override;

  private:
    void OnNewLevelHandler();
    void OnLevelProgressHandler();
    void DropLevelProgress();
    PlayerSaveData::ProgressDataWrapper* progress_ = nullptr;
    bool levelProgressHooked_ = false;
};

// A challenge for the guest-streamer event: cancelled when checked while no event runs.
class GetStreamQuest : public QuestBase {
  public:
    void CheckStreamChallengeOnStart();
    void OnStreamEventInProgressHandler(float progress);

  protected:
    void Connect() override;
    void Disconnect() override;
};

// The first sponsor taken completes it; more never count past 1.
class GetSponsorQuest : public QuestBase {
  protected:
    void Connect() override;
    void Disconnect() override;

  private:
    void OnSponsorHandler();
};

class GetTapsQuest : public QuestBase {
  protected:
    void Connect() override;
    void Disconnect() override;

  private:
    void OnClickHandler(engine::Vector3 position);
};

// Placed by hand: its progress is the player's level.
class GetLevelQuest : public QuestBase {
  protected:
    void Connect() override;
    void Disconnect() override;

  private:
    void OnNewLevelHandler();
    PlayerSaveData::ProgressDataWrapper* progress_ = nullptr;
};

enum QuestHookKind { kConferenceHook = 0, kCorrectHook, kQuestionHook, kDonateHook, kSubscriberHook };
using GetConferenceQuest = CountingQuest<kConferenceHook>;
using GetCorrectQuest = CountingQuest<kCorrectHook>;
using GetQuestionsQuest = CountingQuest<kQuestionHook>;
using GetDonatesQuest = CountingQuest<kDonateHook>;
using GetSubscribersQuest = CountingQuest<kSubscriberHook>;

// The task component that serves a task type, added to the object; null for a type outside 0 .. 16.
QuestBase* AddQuestTask(engine::GameObject& object, QuestTaskType type);
