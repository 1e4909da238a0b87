/*
 * Keeps one in-memory list of shared quest records and copies it by value into the progress
 * wrapper's list whenever a record is added or removed. Look-ups go through Records(), which loads
 * the list again when PlayerData::LoadCount() has changed, so the contents behind a returned
 * reference can change after a reload. Adding and removing follow a fixed order: change the list,
 * call Mirror(), write the save. Progress takes a shorter path that updates both copies and leaves
 * the disk write to a later save.
 */
#include "progression/quests/QuestStore.h"

#include <algorithm>
#include <optional>

#include "data/older/DataWrapper.h"
#include "data/save/PlayerData.h"
#include "engine/Debug.h"
#include "engine/Random.h"

namespace {

struct Loaded {
    std::vector<std::shared_ptr<BaseQuestData>> records;
    // The load of the live record these were read from (PlayerData::LoadCount); none yet.
    std::optional<uint64_t> source;
};

Loaded& State() {
    static Loaded state;
    return state;
}

bool IdUsed(const std::vector<std::shared_ptr<BaseQuestData>>& list, int id) {
    return std::any_of(list.begin(), list.end(), [id](const auto& q) { return q && q->id == id; });
}

// A failed write is only logged: AddQuest() and RemoveQuest() still return true, and the change
// stays in memory for the next save.
void SaveNow() {
    if (!PlayerData::Save()) engine::Debug::LogError("QuestStore: the save could not be written");
}

}  // namespace

const std::vector<std::shared_ptr<BaseQuestData>>& QuestStore::Records() {
    auto& state = State();
    auto* progress = PlayerData::ProgressWrapper();
    // An empty source equals no count, so the first call always loads.
    if (state.source == PlayerData::LoadCount()) return state.records;
    state.records.clear();
    // Set before the work below, because NewQuestId() calls Records() again and would otherwise
    // restart the load halfway through. It also means that a missing wrapper gives an empty list
    // until the load count changes.
    state.source = PlayerData::LoadCount();
    if (progress == nullptr) return state.records;
    for (const auto& saved : progress->QuestList()) {
        // The first record with an id wins: saved ids 5, 8, 5 load as 5, 8.
        if (IdUsed(state.records, saved.id)) {
            engine::Debug::LogWarning("QuestStore: a second saved quest with id " + std::to_string(saved.id) +
                                      " is dropped");
            continue;
        }
        state.records.push_back(std::make_shared<BaseQuestData>(saved));
    }
    // Quests an earlier version kept in the older record move into the live save once.
    auto& older = Data::DataWrapper::Instance();
    if (older.IsInited() && !older.currentData.questList.empty()) {
        for (const auto& q : older.currentData.questList) {
            if (!q) continue;
            auto copy = std::make_shared<BaseQuestData>(*q);
            // Unlike a duplicate inside the save, an older quest whose id clashes is kept and gets
            // a new id.
            if (IdUsed(state.records, copy->id)) copy->id = NewQuestId();
            state.records.push_back(std::move(copy));
        }
        // Emptying the older list stops the next load from taking the same quests over again.
        // Mirror() updates only the wrapper; nothing is written to disk here.
        older.currentData.questList.clear();
        Mirror();
    }
    return state.records;
}

std::vector<std::shared_ptr<BaseQuestData>> QuestStore::GetAllGeneralQuests() {
    std::vector<std::shared_ptr<BaseQuestData>> found;
    for (const auto& q : Records())
        if (q->generalType == QuestGeneralType::Main) found.push_back(q);
    return found;
}

std::vector<std::shared_ptr<BaseQuestData>> QuestStore::GetAllChellangeQuests() {
    std::vector<std::shared_ptr<BaseQuestData>> found;
    for (const auto& q : Records())
        if (q->generalType == QuestGeneralType::Challenge) found.push_back(q);
    return found;
}

std::shared_ptr<BaseQuestData> QuestStore::GetFirstGeneralQuest() {
    for (const auto& q : Records())
        if (q->generalType == QuestGeneralType::Main) return q;
    return nullptr;
}

std::shared_ptr<BaseQuestData> QuestStore::Find(int id) {
    for (const auto& q : Records())
        if (q->id == id) return q;
    return nullptr;
}

int QuestStore::NewQuestId() {
    const auto& list = Records();
    for (int attempt = 0; attempt < 64; ++attempt) {
        const int id = engine::Random::Range(0, 2147483646);
        if (!IdUsed(list, id)) return id;
    }
    // After 64 taken draws, the lowest free id is used: with 0, 1 and 3 taken it is 2.
    int id = 0;
    while (IdUsed(list, id)) ++id;
    return id;
}

bool QuestStore::AddQuest(std::shared_ptr<BaseQuestData> questData) {
    if (!questData) return false;
    (void)Records();
    auto& state = State();
    if (IdUsed(state.records, questData->id)) {
        engine::Debug::LogError("QuestStore: a quest with id " + std::to_string(questData->id) +
                                " is already saved; the new one is refused");
        return false;
    }
    state.records.push_back(std::move(questData));
    Mirror();
    SaveNow();
    return true;
}

bool QuestStore::RemoveQuest(int id) {
    (void)Records();
    auto& records = State().records;
    const auto before = records.size();
    std::erase_if(records, [id](const auto& q) { return q->id == id; });
    if (records.size() == before) return false;
    Mirror();
    SaveNow();
    return true;
}

void QuestStore::SetQuestProgress(int id, double newProgress) {
    // The shared record and its saved copy are separate objects, so both are set; otherwise the
    // saved one would stay behind until the next Mirror().
    if (auto q = Find(id)) q->progressValue = newProgress;
    auto* progress = PlayerData::ProgressWrapper();
    if (progress == nullptr) return;
    for (auto& saved : progress->QuestList())
        if (saved.id == id) saved.progressValue = newProgress;
}

// Reads State() directly, not Records(), since Records() itself calls this during a load.
void QuestStore::Mirror() {
    auto* progress = PlayerData::ProgressWrapper();
    if (progress == nullptr) return;
    auto& saved = progress->QuestList();
    saved.clear();
    for (const auto& q : State().records) saved.push_back(*q);
}

void QuestStore::Reset() {
    State() = Loaded{};
}
