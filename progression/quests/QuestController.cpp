/*
 * Runs quests from offer to payout. The records in QuestStore are the lasting state; task objects
 * in questList only count progress and are rebuilt from the records at start. A challenge goes
 * from a timed vote and its bubble through the offer popup to AddQuestData and CreateQuestObject.
 * When it reaches its target the object goes, while the record waits to be collected, paid and
 * removed. FreeChellangesList holds the types that can be drawn: storing a quest takes its type
 * out, removing it puts the type back. PostInit relies on the references and catalogues that Init
 * has fetched.
 */
#include "progression/quests/QuestController.h"

#include "ui/popups/QuestPopups.h"

#include <algorithm>
#include <string>

#include "data/tables/BalanceTables.h"
#include "data/config/Constants.h"
#include "data/save/PlayerData.h"
#include "engine/Camera.h"
#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Object.h"
#include "engine/Preferences.h"
#include "engine/Random.h"
#include "engine/SceneManager.h"
#include "engine/Tween.h"
#include "progression/quests/QuestCalculator.h"
#include "progression/quests/QuestEventHooks.h"
#include "progression/quests/QuestStore.h"
#include "progression/quests/QuestTasks.h"
#include "ui/UIController.h"
#include "ui/popups/QuestPopups.h"
#include "ui/widgets/QuestViews.h"

namespace {

// The cheat keys exist in developer builds only.
#if defined(TAPCAST_DEVELOPER_BUILD)
constexpr bool kDeveloperKeys = true;
#else
constexpr bool kDeveloperKeys = false;
#endif

// The table is indexed by the enum's value, so its order must follow QuestTaskType, and a new type
// needs its name here and a higher bound below. The names serve logs and object names.
const char* TypeName(QuestTaskType type) {
    static constexpr const char* kNames[] = {
        "GetRank",          "GetLocation",          "GetMoney",      "GetNewDevice",
        "GetNewVisual",     "GetNewImprovement",    "GetConference", "GetLikeInRateGame",
        "GetBanInRateGame", "GetCorrectInRateGame", "GetNewLevel",   "GetStreamEvent",
        "GetSponsor",       "GetQuestion",          "GetDonate",     "GetSubscriber",
        "GetTapCount"};
    const int i = static_cast<int>(type);
    return i >= 0 && i < 17 ? kNames[i] : "Unknown";
}

// Without progress data the player counts as level 1, which keeps content gated by higher levels
// closed.
int LiveLevel() {
    const auto* progress = PlayerData::ProgressWrapper();
    return progress ? progress->Level() : 1;
}

// Waits never shorter than a second, so a table that lost its rows cannot vote every frame.
double AtLeastASecond(int seconds) {
    return seconds < 1 ? 1.0 : static_cast<double>(seconds);
}

}  // namespace

// ---- the bubble ----

void QuestBubble::SetIcon(const std::string& sprite) {
    if (icon) icon->SetSprite(sprite);
}

void QuestBubble::SetData(std::shared_ptr<BaseQuestData> data) {
    questData = std::move(data);
    // Null data clears questData but leaves the old text on the label; OnBubbleClick then ignores
    // taps.
    if (label && questData) label->SetText(QuestTitle(*questData));
}

void QuestBubble::OnBubbleClick() {
    if (questData && !OnBubbleClickEvent.Empty()) OnBubbleClickEvent.Invoke(questData);
}

// ---- lifecycle ----

