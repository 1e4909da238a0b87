/*
 * Plays touches and swipes on a built main screen and checks how CameraController tells a click
 * from a drag. Clicks are counted twice, by a handler on the static OnClickEvent and by the
 * player's click statistic, and the two must agree. Drags are read from the yaw of the camera
 * pivot, which must stay within 15 degrees of the front view and lose its speed by itself. Other
 * tests cover the screen with a mode or a popup and expect input to stop and come back.
 */
#include "core/CameraController.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "data/save/StatisticDataWrapper.h"
#include "ui/MainScreenFixture.h"

namespace {

class CameraControllerTest : public MainScreenFixture {
  protected:
    void SetUp() override {
        MainScreenFixture::SetUp();
        Build();
        clicks = 0;
        // The event is static and the handler writes into this fixture, so TearDown must remove it
        // before the fixture is gone.
        token = CameraController::OnClickEvent.Add([this](engine::Vector3 at) {
            ++clicks;
            lastClick = at;
        });
    }
    void TearDown() override {
        CameraController::OnClickEvent.Remove(token);
        MainScreenFixture::TearDown();
    }

    // The pivot's turn from the front view, -180..180 degrees.
    float Yaw() const {
        // Wraps the angle so that turns to either side compare by size: 350 degrees becomes -10,
        // and -190 becomes 170.
        float yaw = std::fmod(pivot->localEulerAngles().y, 360.0f);
        if (yaw > 180.0f) yaw -= 360.0f;
        if (yaw < -180.0f) yaw += 360.0f;
        return yaw;
    }
    static int ClickStatistic() { return PlayerData::StatisticWrapper()->ClickCount(); }

    int clicks = 0;
    engine::Vector3 lastClick;
    engine::Event<engine::Vector3>::Token token = 0;
};

TEST_F(CameraControllerTest, AReleaseWhereThePressBeganClicksAndAnyMoveMakesItADrag) {
    EXPECT_FLOAT_EQ(camera->fieldOfView, 52.0f);
    struct Case {
        const char* name;
        std::function<void()> play;
        int clicks;
    };
    const Case cases[] = {
        {"press and release at one spot",
         [] {
             Tap({120, 200});
         },
         1},
        {"a move while held", [] { Drag(3, 2); }, 0},
        {"a move of a fraction of a pixel", [] { Drag(0.25f, 1); }, 0},
        {"a move seen only in the release frame",
         [] {
             // The finger goes down at x 180 and comes up at 240 with no frame of holding in
             // between. No move was seen during the hold, so it still counts as a click.
             engine::Input::QueuePointerDown({180, 320});
             Frame();
             engine::Input::QueuePointerUp({240, 320});
             Frame();
         },
         1},
        {"two fingers down",
         [] {
             engine::Input::QueuePointerDown({100, 300}, 0);
             engine::Input::QueuePointerDown({200, 300}, 1);
             Frame();
             // Both fingers lift within one frame, and neither release may count as a click.
             engine::Input::QueuePointerUp({200, 300}, 1);
             engine::Input::QueuePointerUp({100, 300}, 0);
             Frame();
         },
         0},
    };
    for (const Case& c : cases) {
        // The counters run on through all cases, so each case is judged by its difference.
        const int before = clicks;
        const int statistic = ClickStatistic();
        c.play();
        EXPECT_EQ(clicks - before, c.clicks) << c.name;
        EXPECT_EQ(ClickStatistic() - statistic, c.clicks) << c.name << ": each click is counted once";
    }
    // The last case to click is the one with the jump to 240, so the reported point is that of the
    // release, not of the press at 180.
    EXPECT_FLOAT_EQ(lastClick.x, 240.0f);
}

TEST_F(CameraControllerTest, ACoveredScreenNeitherClicksNorCounts) {
    FakeRegistry registry;
    // The registry must be in place before ShowPopup is called further down, which has to return a
    // popup.
    InstallRegistry(registry);
    // Blocked by a full-screen mode: the release is read but not a click.
    ui->DressingRoomActivateHandler(true);
    Tap();
    EXPECT_EQ(clicks, 0);
    ui->DressingRoomActivateHandler(false);
    // A counted popup stops all reading at once, before its 0.1 s delay.
    ASSERT_NE(ui->ShowPopup(UIController::kConfirmExitPopup), nullptr);
    Tap();
    Drag(20, 5);
    EXPECT_EQ(clicks, 0);
    EXPECT_FLOAT_EQ(Yaw(), 0.0f) << "no drag either";
    ClosePopup(registry);
    Tap();
    EXPECT_EQ(clicks, 0) << "input comes back 0.1 s after the popup closed";
    // 0.15 seconds is just past the 0.1-second delay, so the next tap is read again.
    engine::Runtime::Run(0.15);
    Tap();
    EXPECT_EQ(clicks, 1);
    // An absolute count: the taps made while the screen was covered left nothing in the statistic
    // either.
    EXPECT_EQ(ClickStatistic(), 1);
}

TEST_F(CameraControllerTest, ASwipeTurnsTheRoomWithinFifteenDegreesAndTheTurnDiesOut) {
    Drag(30, 6);
    const float afterSwipe = Yaw();
    EXPECT_GT(std::fabs(afterSwipe), 0.5f) << "the room turns";
    EXPECT_EQ(clicks, 0) << "a drag never pays";
    const float turn = cameraController->targetXRotation;
    Frame();
    // A turn of 0.2, for example, must be 0.19 one frame after the finger is gone.
    EXPECT_NEAR(cameraController->targetXRotation, turn * 0.95f, 1e-7f) << "inertia loses 5 % a frame";
    EXPECT_GT(std::fabs(Yaw()), std::fabs(afterSwipe)) << "and keeps turning the same way";
    // Long fast swipes either way never leave the 30-degree window.
    for (float dx : {80.0f, -80.0f, -80.0f, 80.0f}) {
        Drag(dx, 40);
        engine::Runtime::Run(1.0);
        EXPECT_LE(std::fabs(Yaw()), 15.0f + 1e-3f) << dx;
    }
    engine::Runtime::Run(40.0);
    // The comparison is exact, so a turn that had merely become very small would fail it.
    EXPECT_EQ(cameraController->targetXRotation, 0.0f) << "a still room stops turning";
}

TEST_F(CameraControllerTest, TheDressingRoomKeepsTheBottomThirdForItsOwnControls) {
    cameraController->DressingRoomCameraHandler(true);
    Drag(30, 6, {180, 100});  // the bottom third of the screen (y from the bottom)
    EXPECT_FLOAT_EQ(Yaw(), 0.0f);
    // The same swipe started higher up must turn the room, which shows that only the lower part is
    // blocked and not dragging as a whole.
    Drag(30, 6, {180, 400});
    EXPECT_NE(Yaw(), 0.0f);
    cameraController->DressingRoomCameraHandler(false);
    EXPECT_FALSE(cameraController->isBottomBlocked);
}

}  // namespace
