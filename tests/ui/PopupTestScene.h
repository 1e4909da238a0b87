/*
 * Builds a popup scene from text and drives it with queued input. Add turns a JSON description
 * into a popup under the registry's parent, InitRegistry then brings the registry up over those
 * popups, and the tap and key helpers step the engine so that buttons and the back key reach them.
 * ControllerDriver passes each frame on to the input controller. Popups, registry and events are
 * shared through the scene and static state, so TearDown has to empty both.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/CoreTestEnvironment.h"
#include "core/InputController.h"
#include "core/SoundController.h"
#include "data/helpers/Extensions.h"
#include "data/localization/Localizator.h"
#include "engine/ui/RectTransform.h"
#include "data/save/PlayerData.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Instantiate.h"
#include "engine/ReflectComponent.h"
#include "engine/SceneManager.h"
#include "engine/Template.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "ui/popups/BasePopup.h"
#include "ui/popups/UIPopupController.h"

// A popup made only for the tests: a donation-like reward with a free take, a video and a close cross.
class SampleRewardPopup : public BasePopup {
  public:
    // Listed among the reflected fields, so a template may set it; the cases count on the default
    // of 100.
    double reward = 100;
    // The template's buttons name their handlers as text, so Take has to be registered here. Hide
    // and OnAdsRewardButtonClick are inherited from BasePopup.
    TAPCAST_FIELDS(SampleRewardPopup, BasePopup, reward)
    TAPCAST_METHODS(SampleRewardPopup, BasePopup, Take)

    int inits = 0, arguments = 0, shows = 0, hides = 0;
    void Init() override { ++inits; }
    // Adds one on top of the size so that a call with an empty list still leaves a trace: no
    // arguments give 1, two give 3.
    void SetArguments(const PopupArgs& args) override { arguments += static_cast<int>(args.size()) + 1; }
    // Each part is looked up or tested before use because a case may leave it out, as the
    // video-only popup does with its accept button.
    void OnShow() override {
        ++shows;
        if (auto* amount = transform()->Find("RewardRow/Amount")) {
            amount->gameObject()->GetComponent<engine::ui::Text>()->SetText(
                Default::Extensions::Formatted(reward));
        }
        if (acceptButton) acceptButton->SetText("x3");
        if (auto* take = transform()->Find("Buttons/TakeButton")) {
            take->gameObject()->GetComponent<UIButtonSetup>()->SetText(
                Kestrova::Localization::Localizator::localized("collect"));
        }
        // Three times the free reward, so 300 for the default of 100.
        if (adsRewardButton) adsRewardButton->SetText(Default::Extensions::Formatted(reward * 3));
    }
    void OnDefaultHide() override { ++hides; }
    // The free take: pays, tells the game and closes.
    void Take() {
        // Payment and the closing event come before Hide. Take keeps no flag of its own: a single
        // payout rests on the buttons going inert once the close has begun.
        AddSoftMoneyAndLevelProgress(reward, PopupBonusType::OnlySoftCurrency);
        SentEventForManuallyClosing();
        Hide();
    }
};

// Drives the scene controllers the way the main controller would: the back key each frame.
class ControllerDriver : public engine::Component {
  public:
    TAPCAST_FIELDS(ControllerDriver, engine::Component)
    engine::Ref<InputController> input;
    void Update() override {
        // The component exists before the fixture assigns its input, so an update without one does
        // nothing.
        if (input) input->CustomeUpdate();
    }
};

// The arguments are pasted in unescaped, so they must be valid inside JSON strings, and extra must
// start with a comma. In the references "@" is the popup's own root and "@Buttons/..." a path
// below it.
inline std::string SamplePopupJson(const std::string& name, const std::string& type,
                                   const std::string& extra = "") {
    // The button strip is 328 - 24 = 304 wide, which fits two buttons of 144 with a gap of 16. The
    // video and accept buttons share the right-hand place, so only one of them should show at a
    // time.
    return R"({
  "name": ")" +
           name + R"(",
  "rect": {"sizeDelta": [328, 380]},
  "components": [{"type": "SampleRewardPopup", "popupType": ")" +
           type + R"(",
    "adsRewardButton": "@Buttons/VideoButton", "acceptButton": "@Buttons/AcceptButton",
    "buttons": ["@Buttons/TakeButton", "@Buttons/AcceptButton"])" +
           extra + R"(}],
  "children": [
    {"template": "Popups/Panel"},
    {"template": "Popups/Title", "components": [{"type": "Kestrova::Localization::LocalizeText", "Id": "reward_pick_up"}]},
    {"template": "Popups/CloseButton", "components": [{"type": "Button", "transition": "None",
      "onClick": [{"target": "@", "component": "SampleRewardPopup", "method": "Hide"}]}]},
    {"name": "Picture", "rect": {"anchoredPosition": [0, 62], "sizeDelta": [80, 80]},
     "components": [{"type": "Image", "sprite": "soft", "preserveAspect": true, "raycastTarget": false}]},
    {"template": "Popups/RewardRow", "rect": {"anchoredPosition": [0, -26], "sizeDelta": [296, 64]}},
    {"name": "Buttons", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 0], "pivot": [0.5, 0], "anchoredPosition": [0, 20], "sizeDelta": [-24, 60]},
     "children": [
       {"template": "Popups/TakeButton", "rect": {"anchorMin": [0, 0.5], "anchorMax": [0, 0.5], "pivot": [0, 0.5], "sizeDelta": [144, 56]},
        "components": [{"type": "Button", "transition": "None", "onClick": [{"target": "@", "component": "SampleRewardPopup", "method": "Take"}]}]},
       {"template": "Popups/VideoButton", "rect": {"anchorMin": [1, 0.5], "anchorMax": [1, 0.5], "pivot": [1, 0.5], "sizeDelta": [144, 56]},
        "components": [{"type": "Button", "transition": "None", "onClick": [{"target": "@", "component": "SampleRewardPopup", "method": "OnAdsRewardButtonClick"}]}]},
       {"template": "Popups/TakeButton", "name": "AcceptButton", "rect": {"anchorMin": [1, 0.5], "anchorMax": [1, 0.5], "pivot": [1, 0.5], "sizeDelta": [144, 56]},
        "components": [{"type": "Button", "transition": "None", "onClick": [{"target": "@", "component": "SampleRewardPopup", "method": "Take"}]}]}
     ]}
  ]
})";
}

// The shared popup layer with sample popups under its parent, its registry initialised, a saved game
// loaded and the back key driven each frame.
class PopupScene : public CoreTestEnvironment {
  protected:
    void SetUp() override {
        CoreTestEnvironment::SetUp();
        // Templates refer to components by type name, so the test's own types are registered
        // before any popup is built from text.
        engine::reflect::ComponentRegistry::Register<SampleRewardPopup>();
        engine::reflect::ComponentRegistry::Register<ControllerDriver>();
        ASSERT_TRUE(PlayerData::Load());
        layer = engine::Instantiate("Popups/PopupLayer");
        ASSERT_NE(layer, nullptr);
        registry = layer->GetComponent<UIPopupController>();
        // Only the cases' own sample popups: the game's popups of the layer leave.
        if (registry && registry->parent) {
            // The child count must drop within the loop, so this needs the immediate destroy; a
            // deferred one would leave the first child in place and never finish.
            while (registry->parent->transform()->childCount() > 0)
                engine::DestroyImmediate(registry->parent->transform()->GetChild(0)->gameObject());
        }
        auto* input = engine::GameObject::Create("Input");
        // Both components sit on one object, which leaves with the other scene roots in TearDown.
        input->AddComponent<ControllerDriver>()->input = input->AddComponent<InputController>();
    }
    // Cases of one process share the scene and the static events: each leaves neither behind.
    void TearDown() override {
        for (engine::GameObject* root : engine::SceneManager::GetActiveScene().GetRootGameObjects())
            engine::DestroyImmediate(root);
        // A sound controller still alive after the roots are gone lives outside them, so it is
        // destroyed separately.
        if (auto* c = SoundAndMusicTools::SoundController::current())
            engine::DestroyImmediate(c->gameObject());
        // Handlers added by a case capture its local variables by reference, and those are gone by
        // now. Clearing the whole event saves each case from keeping tokens.
        BasePopup::PopupActive.Clear();
        BasePopup::ShadeActiveEvent.Clear();
        BasePopup::OnPopupClosedManuallyEvent.Clear();
        BasePopup::OnJustCloseEvent.Clear();
        BasePopup::NeedToStartTimerEvent.Clear();
        BasePopup::MoneyEffectEvent.Clear();
        UIPopupController::OnBoosterPopupOpenedEvent.Clear();
        engine::Input::Reset();
        CoreTestEnvironment::TearDown();
    }
    // Call it before InitRegistry, which closes the popups it finds. A parse or build error fails
    // the test with its text and returns null without stopping the case.
    SampleRewardPopup* Add(const std::string& name, const std::string& type, const std::string& extra = "") {
        std::string error;
        auto data = engine::Templates::Parse(SamplePopupJson(name, type, extra), name + ".json", &error);
        EXPECT_NE(data, nullptr) << error;
        if (!data) return nullptr;
        engine::GameObject* go = engine::Instantiate(*data, registry->parent->transform(), &error);
        EXPECT_NE(go, nullptr) << error;
        return go ? go->GetComponent<SampleRewardPopup>() : nullptr;
    }
    // Kept out of SetUp because the popups of a case have to be in place first.
    void InitRegistry() { registry->Init(); }
    // A player's tap at the centre of the object at this path, through the engine's input queue.
    static void TapAt(const std::string& path) {
        // A missing path ends only this helper, not the calling test, which goes on with the
        // failure recorded.
        engine::GameObject* target = engine::ui::EventSystem::FindByPath(path);
        ASSERT_NE(target, nullptr) << path;
        // Layout is brought up to date first, since the tap point is worked out from the object's
        // current screen rectangle.
        engine::ui::Canvas::ForceUpdateCanvases();
        const auto* rt = dynamic_cast<const engine::ui::RectTransform*>(target->transform());
        TapAtScreen(engine::ui::EventSystem::ScreenRect(*rt).center());
    }
    // Press and release fall in separate frames, so a tap moves game time on by 2/60 s, about 0.03
    // s, and popup timers count it.
    static void TapAtScreen(engine::Vector2 point) {
        engine::Input::QueuePointerDown(point);
        engine::Runtime::Step(1.0 / 60.0);
        engine::Input::QueuePointerUp(point);
        engine::Runtime::Step(1.0 / 60.0);
    }
    static void BackKey() {
        // The key is down for one full frame, which gives ControllerDriver an update in which to
        // pass it on.
        engine::Input::QueueKeyDown(engine::KeyCode::Escape);
        engine::Runtime::Step(1.0 / 60.0);
        engine::Input::QueueKeyUp(engine::KeyCode::Escape);
        engine::Runtime::Step(1.0 / 60.0);
    }
    static double Soft() { return PlayerData::ResourcesWrapper()->SoftCurrency(); }
    bool ShadeShown() const { return registry->shade->gameObject()->activeSelf(); }

    // The scene owns both objects. The pointers are valid from SetUp until TearDown destroys the
    // roots.
    engine::GameObject* layer = nullptr;
    UIPopupController* registry = nullptr;
};