void QuestController::Init() {
    // The bubble lives on the main screen's canvas and the monitor in the room, both outside this
    // controller's template: they are found once here.
    if (!bubble) bubble = engine::Ref<QuestBubble>(engine::GameObject::FindObjectOfType<QuestBubble>());
    if (!MonitorParent) {
        // The monitor's model stands on the desk (in older rooms straight in the environment).
        for (engine::GameObject* root : engine::SceneManager::GetActiveScene().GetRootGameObjects()) {
            engine::Transform* t = root->transform()->Find("Environment/Desk/Monitor");
            if (t == nullptr) t = root->transform()->Find("Environment/Monitor");
            if (t != nullptr) {
                MonitorParent = engine::Ref<engine::GameObject>(t->gameObject());
                // The first root that has a monitor wins; later roots are not searched.
                break;
            }
        }
    }
    BaseController::Init();
    mainQuestList = MainQuestList::Load();
    questIcons = QuestIcons::Load();
    if (!mainQuestList) engine::Debug::LogError("QuestController: the main-quest catalogue is missing");
    if (!questIcons) engine::Debug::LogError("QuestController: the quest icons catalogue is missing");
    // Forced, so the bubble is hidden at once without the closing animation.
    VotingBubbleSetActive(false, true);
}

// The free list is filled first because CheckChellanges takes the types of saved challenges out of
// it; the other way round, the refill would offer those types again. Saved quests get their
// objects before CheckOldVersion looks whether a new main quest is due.
void QuestController::PostInit() {
    InitFreeChellanges();
    CheckGeneralQuests();
    CheckChellanges();
    CheckOldVersion();
    CheckChellangeActivation();
    (void)StartRoutine(CheckStreamRoutine());
    (void)StartRoutine(JumpigMonitorRoutine());
}

void QuestController::Subscribe() {
    // A task that reaches its target stops counting; its reward waits in the save until the player
    // collects it from the main screen's slot or the quest list.
    QuestBase::PassQuestEvent.Add(this, &QuestController::OnQuestPassedHandler);
    QuestBase::CancellQuestEvent.Add(this, &QuestController::OnQuestCancelledHandler);
    SlotController::OnQuestCompletedEvent.Add(this, &QuestController::OnQuestCompletedHandler);
    QuestListPopup::OnQuestCompletedEvent.Add(this, &QuestController::OnQuestCompletedHandler);
    QuestListPopup::OnQuestCancelledEvent.Add(this, &QuestController::OnQuestCancelledHandler);
    ChellangeOfferPopup::StartNewQuestEvent.Add(this, &QuestController::StartNewQuestHandler);
    ChellangeOfferPopup::CancelQuestEvent.Add(this, &QuestController::CancelQuestHandler);
    QuestEventHooks::RateGameActiveEvent.Add(this, &QuestController::OnActivateRateGameHandler);
    QuestEventHooks::ConferenceActiveEvent.Add(this, &QuestController::OnActivatConferenceHandler);
    // The wrapper is remembered so that UnSubscribe can tell whether the current one is still the
    // one subscribed to here.
    progressSource = PlayerData::ProgressWrapper();
    if (progressSource != nullptr)
        progressSource->NewLevelEvent.Add(this, &QuestController::OnNewLevelHandler);
    if (bubble) bubble->OnBubbleClickEvent.Add(this, &QuestController::OnBubbleClick);
}

void QuestController::UnSubscribe() {
    QuestBase::PassQuestEvent.RemoveAll(this);
    QuestBase::CancellQuestEvent.RemoveAll(this);
    SlotController::OnQuestCompletedEvent.RemoveAll(this);
    QuestListPopup::OnQuestCompletedEvent.RemoveAll(this);
    QuestListPopup::OnQuestCancelledEvent.RemoveAll(this);
    ChellangeOfferPopup::StartNewQuestEvent.RemoveAll(this);
    ChellangeOfferPopup::CancelQuestEvent.RemoveAll(this);
    QuestEventHooks::RateGameActiveEvent.RemoveAll(this);
    QuestEventHooks::ConferenceActiveEvent.RemoveAll(this);
    // If the wrapper has been replaced since Subscribe, the old pointer is only compared and
    // dropped, not dereferenced, since its object may be gone.
    if (progressSource != nullptr && progressSource == PlayerData::ProgressWrapper())
        progressSource->NewLevelEvent.RemoveAll(this);
    progressSource = nullptr;
    if (bubble) bubble->OnBubbleClickEvent.RemoveAll(this);
}

