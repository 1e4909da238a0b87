/*
 * Checks the tap intensity and the camera shake, zoom and vibration that follow it. Taps enter
 * through the UI controller and raise the intensity, and each updated frame lowers it again. In
 * some tests the feedback handlers are called directly with chosen values, while the buzzing test
 * lets taps drive the whole chain. Vibration ends in a fake Java method that notes the durations,
 * so no phone is needed.
 */
#include "core/ClickIntensionController.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/CameraFOVByIntension.h"
#include "core/CameraShakeByIntension.h"
#include "core/CustomePlayerSettings.h"
#include "core/VibrationByIntension.h"
#include "data/config/Constants.h"
#include "data/helpers/Vibrator.h"
#include "platform/JavaBridge.h"
#include "ui/MainScreenFixture.h"

namespace {

using Kestrova::BuzzBridge::Vibrator;

// The main screen with the intensity and its three kinds of feedback, as the main game places them.
class ClickIntensionTest : public MainScreenFixture {
  protected:
    void SetUp() override {
        MainScreenFixture::SetUp();
        // Stands in for the phone's vibrate method and keeps its first argument, the duration. It
        // is registered before Vibrator::Init so that it is there for whatever that sets up.
        platform::JavaBridge::Register(Vibrator::PluginClass, "vibrate",
                                       [this](const platform::JavaCall& call) {
                                           vibrations.push_back(std::get<int64_t>(call.args.at(0)));
                                           return platform::JavaValue{};
                                       });
        Vibrator::Init();
        Build();
        engine::GameObject* go = engine::GameObject::Create("ClickIntension", root->transform());
        intension = go->AddComponent<ClickIntensionController>();
        // Fixed values keep the arithmetic of the tests apart from the defaults: five taps of 0.2
        // reach 1, and a frame at full intensity takes off one sixtieth.
        intension->stepUp = 0.2f;
        intension->stepDown = 1.0f;
        intension->smooth = 4.0f;
        intension->isDebug = false;
        shake = go->AddComponent<CameraShakeByIntension>();
        shake->shaker = pivot;
        fov = go->AddComponent<CameraFOVByIntension>();
        fov->camera = camera;
        vibration = go->AddComponent<VibrationByIntension>();
        // Init comes last, after each component has its camera, pivot and numbers.
        for (BaseController* c : std::vector<BaseController*>{intension, shake, fov, vibration}) c->Init();
    }
    // The fake writes into this fixture; a later test of the same process must not reach it.
    void TearDown() override {
        platform::JavaBridge::Unregister(Vibrator::PluginClass, "vibrate");
        MainScreenFixture::TearDown();
    }

    // Drives the four controllers the way the main controller does, for a number of frames.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            Frame();
            // Only the intensity is updated by hand; the other three are left to react to its
            // changes.
            intension->CustomeUpdate();
        }
    }

    ClickIntensionController* intension = nullptr;
    CameraShakeByIntension* shake = nullptr;
    CameraFOVByIntension* fov = nullptr;
    VibrationByIntension* vibration = nullptr;
    std::vector<int64_t> vibrations;
};

TEST_F(ClickIntensionTest, TapsRaiseTheIntensityToExactlyOneAndItFallsAwayByItself) {
    // Twenty taps of 0.2 would add up to 4, so the result must be cut off at 1.
    for (int i = 0; i < 20; ++i) ui->OnClick({});
    EXPECT_FLOAT_EQ(intension->intension, 1.0f) << "saturates, even for taps inside the cooldown";
    Frames(1);
    const float dt = 1.0f / 60.0f;
    // With stepDown at 1 a single frame leaves about 0.983.
    EXPECT_NEAR(intension->intension, 1.0f - dt * intension->stepDown, 1e-5f);
    Frames(600);
    EXPECT_LT(intension->intension, 1e-3f);
    // 120 times one sixtieth is 2, so an unlimited step would carry 0.7 below zero. It has to end
    // at exactly 0.
    intension->stepDown = 120.0f;  // stepDown x frame time above 1
    intension->intension = 0.7f;
    Frames(1);
    EXPECT_FLOAT_EQ(intension->intension, 0.0f);
}

TEST_F(ClickIntensionTest, TapsOnACoveredScreenOrDuringAConferenceCountForNothing) {
    ui->IsStartCustomizationActive(true);
    ui->OnClick({});
    ui->IsStartCustomizationActive(false);
    ui->PopupActivityHandler(UIController::kConfirmExitPopup, true);
    ui->OnClick({});
    EXPECT_FLOAT_EQ(intension->intension, 0.0f);
    ui->PopupActivityHandler(UIController::kConfirmExitPopup, false);
    ui->OnClick({});
    // Exactly one step: the two taps on the covered screen left nothing behind, and this one
    // counts again.
    EXPECT_FLOAT_EQ(intension->intension, intension->stepUp);
    ui->isConferenceOpened(true);
    Frames(1);
    // Ordinary falling would leave most of the 0.2 after a single frame.
    EXPECT_FLOAT_EQ(intension->intension, 0.0f) << "a conference zeroes it at once";
}

