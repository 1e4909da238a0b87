#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/TimeSyncer.h"
#include "data/save/PlayerData.h"
#include "data/SaveTestEnvironment.h"
#include "data/catalogues/SlotMachineResultInfo.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Random.h"
#include "engine/Ref.h"
#include "engine/Runtime.h"
#include "progression/quests/QuestStore.h"

// Game constants of the "General" table these tests set, by row.
struct GeneralRow {
    int row;
    std::string value;
};

// A fresh save over small tables (income 10 a second at the first location), server time confirmed, the
// random source seeded; every object made through Make is destroyed afterwards.
class ProgressionTest : public SaveTestEnvironment {
  protected:
    void SetUp() override {
        SaveTestEnvironment::SetUp();
        engine::Random::Seed(20261226);
        Install({});
        QuestStore::Reset();
        TimeSyncer::IsDeviceUsingRealTime = true;
        TimeSyncer::IsTimeSynced = true;
        ASSERT_TRUE(PlayerData::Load());
        // As after the first scene: later loads of this save are not first sessions.
        PlayerData::ProgressWrapper()->IsFirstSession(false);
        ASSERT_TRUE(PlayerData::Save());
        PlayerData::ResourcesWrapper()->Economics().RecalculateIncome();
    }

    void TearDown() override {
        for (auto& object : objects)
            if (object) engine::DestroyImmediate(object.get());
        objects.clear();
        QuestStore::Reset();
        TimeSyncer::ResetForTests();
        Data::SlotMachineResultInfo::SetInstance(nullptr);
        SaveTestEnvironment::TearDown();
    }

    // The tables, with these "General" rows and this income of the first location.
    static void Install(const std::vector<GeneralRow>& rows, const std::string& baseIncome = "10") {
        std::vector<std::vector<std::string>> levelUp, general(161, {"0", "0"});
        for (int level = 1; level <= 40; ++level)
            levelUp.push_back({std::to_string(level * 100), std::to_string(level * 10)});
        for (const auto& r : rows) general[static_cast<std::size_t>(r.row - 1)][1] = r.value;
        InstallTables({
            {"LevelUp", "BalanceTableBase", levelUp},
            {"Locations",
             "BalanceTableImprovements",
             {{"0", "Garage", "0", baseIncome}, {"12", "Room", "0", "20"}, {"30", "Studio", "0", "40"}}},
            {"General", "BalanceTableBase", general},
            {"Rank", "BalanceTableRank", {{"0", "r0", "0", "0", "0"}, {"5", "r1", "0", "0", "0"}}},
            {"Prestige", "BalanceTableBase", {{"0", "1"}, {"20", "3"}}},
            {"Skills", "BalanceTableBase2", {{"1000", "1", "0"}, {"2000", "1", "0"}}},
        });
    }

    engine::GameObject* Make(const std::string& name) {
        auto* object = engine::GameObject::Create(name);
        objects.emplace_back(object);
        return object;
    }

    static void Frames(int n, double dt = 1.0 / 60.0) {
        for (int i = 0; i < n; ++i) engine::Runtime::Step(dt);
    }

    static PlayerSaveData::ProgressDataWrapper& Progress() { return *PlayerData::ProgressWrapper(); }
    static PlayerSaveData::ResourcesDataWrapper& Resources() { return *PlayerData::ResourcesWrapper(); }

    std::vector<engine::Ref<engine::GameObject>> objects;
};