// Only the task objects go. The records stay in the store, and the next start builds new objects
// from them.
void QuestController::OnDestroyCustom() {
    for (auto& quest : questList)
        if (quest) engine::Destroy(quest->gameObject());
    questList.clear();
}

void QuestController::CustomeUpdate() {
    // The bubble is placed anew on each update of a vote, so it follows the monitor when the
    // camera or the monitor moves.
    if (isChellangeVoting) SetBubblePosition();
    if constexpr (kDeveloperKeys) DeveloperKeys();
}

void QuestController::DeveloperKeys() {
    using engine::Input;
    using engine::KeyCode;
    if (Input::GetKeyDown(KeyCode::E)) {
        // Pressed during a vote, this key closes it, because StartVote ends a running vote instead
        // of replacing it.
        StartVote();
    } else if (Input::GetKeyDown(KeyCode::R)) {
        if (isChellangeVoting) ChellangeVotingSetActive(false);
    } else if (Input::GetKeyDown(KeyCode::A)) {
        if (auto* resources = PlayerData::ResourcesWrapper())
            (void)resources->AddCurrency(Data::CurrencyType::Soft, 1000000.0);
        if (auto* progress = PlayerData::ProgressWrapper()) progress->AddLevelProgress(1000000.0);
    }
}

// ---- start-up ----

int QuestController::ActivationLevel() const {
    // A value of 1 or more set on the controller overrides the configured level; 0 or less means
    // the configured one applies.
    return activationLevel >= 1 ? activationLevel : Data::Constants::ChellangeActivationLevel();
}

// Adds a main quest only while the store holds none. It can therefore be called at start, at each
// new level and after a collection without piling up quests.
void QuestController::CheckOldVersion() {
    if (!QuestStore::GetFirstGeneralQuest()) CheckGeneralQuestsActivation();
}

void QuestController::CheckGeneralQuestsActivation() {
    if (!mainQuestList) return;
    // The entry's start level must equal the current level exactly; at a level without an entry
    // nothing is added.
    if (const auto* entry = mainQuestList->GetQuestRequirements(LiveLevel())) AddQuest(*entry);
}

void QuestController::CheckGeneralQuests() {
    for (const auto& record : QuestStore::GetAllGeneralQuests()) CreateQuestObject(record);
}

void QuestController::CheckChellanges() {
    for (const auto& record : QuestStore::GetAllChellangeQuests()) {
        // A type that already has a saved challenge must not be drawn for a second one.
        RemoveFromFreeChellangesList(record->taskType);
        CreateQuestObject(record);
    }
}

void QuestController::InitFreeChellanges() {
    FreeChellangesList.clear();
    // The rating game opens at level 10, and types 7 to 9 are its like, ban and correct tasks. The
    // loop runs from 2 to 16, leaving out rank and location, so the list starts with 15 types from
    // level 10 on and with 12 below it.
    const bool rateGameOpen = LiveLevel() > 9;
    for (int t = static_cast<int>(QuestTaskType::GetMoney); t <= static_cast<int>(QuestTaskType::GetTapCount);
         ++t) {
        if (!rateGameOpen && t >= 7 && t <= 9) continue;
        FreeChellangesList.push_back(static_cast<QuestTaskType>(t));
    }
}

void QuestController::AddRateGameTypes() {
    // Level 10 is the step at which the rating game opens. A session that starts at a higher level
    // already got these types from InitFreeChellanges.
    if (LiveLevel() != 10) return;
    for (const auto type : {QuestTaskType::GetLikeInRateGame, QuestTaskType::GetBanInRateGame,
                            QuestTaskType::GetCorrectInRateGame})
        AddToFreeChellangesList(type);
}

void QuestController::CheckChellangeActivation() {
    // The flag lets a single appear routine run. This check is repeated at every new level, and a
    // second endless loop would open and close votes in the middle of the first one's waits.
    if (isAppearRunning || LiveLevel() < ActivationLevel()) return;
    isAppearRunning = true;
    (void)StartRoutine(ChellangeAppearRoutine());
}

