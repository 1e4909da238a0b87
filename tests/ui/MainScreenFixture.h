#pragma once

#include <cstdint>
#include <vector>

#include "core/CameraController.h"
#include "core/CoreTestEnvironment.h"
#include "core/InputController.h"
#include "core/MainController.h"
#include "core/Metronome.h"
#include "data/save/PlayerData.h"
#include "data/save/ProgressDataWrapper.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Object.h"
#include "engine/Runtime.h"
#include "engine/Screen.h"
#include "ui/UIController.h"

// A location scene's main game reduced to what the main screen needs: the main controller with its
// metronome, the back key, the camera on its pivot and the main-screen controller with a few labels, all
// driven by the real frame loop. Taps and keys go through the engine's input queue, as a player's do.
class MainScreenFixture : public CoreTestEnvironment {
  protected:
    void SetUp() override {
        CoreTestEnvironment::SetUp();
        engine::Input::Reset();
        engine::Screen::SetResolution(360, 640);
        ASSERT_TRUE(PlayerData::Load());
        PlayerData::ProgressWrapper()->IsSelectCharacterActive(false);
        UIController::popupSeam = {};
    }

    void TearDown() override {
        UIController::OnClickEvent.Remove(clickToken);
        UIController::OnClickPositionEvent.Remove(positionToken);
        // A registry a test body kept on its stack is gone now: the last frame must not reach it.
        UIController::popupSeam = {};
        // The next test of the same process starts from an empty scene.
        if (root != nullptr) engine::Destroy(root);
        engine::Input::Reset();
        Frame();
        CoreTestEnvironment::TearDown();
    }

    // Builds the scene and runs its first frame (the controllers' Init and PostInit).
    void Build() {
        root = engine::GameObject::Create("MainGame");
        auto* metronome =
            engine::GameObject::Create("Metronome", root->transform())->AddComponent<Metronome>();
        engine::GameObject::Create("Input", root->transform())->AddComponent<InputController>();
        engine::GameObject* cameraObject = engine::GameObject::Create("Camera", root->transform());
        pivot = engine::GameObject::Create("Pivot", cameraObject->transform())->transform();
        camera = engine::GameObject::Create("MainCamera", pivot)->AddComponent<engine::Camera>();
        cameraController = cameraObject->AddComponent<CameraController>();
        cameraController->camera = camera;
        cameraController->rotatingTransform = pivot;
        engine::GameObject* uiObject = engine::GameObject::Create("UI", root->transform());
        ui = uiObject->AddComponent<UIController>();
        auto label = [&](const char* name) {
            return engine::GameObject::Create(name, uiObject->transform())->AddComponent<engine::ui::Text>();
        };
        ui->softCurrencyLabel = label("Soft");
        ui->hardCurrencyLabel = label("Hard");
        ui->viewersLabel = label("Viewers");
        ui->levelLabel = label("Level");
        ui->newLevelButton = engine::GameObject::Create("NewLevelButton", uiObject->transform());
        ui->levelProgressGroup = engine::GameObject::Create("LevelProgressGroup", uiObject->transform());
        main = root->AddComponent<MainController>();
        main->metronome = metronome;
        main->sceneName = {"Nowhere"};
        // A second Build in one case replaces the counters' handlers rather than leaving the first ones to
        // outlive the fixture.
        UIController::OnClickEvent.Remove(clickToken);
        UIController::OnClickPositionEvent.Remove(positionToken);
        clickToken = UIController::OnClickEvent.Add([this] { ++accepted; });
        positionToken = UIController::OnClickPositionEvent.Add([this](engine::Vector3) { ++reported; });
        Frame();
    }

    static void Frame() { engine::Runtime::Step(1.0 / 60.0); }

    // A press in one frame and its release at the same spot in the next.
    static void Tap(engine::Vector2 at = {180, 320}) {
        engine::Input::QueuePointerDown(at);
        Frame();
        engine::Input::QueuePointerUp(at);
        Frame();
    }

    // A press, a move of dx pixels per frame for some frames, and the release where the pointer stopped.
    static void Drag(float dx, int frames, engine::Vector2 from = {180, 320}) {
        engine::Input::QueuePointerDown(from);
        Frame();
        for (int i = 1; i <= frames; ++i) {
            engine::Input::QueuePointerMove({from.x + dx * static_cast<float>(i), from.y});
            Frame();
        }
        engine::Input::QueuePointerUp({from.x + dx * static_cast<float>(frames), from.y});
        Frame();
    }

    static void Key(engine::KeyCode key) {
        engine::Input::QueueKeyDown(key);
        Frame();
        engine::Input::QueueKeyUp(key);
        Frame();
    }

    // A stand-in for the popup registry: it opens what it is asked for unless a counted popup is open, and
    // reports the opening the way the popup framework does.
    struct FakeRegistry {
        std::vector<int32_t> asked;
        std::vector<int32_t> open;
        engine::Component* popup = nullptr;  // what an accepted request returns
    };
    void InstallRegistry(FakeRegistry& registry) {
        registry.popup = root->GetComponent<MainController>();
        UIController::popupSeam.isOpened = [&registry] { return !registry.open.empty(); };
        UIController::popupSeam.show = [&registry](int32_t type) -> engine::Component* {
            registry.asked.push_back(type);
            if (!registry.open.empty()) return nullptr;
            registry.open.push_back(type);
            UIController::PopupActive.Invoke(type, true);
            return registry.popup;
        };
    }
    static void ClosePopup(FakeRegistry& registry) {
        if (registry.open.empty()) return;
        const int32_t type = registry.open.back();
        registry.open.pop_back();
        UIController::PopupActive.Invoke(type, false);
    }

    engine::GameObject* root = nullptr;
    engine::Transform* pivot = nullptr;
    engine::Camera* camera = nullptr;
    CameraController* cameraController = nullptr;
    UIController* ui = nullptr;
    MainController* main = nullptr;
    int accepted = 0;
    int reported = 0;
    engine::Event<>::Token clickToken = 0;
    engine::Event<engine::Vector3>::Token positionToken = 0;
};
