// Saving and loading a large saved game: every list filled, 200 server-time timers.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "data/older/DataWrapper.h"
#include "data/save/PlayerData.h"
#include "data/save/SaveController.h"
#include "data/save/SaveDataJson.h"
#include "engine/Application.h"
#include "engine/Debug.h"
#include "engine/Preferences.h"

namespace {

// Builds the record in memory only. SetUp stores it and loads it back before a benchmark body
// runs.
PlayerSaveData::SaveData::SaveData LargeRecord() {
    using namespace Data;
    using namespace Data::ParameterClass;
    PlayerSaveData::SaveData::SaveData r;
    r.ProgressData.IsFirstSession = false;
    r.ProgressData.CurrentLevel = 480;
    for (int t = 0; t < EquipmentTypeCount; ++t) {
        Eqipment e;
        e.type = static_cast<EquipmentType>(t);
        e.level = 150 + t;
        r.ProgressData.Equipments.EqipmentList.push_back(e);
    }
    for (int t = 0; t < VisualTypeCount; ++t) {
        Visual v(static_cast<VisualType>(t), 60 + t);
        // Gives each slot 22 items: eleven from -1 to 9, nine from 101 to 109, then 200 and 201.
        // Even ids are marked viewed; -1 is not, since -1 % 2 is -1 in C++. The active item, 105,
        // must stay in this list so that the slot wears something it owns.
        for (int id :
             {-1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 101, 102, 103, 104, 105, 106, 107, 108, 109, 200, 201})
            v.availableItemList.emplace_back(id).isViewed = id % 2 == 0;
        v.activeItemId = 105;
        r.ProgressData.Visuals.VisualList.push_back(v);
    }
    for (int t = 0; t < ImprovementsTypeCount; ++t)
        r.ProgressData.Improvements.ImprovementList.emplace_back(static_cast<ImprovementsType>(t));
    for (int p = 1; p <= 30; ++p) r.ProgressData.PrestigeProgressData.PrestigeActivatedList.push_back(p);
    r.ProgressData.PrestigeProgressData.PrestigeIndex = 30;
    for (int h = 0; h < 12; ++h) r.ProgressData.HairColorList.push_back(h);
    for (int l = 0; l < LocationTypeCount; ++l) r.ProgressData.UsedLocationIndexes.push_back(l);
    // Far past the range of a 64-bit integer, so the amount has to travel through the save as a
    // floating-point number.
    r.ResourcesData.playerResources[0].count = 1.234567890123e45;
    for (int i = 0; i < 200; ++i) {
        TimerObject t;
        // Binary fractions keep these times exact in a double: timer 0 runs from 1766700000.125 to
        // 1766703600.625, and each later one starts a second after the last.
        t.TimeStart = 1766700000.125 + i;
        t.TimeEnd = t.TimeStart + 3600.5;
        t.TimerProperties = {static_cast<double>(i), 0.5 * i};
        r.TimersData.Timers.push_back(t);
    }
    return r;
}

// Gives every run its own store on disk, with the large record already loaded into PlayerData,
// outside the timed loops.
class SaveFixture : public benchmark::Fixture {
  public:
    void SetUp(benchmark::State&) override {
        engine::Debug::SetEchoLevel(engine::LogType::Error);
        // The process id keeps two benchmark processes running at once out of each other's folder.
        dir = std::filesystem::temp_directory_path() / ("tapcast-bench-save-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        engine::Application::SetPersistentDataPath(dir.string());
        std::string error;
        if (!engine::Preferences::Open((dir / "prefs.sqlite").string(), &error)) std::abort();
        // Save before load: the load then fills PlayerData with the large record, which
        // PlayerDataSave writes out again. A failure aborts, as the timings would otherwise
        // describe some other record.
        if (!SaveController::SavePrefData("Data", LargeRecord())) std::abort();
        if (!PlayerData::Load()) std::abort();
    }
    void TearDown(benchmark::State&) override {
        // The database file lies inside the folder, so it is closed before the folder is removed.
        engine::Preferences::Close();
        std::filesystem::remove_all(dir);
    }
    std::filesystem::path dir;
};

BENCHMARK_DEFINE_F(SaveFixture, PlayerDataSave)(benchmark::State& state) {
    for (auto _ : state) {
        if (!PlayerData::Save()) state.SkipWithError("save failed");
    }
}

BENCHMARK_DEFINE_F(SaveFixture, PlayerDataLoad)(benchmark::State& state) {
    for (auto _ : state) {
        if (!PlayerData::Load()) state.SkipWithError("load failed");
    }
}

// The older record's check for changes, as play runs it every two seconds, when nothing changed: a full
// record with twenty quests.
BENCHMARK_DEFINE_F(SaveFixture, OlderRecordUnchanged)(benchmark::State& state) {
    // The instance outlives the fixture, so the loop adds only the missing quests: with 3 already
    // there it adds ids 3 to 19.
    auto& older = Data::DataWrapper::Instance();
    older.Init();
    for (int id = older.QuestListLength(); id < 20; ++id)
        older.AddQuest(std::make_shared<BaseQuestData>(id, QuestGeneralType::Main, QuestTaskType::GetMoney,
                                                       "quest_" + std::to_string(id), "info", 0.5 * id, 1e6,
                                                       500));
    // Writes the added quests before timing, so that the calls in the loop find nothing new.
    if (!older.SaveIfChanged()) state.SkipWithError("save failed");
    for (auto _ : state) benchmark::DoNotOptimize(older.SaveIfChanged());
}

}  // namespace

BENCHMARK_REGISTER_F(SaveFixture, PlayerDataSave)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly();
BENCHMARK_REGISTER_F(SaveFixture, PlayerDataLoad)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly();
BENCHMARK_REGISTER_F(SaveFixture, OlderRecordUnchanged)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly();