void QuestController::OnNewLevelHandler() {
    AddRateGameTypes();
    CheckChellangeActivation();
    CheckOldVersion();
}

// ---- votes ----

int QuestController::ChellangeCount() const {
    // Counted from the save, so a completed challenge still takes up a place until it is
    // collected.
    return static_cast<int>(QuestStore::GetAllChellangeQuests().size());
}

void QuestController::StartVote() {
    if (ChellangeCount() >= MaxChellangeCount) {
        engine::Debug::LogError("Cant offer new chellange, cause count is maximum");
        return;
    }
    // A start during a running vote ends that vote and opens no new one; the next start can then
    // succeed.
    if (isChellangeVoting) {
        ChellangeVotingSetActive(false);
        engine::Debug::LogError("QuestController: Cant start vote, cause already voting");
        return;
    }
    auto data = SetupChellangeData();
    if (!data) {
        engine::Debug::LogWarning("QuestController: no challenge type is free; no vote");
        return;
    }
    ChellangeVotingSetActive(true, std::move(data));
}

void QuestController::StopVote() {
    // The check makes repeated stops harmless: listeners of OnVoteChangedEvent hear one end per
    // vote, even when the player has answered before the time runs out.
    if (isChellangeVoting) ChellangeVotingSetActive(false);
}

void QuestController::ChellangeVotingSetActive(bool active, std::shared_ptr<BaseQuestData> data) {
    // The flag and the data are set before the bubble is touched and the event raised, so a
    // listener that asks the controller already sees the new state. A stop drops the offer, and
    // its type was never taken out of the free list.
    isChellangeVoting = active;
    voteData = active ? std::move(data) : nullptr;
    if (bubble && voteData) {
        bubble->SetData(voteData);
        if (questIcons)
            bubble->SetIcon(questIcons->GetIcon(static_cast<int>(voteData->taskType)).value_or(""));
    }
    VotingBubbleSetActive(active, false);
    SetBubblePosition();
    if (webParent && MonitorParent) webParent->transform()->SetParent(MonitorParent->transform());
    if (active) JumpMonitor();
    OnVoteChangedEvent.Invoke(active, voteData);
}

void QuestController::VotingBubbleSetActive(bool active, bool force) {
    if (!bubble) return;
    engine::Transform& t = *bubble->transform();
    // A closing animation may still be running when a new vote opens. Left alive, it would shrink
    // the bubble against the new animation and switch it off at its end.
    engine::Tweens::Kill(&t);
    if (force) {
        bubble->gameObject()->SetActive(active);
        t.SetLocalScale({1, 1, 1});
        return;
    }
    if (active) {
        bubble->gameObject()->SetActive(true);
        t.SetLocalScale({0, 0, 0});
        engine::Tweens::Scale(t, 1.0f, 0.25f).SetEase(engine::Ease::OutBack);
    } else if (bubble->gameObject()->activeSelf()) {
        // Scaled away, then put aside, so a bubble nobody sees is neither drawn nor tapped.
        t.SetLocalScale({1, 1, 1});
        // The callback holds its own reference and tests it, because the bubble can be destroyed
        // during the quarter second of the animation.
        engine::Tweens::Scale(t, 0.0f, 0.25f).SetEase(engine::Ease::InBack).OnComplete([b = bubble] {
            if (b) b->gameObject()->SetActive(false);
        });
    }
}

void QuestController::SetBubblePosition() {
    engine::Camera* camera = engine::Camera::main();
    if (!bubble || !bubble->Rect() || !MonitorParent || camera == nullptr) return;
    const engine::Vector3 v = camera->WorldToViewportPoint(MonitorParent->transform()->position());
    // Viewport coordinates run from 0 to 1, the canvas is taken as 360 by 640 with its origin in
    // the centre, and the bubble sits 130 units above the monitor. A monitor at (0.75, 0.25) gives
    // x = 270 - 180 = 90 and y = 160 - 320 + 130 = -30.
    bubble->Rect()->SetAnchoredPosition({v.x * 360.0f - 180.0f, v.y * 640.0f - 320.0f + 130.0f});
}

