#pragma once

#include <gtest/gtest.h>

#include <chrono>

#include "core/CoreTestEnvironment.h"
#include "core/MainController.h"
#include "core/Metronome.h"
#include "core/ParameterController.h"
#include "core/StreamController.h"
#include "core/SynchronizedTime.h"
#include "core/TimeController.h"
#include "core/chat/ChatController.h"
#include "core/chat/CommentRateController.h"
#include "core/chat/CommentRatePanel.h"
#include "core/stream/StreamerEventController.h"
#include "data/save/PlayerData.h"
#include "engine/DeviceClock.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "ui/UIController.h"

// A location scene with the stream, the chat, the rating game and the guest event, on a server clock the
// test moves: game frames advance it, closedSeconds stands for time spent with the game closed, and the
// device clock can be moved on its own.
class StreamsTestEnvironment : public CoreTestEnvironment {
  protected:
    static constexpr double kServerStart = 1.8e9;

    void SetUp() override {
        CoreTestEnvironment::SetUp();
        // Scenes that earlier tests of this process left behind would tick and tap along.
        for (engine::GameObject* leftover : engine::SceneManager::GetActiveScene().GetRootGameObjects())
            engine::Destroy(leftover);
        engine::Runtime::Step(1.0 / 60.0);
        engine::DeviceClock::SetForTests(
            engine::DeviceClock::TimePoint(std::chrono::seconds(static_cast<int64_t>(kServerStart))), true);
        SynchronizedTime::monotonicNow = [this] { return engine::Time::unscaledTime() + closedSeconds; };
        ASSERT_TRUE(PlayerData::Load());
        PlayerData::ProgressWrapper()->IsSelectCharacterActive(false);
        TimeController::Instance().syncTime->SetTime(ServerNow());
    }

    double ServerNow() const { return kServerStart + engine::Time::unscaledTime() + closedSeconds; }

    void TearDown() override {
        if (root != nullptr) TearDownScene();
        SynchronizedTime::monotonicNow = nullptr;
        engine::DeviceClock::UseSystemClock();
        CoreTestEnvironment::TearDown();
    }

    void Build() {
        root = engine::GameObject::Create("MainGame");
        auto* metronome =
            engine::GameObject::Create("Metronome", root->transform())->AddComponent<Metronome>();
        ui = engine::GameObject::Create("UI", root->transform())->AddComponent<UIController>();
        stream = engine::GameObject::Create("Stream", root->transform())->AddComponent<StreamController>();
        stream->streamGamesSettings.StreamGames = {{1, "stream_game_1", "", "", ""},
                                                   {2, "stream_game_2", "", "", ""}};
        income =
            engine::GameObject::Create("Parameters", root->transform())->AddComponent<ParameterController>();
        chat = engine::GameObject::Create("Chat", root->transform())->AddComponent<ChatController>();
        auto* rateObject = engine::GameObject::Create("CommentRate", root->transform());
        panel =
            engine::GameObject::Create("Panel", rateObject->transform())->AddComponent<CommentRatePanel>();
        rate = rateObject->AddComponent<CommentRateController>();
        rate->ratePanel = panel;
        guest = engine::GameObject::Create("StreamerEvent", root->transform())
                    ->AddComponent<StreamerEventController>();
        main = root->AddComponent<MainController>();
        main->metronome = metronome;
        main->sceneName = {"L0", "L1"};
        engine::Runtime::Step(1.0 / 60.0);
    }

    // The scene goes away as on a change of location.
    void TearDownScene() {
        MainController::PreloadSceneEvent.Invoke();
        engine::Destroy(root);
        engine::Runtime::Step(1.0 / 60.0);
        MainController::isSceneChanging = false;
        root = nullptr;
    }

    // Saves, closes the game for this many seconds (server and device clocks both move) and starts it again.
    void Restart(double closedFor) {
        ASSERT_TRUE(PlayerData::Save());
        TearDownScene();
        closedSeconds += closedFor;
        engine::DeviceClock::AdvanceForTests(
            std::chrono::microseconds(static_cast<int64_t>(closedFor * 1e6)));
        ASSERT_TRUE(PlayerData::Load());
        PlayerData::ProgressWrapper()->IsSelectCharacterActive(false);
        // The server answers with the true time (the clock starts from the save's stamp until it does).
        TimeController::Instance().syncTime->SetTime(ServerNow());
        Build();
    }

    static PlayerSaveData::ProgressDataWrapper* Progress() { return PlayerData::ProgressWrapper(); }
    static PlayerSaveData::ResourcesDataWrapper* Resources() { return PlayerData::ResourcesWrapper(); }

    double closedSeconds = 0;
    engine::GameObject* root = nullptr;
    UIController* ui = nullptr;
    StreamController* stream = nullptr;
    ParameterController* income = nullptr;
    ChatController* chat = nullptr;
    CommentRatePanel* panel = nullptr;
    CommentRateController* rate = nullptr;
    StreamerEventController* guest = nullptr;
    MainController* main = nullptr;
};
