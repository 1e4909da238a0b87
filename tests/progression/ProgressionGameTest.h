#pragma once

#include <gtest/gtest.h>

#include <string>

#include "app/GameBoot.h"
#include "core/CoreTestEnvironment.h"
#include "core/LocationPreloader.h"
#include "core/MainController.h"
#include "data/tables/BalanceTables.h"
#include "data/save/PlayerData.h"
#include "data/save/ProgressDataWrapper.h"
#include "data/save/ResourcesDataWrapper.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Runtime.h"
#include "engine/Preferences.h"
#include "engine/SceneManager.h"
#include "engine/Transform.h"
#include "progression/upgrades/UpgradeRewardVideo.h"

// The real game, headless, started through its loading scene on a save the test prepares: a returning
// player past the streamer choice.
class ProgressionGameTest : public CoreTestEnvironment {
  protected:
    void SetUp() override {
        CoreTestEnvironment::SetUp();
        // The shipped tables, whatever an earlier test of the process installed.
        Data::BalanceTables::BalanceTables::SetInstance(nullptr);
        MainController::isSceneChanging = false;
        MainController::isNewPrestigeReset = false;
        LocationPreloader::isClickMuted = false;
        RegisterGameScenes();
        UpgradeRewardVideo::SetBackend({});
    }

    // The scene goes with the test, so no later test of the process finds its objects.
    void TearDown() override {
        for (engine::GameObject* root : engine::SceneManager::GetActiveScene().GetRootGameObjects())
            engine::Destroy(root);
        // Objects kept across scenes too (the server-time check would go on resetting its flags).
        for (engine::Transform* t : engine::GameObject::FindObjectsOfType<engine::Transform>())
            if (t->parent() == nullptr) engine::Destroy(t->gameObject());
        engine::Runtime::Step(1.0 / 60.0);
        CoreTestEnvironment::TearDown();
    }

    // A save at this level, balance and location, then the loading scene until the location scene runs.
    void StartGame(int level, double soft, int location = 0) {
        ASSERT_TRUE(PlayerData::Load());
        auto* progress = PlayerData::ProgressWrapper();
        progress->IsFirstSession(false);
        progress->IsSelectCharacterActive(false);
        progress->AddLevel(level - progress->Level());
        progress->Location(location);
        auto* resources = PlayerData::ResourcesWrapper();
        resources->ClearSoftCurrency();
        if (soft > 0) {
            ASSERT_TRUE(resources->AddCurrency(Data::CurrencyType::Soft, soft));
        }
        ASSERT_TRUE(PlayerData::Save());
        engine::SceneManager::LoadScene("Loading");
        Run(9.0);
        ASSERT_EQ(ActiveScene(), "Location" + std::to_string(location));
        ASSERT_NE(Main(), nullptr);
        ASSERT_TRUE(Main()->isInited());
    }

    // The store closed and opened again, and the save loaded from it, as the next start would.
    static void Restart(const std::filesystem::path& dir) {
        ASSERT_TRUE(engine::Preferences::Save());
        engine::Preferences::Close();
        std::string error;
        ASSERT_TRUE(engine::Preferences::Open((dir / "prefs.sqlite").string(), &error)) << error;
        ASSERT_TRUE(PlayerData::Load());
    }

  public:
    static std::string ActiveScene() { return engine::SceneManager::GetActiveScene().name; }
    static MainController* Main() { return engine::GameObject::FindObjectOfType<MainController>(); }
    static PlayerSaveData::ProgressDataWrapper& Progress() { return *PlayerData::ProgressWrapper(); }
    static PlayerSaveData::ResourcesDataWrapper& Resources() { return *PlayerData::ResourcesWrapper(); }
    static double Income() { return Resources().Economics().CurrentActiveIncome(); }

    // A room object by its path below the scene's environment ("Desk/Mouse/stage 5"); null when missing.
    static engine::GameObject* Room(const std::string& path) {
        for (engine::GameObject* root : engine::SceneManager::GetActiveScene().GetRootGameObjects()) {
            if (engine::Transform* t = root->transform()->Find("Environment/" + path)) return t->gameObject();
        }
        return nullptr;
    }
};