// The monitor hops once: its own animation when it has one, else a short punch upwards.
void QuestController::JumpMonitor() {
    if (jumpingMonitorAnimation) {
        jumpingMonitorAnimation->PlaySingle();
        return;
    }
    if (!MonitorParent) return;
    engine::Transform& t = *MonitorParent->transform();
    // A punch started in the middle of another would take the displaced position as its rest
    // position, and the monitor could drift; the running hop is left to finish.
    if (engine::Tweens::IsTweening(&t)) return;
    engine::Tweens::PunchPosition(t, {0.0f, 0.06f, 0.0f}, 0.4f, 4);
}

void QuestController::OnBubbleClick(std::shared_ptr<BaseQuestData> data) {
    // A tap only opens the offer. Nothing is stored until the popup raises StartNewQuestEvent.
    if (data) QuestEventHooks::OpenChellangeOfferEvent.Invoke(std::move(data));
}

void QuestController::AddChellangeButtonClick() {
    if (ChellangeCount() >= MaxChellangeCount) {
        engine::Debug::LogError("Cant create chellange, cause count is maximum");
        return;
    }
    // This way skips the vote and the offer: the challenge is stored and started at once. When the
    // store refuses it, AddQuestData returns null and CreateQuestObject does nothing.
    if (auto data = SetupChellangeData()) CreateQuestObject(AddQuestData(std::move(data)));
}

void QuestController::AddQuest(const MainQuestRequirement& requirement) {
    CreateQuestObject(AddQuestData(SetupGeneralQuestData(requirement.taskType, requirement.nameKey,
                                                         requirement.infoKey, requirement.targetValue)));
}

void QuestController::StartNewQuestHandler(std::shared_ptr<BaseQuestData> data) {
    // The cap holds however the challenge arrives.
    if (data && ChellangeCount() < MaxChellangeCount) {
        if (auto added = AddQuestData(std::move(data))) CreateQuestObject(added);
    } else if (data) {
        engine::Debug::LogError("Cant create chellange, cause count is maximum");
    }
    // The vote ends whether the challenge was stored or refused, so the bubble does not keep
    // showing an offer that has been answered.
    StopVote();
}

void QuestController::CancelQuestHandler() {
    StopVote();
}

void QuestController::OnActivateRateGameHandler(bool active) {
    // Opening the rating game ends the vote; leaving it does not bring the vote back.
    if (active) StopVote();
}

void QuestController::OnActivatConferenceHandler(bool active) {
    if (active) StopVote();
}

// ---- look-ups ----

std::shared_ptr<BaseQuestData> QuestController::GetCurrentGeneralQuest() const {
    return QuestStore::GetFirstGeneralQuest();
}

std::vector<std::shared_ptr<BaseQuestData>> QuestController::GetAllGeneralQuests() const {
    return QuestStore::GetAllGeneralQuests();
}

std::vector<std::shared_ptr<BaseQuestData>> QuestController::GetAllChellanges() const {
    return QuestStore::GetAllChellangeQuests();
}

std::string QuestController::GetName(QuestTaskType type) const {
    // A missing catalogue and a missing entry both give an empty string, so a challenge can still
    // be built without its texts.
    return questIcons ? questIcons->GetNameKey(static_cast<int>(type)).value_or("") : "";
}

std::string QuestController::GetInfo(QuestTaskType type) const {
    return questIcons ? questIcons->GetInfoKey(static_cast<int>(type)).value_or("") : "";
}

QuestTaskType QuestController::GetRandomTaskType() const {
    if (FreeChellangesList.empty()) return QuestTaskType::GetTapCount;
    return FreeChellangesList[static_cast<std::size_t>(
        engine::Random::Index(static_cast<int>(FreeChellangesList.size())))];
}

