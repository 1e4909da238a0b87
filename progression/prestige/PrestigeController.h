#pragma once

#include <vector>

#include "core/BaseController.h"
#include "engine/Event.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/ui/Text.h"
#include "ui/widgets/UIButtonSetup.h"

namespace PlayerSaveData {
class PrestigeProgressWrapper;
}

// The main screen's prestige button: shown from PrestigeStartLevel on, or from level 1 once a prestige
// was taken; checked on every custom tick. Every prestige starts the block before the next one.
class PrestigeController : public BaseController {
  public:
    // The main-screen button; the check shows and hides it and sets whether it takes a press.
    engine::Ref<UIButtonSetup> button;
    // Editor notes of the step shown; no operation reads or writes them.
    int currentPrestige = 0;
    int currentPrestigeMultiply = 0;

    void Init() override;
    void Subscribe() override;
    void UnSubscribe() override;

    void CheckButton();
    void OnPrestigeChangedHandler(int level);
    bool isButtonShown() const { return buttonShown_; }

    TAPCAST_FIELDS(PrestigeController, BaseController, button, currentPrestige, currentPrestigeMultiply)

  private:
    void ShowButton(bool shown);

    PlayerSaveData::PrestigeProgressWrapper* source_ = nullptr;
    engine::Event<int>::Token token_ = 0;
    bool buttonShown_ = false;
};

// Room decorations by prestige step: entry i shows exactly while the current step is i.
class PrestigeOnScene : public engine::Component {
  public:
    std::vector<engine::Ref<engine::GameObject>> prestigeOnScene;

    void Start() override;

    TAPCAST_FIELDS(PrestigeOnScene, engine::Component, prestigeOnScene)
};

// The income multiplier of the current step, shown once a prestige was taken.
class UIMultipicator : public engine::Component {
  public:
    engine::Ref<engine::ui::Text> label;

    void Start() override;

    TAPCAST_FIELDS(UIMultipicator, engine::Component, label)
};