TEST_F(ClickIntensionTest, ShakeAndVibrationSwitchOnAboveTheirBordersAndOffBelowNotAtThem) {
    const float shakeBorder = Data::Constants::CameraShakeBorder();
    const float vibrateBorder = Data::Constants::VibrateBorder();
    // The shaking test further down uses 1.0 as a value above the border, which holds only if the
    // border is lower.
    ASSERT_LT(shakeBorder, 1.0f);
    struct Step {
        float value;
        bool shaking;
    };
    // The order of the steps matters. The border itself appears twice with different results,
    // because a value exactly at it keeps the state it finds: off on the way up, on on the way
    // down.
    for (const Step s : {Step{shakeBorder, false}, Step{shakeBorder + 0.05f, true}, Step{shakeBorder, true},
                         Step{shakeBorder - 0.01f, false}}) {
        shake->IntensionChangedHandler(s.value);
        EXPECT_EQ(shake->isShaking, s.shaking) << s.value;
    }
    for (const Step s : {Step{vibrateBorder, false}, Step{vibrateBorder + 0.01f, true},
                         Step{vibrateBorder, true}, Step{vibrateBorder - 0.01f, false}}) {
        vibration->IntensionChangedHandler(s.value);
        EXPECT_EQ(vibration->isVibrate, s.shaking) << s.value;
    }

    // Shaking: the rig leaves its place by at most the radius, and comes back when it stops.
    const engine::Vector3 rest = pivot->localPosition();
    shake->IntensionChangedHandler(1.0f);
    // The second call arrives while shaking is already on and must not disturb the remembered
    // resting place.
    shake->IntensionChangedHandler(1.0f);
    shake->ShakeStep();
    const engine::Vector3 moved = pivot->localPosition() - rest;
    const float radius = Data::Constants::CameraShakeRadius();
    EXPECT_LE(std::fabs(moved.x), radius + 1e-6f);
    EXPECT_LE(std::fabs(moved.y), radius + 1e-6f);
    shake->IntensionChangedHandler(0.0f);
    shake->ShakeStep();
    // Compared exactly, so small offsets cannot pile up over many shakes.
    EXPECT_EQ(pivot->localPosition(), rest);
}

TEST_F(ClickIntensionTest, TheZoomNarrowsFromFiftyTwoToFortyTwoAndHoldsDuringTheRateGame) {
    const float b = Data::Constants::CameraShakeBorder();
    struct Case {
        float smooth;
        float fov;
    };
    // Up to the border b the view stays at 52, then it narrows in a straight line to 42 at full
    // intensity. Halfway between b and 1 it has lost half of the 10 degrees, which gives 47.
    for (const Case c : {Case{0.0f, 52.0f}, Case{b, 52.0f}, Case{(1.0f + b) / 2, 47.0f}, Case{1.0f, 42.0f}}) {
        fov->SmoothIntensionChangedHandler(c.smooth);
        EXPECT_NEAR(camera->fieldOfView, c.fov, 1e-4f) << c.smooth;
    }
    fov->RateGameActivateHandler(true);
    // The last case left the view at 42. An intensity of 0 would widen it to 52 if the rate game
    // did not hold it.
    fov->SmoothIntensionChangedHandler(0.0f);
    EXPECT_NEAR(camera->fieldOfView, 42.0f, 1e-4f) << "frozen while the rate game runs";
    fov->RateGameActivateHandler(false);
    fov->SmoothIntensionChangedHandler(0.0f);
    EXPECT_FLOAT_EQ(camera->fieldOfView, 52.0f);
}

TEST_F(ClickIntensionTest, FastTappingBuzzesOncePerPeriodUnlessTheSettingsSayNo) {
    const float period = Data::Constants::VibratePeriod();
    ASSERT_GT(period, 0.0f);
    // One tap a frame adds far more than a frame takes away, so the intensity stays near 1 and
    // above the border.
    auto tapHard = [&](double seconds) {
        for (int frame = 0; frame < static_cast<int>(seconds * 60); ++frame) {
            ui->OnClick({});
            Frames(1);
        }
    };
    tapHard(3.0);
    EXPECT_TRUE(vibration->isVibrate);
    ASSERT_FALSE(vibrations.empty());
    // The number of buzzes is the time over the period; a period of 0.5 seconds, for instance,
    // would give 6. The margin of 2 covers the rise to the border and the ends of the interval.
    EXPECT_NEAR(static_cast<double>(vibrations.size()), 3.0 / period, 2.0);
    EXPECT_EQ(vibrations.front(), static_cast<int64_t>(Data::Constants::VibrateDuration()));
    // Emptied so that only buzzes after the switch are counted.
    vibrations.clear();
    CustomePlayerSettings::SetVibration(false);
    tapHard(2.0);
    EXPECT_TRUE(vibrations.empty()) << "switched off in the settings, nothing reaches the phone";
}

}  // namespace