QuestTaskType QuestController::GetForwardTaskType() const {
    // The list shrinks as challenges are stored, so an index that was valid earlier can lie past
    // its end.
    if (chelIndex < 0 || chelIndex >= static_cast<int>(FreeChellangesList.size()))
        return QuestTaskType::GetTapCount;
    return FreeChellangesList[static_cast<std::size_t>(chelIndex)];
}

// Repeats until the id is gone, in case several records share it. The task object and the free
// list are left alone and no event is raised; RemoveGeneralQuestData also does the last two.
void QuestController::RemoveGeneralQuest(int id) {
    while (QuestStore::Find(id)) QuestStore::RemoveQuest(id);
}

// ---- records ----

std::shared_ptr<BaseQuestData> QuestController::SetupGeneralQuestData(QuestTaskType taskType,
                                                                      const std::string& name,
                                                                      const std::string& info,
                                                                      int64_t targetValue) {
    // The id is drawn before anything else because a location quest stores its location under it.
    const int id = QuestStore::NewQuestId();
    const int64_t reward = QuestCalculator::GetRewardValue(taskType);
    double target = static_cast<double>(targetValue);
    if (taskType == QuestTaskType::GetLocation) {
        // Limited while still 64 bits wide, so a huge catalogue value cannot be cut to an
        // unrelated int.
        const int location = static_cast<int>(std::clamp<int64_t>(targetValue, 0, 1000));
        // The record's target becomes a number of levels below, so the location index is kept
        // apart, in the preferences, with the quest id as key.
        engine::Preferences::SetInt(std::to_string(id), location);
        // Stays 0 without tables, which makes the target 1. With a required level of 12 and the
        // player at 9 the target is 3; with a required level of 5 it would be -4 and is raised to
        // 1.
        int required = 0;
        if (auto* tables = Data::BalanceTables::BalanceTables::Instance())
            required = (*tables)["Locations"]->GetValue0LNVV("Locations", location + 1);
        // The levels still missing; a location already in reach still needs the visit.
        target = std::max(1, required - LiveLevel());
    }
    return std::make_shared<BaseQuestData>(id, QuestGeneralType::Main, taskType, name, info, 0.0, target,
                                           reward);
}

// Moves on by one and starts again at 0 past the end: with 12 free types, 11 is followed by 0. An
// empty list also gives 0, so the result needs a check before it is used as an index.
int QuestController::NextIndex() {
    ++chelIndex;
    if (chelIndex < 0 || chelIndex >= static_cast<int>(FreeChellangesList.size())) chelIndex = 0;
    return chelIndex;
}

// Builds a challenge without storing it: the type stays free until AddQuestData accepts the
// record. Target and reward are drawn here, so the offer keeps its numbers even if the income
// changes before the player answers.
std::shared_ptr<BaseQuestData> QuestController::SetupChellangeData() {
    if (FreeChellangesList.empty()) return nullptr;
    const int id = QuestStore::NewQuestId();
    NextIndex();
    const QuestTaskType type = GetRandomTaskType();
    std::string name = GetName(type);
    std::string info = GetInfo(type);
    return std::make_shared<BaseQuestData>(id, QuestGeneralType::Challenge, type, std::move(name),
                                           std::move(info), 0.0, QuestCalculator::GetTargetValue(type),
                                           QuestCalculator::GetRewardValue(type));
}

std::shared_ptr<BaseQuestData> QuestController::AddQuestData(std::shared_ptr<BaseQuestData> data) {
    if (!data) return nullptr;
    // An offer gets its id when it is built and may be accepted much later; if another quest has
    // been stored under that id meanwhile, this one takes a new id.
    if (QuestStore::Find(data->id)) data->id = QuestStore::NewQuestId();
    if (!QuestStore::AddQuest(data)) return nullptr;
    // Done only after the store has accepted the record, so a refused quest leaves its type free.
    RemoveFromFreeChellangesList(data->taskType);
    return data;
}

// The event comes last, so listeners find the record gone and the type free again. The data must
// not be null. isComplete tells a collected quest from a cancelled one.
void QuestController::RemoveGeneralQuestData(const std::shared_ptr<BaseQuestData>& data, bool isComplete) {
    QuestStore::RemoveQuest(data->id);
    AddToFreeChellangesList(data->taskType);
    QuestRemovedEvent.Invoke(data, isComplete);
}

void QuestController::CreateQuestObject(const std::shared_ptr<BaseQuestData>& data) {
    if (!data) return;
    // One task per quest: a second would count (and complete) it twice.
    for (const auto& quest : questList)
        if (quest && quest->GetQuestDataId() == data->id) return;
    QuestBase* quest = GetNewQuestObject(data);
    if (quest == nullptr) return;
    // A record that is already complete gets no start, so it does not begin to count again.
    if (!quest->HasCompleted()) quest->StartQuest();
    // Announced complete or not: a quest done at once still needs its slot to be collected from.
    QuestAddedEvent.Invoke(data);
}

QuestBase* QuestController::GetNewQuestObject(const std::shared_ptr<BaseQuestData>& data) {
    auto* object = engine::GameObject::Create(std::string("Quest ") + TypeName(data->taskType), transform());
    QuestBase* quest = AddQuestTask(*object, data->taskType);
    if (quest == nullptr) {
        engine::Debug::LogError("Quest controller: unknown MainQuest type");
        // Without a task component the object would stay behind as an empty child of the
        // controller.
        engine::Destroy(object);
        return nullptr;
    }
    // Listed before the record is attached, so a record that is complete already finds its component.
    questList.emplace_back(quest);
    quest->SetQuestData(data);
    return quest;
}

// False for a quest that has passed its target: its object is gone while its record still waits.
// Callers ask first because DestroyQuestObject logs an error when it finds nothing.
bool QuestController::HasQuestObject(int id) const {
    return std::any_of(questList.begin(), questList.end(),
                       [id](const engine::Ref<QuestBase>& q) { return q && q->GetQuestDataId() == id; });
}

void QuestController::DestroyQuestObject(const BaseQuestData& data) {
    for (auto it = questList.begin(); it != questList.end(); ++it) {
        if (*it && (*it)->GetQuestDataId() == data.id) {
            // Taken before the erase, which invalidates the iterator; for the same reason the loop
            // is left straight afterwards.
            QuestBase* quest = it->get();
            questList.erase(it);
            // Stops the counting at once, so no later event reaches a task that is being
            // destroyed.
            quest->Unsubscribe();
            engine::Destroy(quest->gameObject());
            return;
        }
    }
    engine::Debug::LogError("QuestController error: questObject not found");
}

void QuestController::RemoveFromFreeChellangesList(QuestTaskType type) {
    // Rank and location, types 0 and 1, are main-quest goals and are not kept in the list.
    if (static_cast<int>(type) < 2) return;
    const auto it = std::find(FreeChellangesList.begin(), FreeChellangesList.end(), type);
    if (it == FreeChellangesList.end()) return;
    FreeChellangesList.erase(it);
    engine::Debug::Log(std::string("FreeChellangesList.Remove ") + TypeName(type));
}

void QuestController::AddToFreeChellangesList(QuestTaskType type) {
    const int t = static_cast<int>(type);
    if (t < 2 || t > 16) return;
    // A type listed twice would be drawn twice as often and would still be on offer after one
    // removal.
    if (std::find(FreeChellangesList.begin(), FreeChellangesList.end(), type) != FreeChellangesList.end())
        return;
    // The rating-game tasks come back only once the rating game is open.
    if (t >= 7 && t <= 9 && LiveLevel() <= 9) return;
    FreeChellangesList.push_back(type);
    engine::Debug::Log(std::string("FreeChellangesList.Add ") + TypeName(type));
}

// ---- completion ----

void QuestController::GrantQuestReward(const BaseQuestData& data) {
    auto* resources = PlayerData::ResourcesWrapper();
    // A reward of 0 is possible, since an income below 1 at the time of the draw counts as 0.
    if (resources == nullptr || data.rewardValue <= 0) return;
    (void)resources->AddCurrency(Data::CurrencyType::Soft, static_cast<double>(data.rewardValue));
}

// Only the counting object is removed. The record stays in the save, so the type is not yet free
// and the challenge still counts towards the maximum.
void QuestController::OnQuestPassedHandler(std::shared_ptr<BaseQuestData> data) {
    if (!data || !QuestStore::Find(data->id)) return;
    DestroyQuestObject(*data);
}

// The player collected a completed quest: it is paid and leaves the save in one write, so a kill at any
// point pays it once.
void QuestController::OnQuestCompletedHandler(std::shared_ptr<BaseQuestData> data) {
    // The work goes on with the saved record, not with the one handed in. After a first collection
    // the record is gone, so a second tap, or the other view that raises this event, pays nothing.
    const auto saved = data ? QuestStore::Find(data->id) : nullptr;
    if (!saved) return;
    // A quest at 4 of 5 is turned away here, and its record and its task stay as they are.
    if (saved->progressValue < saved->targetValue) {
        engine::Debug::LogError("QuestController: quest " + std::to_string(saved->id) +
                                " is not complete; nothing collected");
        return;
    }
    data = saved;
    // Usually the object went when the quest passed; one that is still there must go before its
    // record does.
    if (HasQuestObject(data->id)) DestroyQuestObject(*data);
    if (auto* statistics = PlayerData::StatisticWrapper()) {
        if (data->generalType == QuestGeneralType::Main) {
            statistics->AddQuestCompleteCount(1);
        } else {
            statistics->AddChallengeCompleteCount(1);
        }
    }
    // Paid before the record leaves the save, so the payment and the removal reach the disk in one write:
    // a game closed while the reward popup shows has lost nothing. The popup only shows the sum.
    GrantQuestReward(*data);
    RemoveGeneralQuestData(data, true);
    // With the old main quest out of the store, the entry for the current level can be given now,
    // without waiting for the next level.
    if (data->generalType == QuestGeneralType::Main) CheckOldVersion();
}

// Nothing is paid, and the record goes whatever its progress. The type becomes free again, so the
// same kind of challenge can be drawn at the next vote.
void QuestController::OnQuestCancelledHandler(std::shared_ptr<BaseQuestData> data) {
    if (!data || !QuestStore::Find(data->id)) return;
    if (HasQuestObject(data->id)) DestroyQuestObject(*data);
    RemoveGeneralQuestData(data, false);
    if (auto* statistics = PlayerData::StatisticWrapper()) statistics->AddChallengeCancelledCount(1);
}

// ---- routines ----

engine::Routine QuestController::ChellangeAppearRoutine() {
    for (;;) {
        co_await engine::WaitForSeconds(AtLeastASecond(engine::Random::Range(
            Data::Constants::ChellangeAppearMinTime(), Data::Constants::ChellangeAppearMaxTime())));
        // When a popup blocks the screen this round has no vote, but the on-screen wait still runs
        // before the next random wait begins.
        if (!UIController::isPopupBlocked) StartVote();
        co_await engine::WaitForSeconds(AtLeastASecond(Data::Constants::ChellangeOfferOnScreenTime()));
        StopVote();
    }
}

engine::Routine QuestController::JumpigMonitorRoutine() {
    for (;;) {
        if (isChellangeVoting) {
            // During a vote the monitor hops every two seconds. Otherwise the routine looks again
            // every tenth of a second, so the hopping sets in soon after a vote opens. That first
            // look can meet the hop JumpMonitor began at the opening.
            waitingTime = 2.0f;
            JumpMonitor();
        } else {
            waitingTime = 0.1f;
        }
        co_await engine::WaitForSeconds(waitingTime);
    }
}

// Runs once: the event is raised one second after PostInit has started the routine, and is not
// repeated.
engine::Routine QuestController::CheckStreamRoutine() {
    co_await engine::WaitForSeconds(1.0);
    CheckStreamChallengeEvent.Invoke();
}
