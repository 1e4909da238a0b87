// The real game in this process over a level-3 save, pressed through the engine's input as a player
// presses: the fixture of the stream, chat, rating-game and guest-event flows.
#pragma once

#include "tests/app/ScriptPlay.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "app/SavedGame.h"
#include "app/UiProbe.h"
#include "core/SynchronizedTime.h"
#include "core/TimeController.h"
#include "core/chat/CommentRatePanel.h"
#include "data/save/PlayerData.h"
#include "data/save/ResourcesDataWrapper.h"
#include "engine/Application.h"
#include "engine/DeviceClock.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Screen.h"
#include "engine/Time.h"
#include "progression/ProgressionGameTest.h"

#if __has_include("app/desktop/DesktopPlayer.h")
#include "app/desktop/DesktopPlayer.h"
#define STREAM_CAN_SCREENSHOT 1
#endif

namespace streamflow {

namespace fs = std::filesystem;

constexpr int64_t kClockStart = 1767225600;  // 2026-01-01 00:00:00 UTC
const std::string kCanvas = "MainGame/UI/CanvasMain/";
const std::string kPopupLayer = "MainGame/PopupLayer/Popups/";

// Counts the soft-currency grants of one amount.
struct SoftGrants {
    explicit SoftGrants(double amount) : amount(amount) {
        token = PlayerData::ResourcesWrapper()->OnCurrencyAddedEvent.Add(
            [this](Data::CurrencyType type, double added) {
                if (type == Data::CurrencyType::Soft && added == this->amount) ++count;
            });
    }
    ~SoftGrants() { PlayerData::ResourcesWrapper()->OnCurrencyAddedEvent.Remove(token); }
    double amount;
    int count = 0;
    std::size_t token = 0;
};

// The game over a save of a returning player at level 3 (the rating game unlocks there). Offline, so the
// spans run on the device clock, which the test holds and moves.
class StreamGameFlow : public ProgressionGameTest {
  protected:
    void SetUp() override {
        ProgressionGameTest::SetUp();
        dir = fs::path(engine::Application::persistentDataPath());
        engine::Screen::SetResolution(360, 640);
        engine::DeviceClock::SetForTests(engine::DeviceClock::TimePoint(std::chrono::seconds(kClockStart)),
                                         true);
        SynchronizedTime::monotonicNow = [this] { return engine::Time::unscaledTime() + shift; };
        StartGame(3, 0);
        // The server clock anchored on this test's monotonic clock, from the time it shows now.
        TimeController::Instance().syncTime->SetTime(TimeController::Instance().GetCurrentTime());
        Run(2.0);
    }
    void TearDown() override {
        ProgressionGameTest::TearDown();
        SynchronizedTime::monotonicNow = nullptr;
        engine::DeviceClock::UseSystemClock();
    }

    static void Frame() { engine::Runtime::Step(1.0 / 60.0); }
    static void Tap(engine::Vector2 at) {
        engine::Input::QueuePointerDown(at);
        Frame();
        engine::Input::QueuePointerUp(at);
        Frame();
    }
    static bool Press(const std::string& path) {
        const app::PressAim aim = app::AimAt(path);
        EXPECT_TRUE(aim.point.has_value()) << path << ": " << aim.why;
        if (!aim.point) return false;
        Tap(*aim.point);
        return true;
    }
    // A burst of presses on the button where it stood: the later ones land on a closing popup.
    static bool PressTwice(const std::string& path) {
        const app::PressAim aim = app::AimAt(path);
        EXPECT_TRUE(aim.point.has_value()) << path << ": " << aim.why;
        if (!aim.point) return false;
        Tap(*aim.point);
        Tap(*aim.point);
        return true;
    }
    // Waits in game time until the path can be pressed, then lets its popup's tween and button block pass.
    // An offer of another kind that comes up meanwhile (a pack, an ad) is sent away with the back key.
    static bool Until(const std::string& path, double seconds, double settle = 2.5) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            const app::PressAim aim = app::AimAt(path);
            if (aim.point) break;
            if (aim.why.find("covered by \"" + kPopupLayer) != std::string::npos) {
                engine::Input::QueueKeyDown(engine::KeyCode::Escape);
                Frame();
                engine::Input::QueueKeyUp(engine::KeyCode::Escape);
            }
            Frame();
        }
        Run(settle);
        return app::AimAt(path).point.has_value();
    }
    // The stream button, the chooser's first game, and a second for the panel to come up.
    static void StartRecording() {
        ASSERT_TRUE(Until(kCanvas + "StreamPanel/StreamButton", 5.0, 0.5));
        ASSERT_TRUE(Press(kCanvas + "StreamPanel/StreamButton"));
        ASSERT_TRUE(Until(kPopupLayer + "ChooseGamePopup/Games/Game1", 3.0));
        ASSERT_TRUE(Press(kPopupLayer + "ChooseGamePopup/Games/Game1"));
        Run(1.0);
    }
    template <class T>
    static T* Open() {
        for (T* popup : engine::GameObject::FindObjectsOfType<T>())
            if (popup->gameObject()->activeInHierarchy() && !popup->IsClosing()) return popup;
        return nullptr;
    }
    // The game saved, and the record read back from the store as the next start would read it.
    static nlohmann::json Saved() {
        EXPECT_TRUE(PlayerData::Save());
        const app::SavedGame saved = app::ReadSavedGame();
        EXPECT_TRUE(saved.stored && saved.loads()) << saved.error;
        return saved.stored && saved.loads() ? nlohmann::json::parse(saved.json) : nlohmann::json{};
    }
    // The clock the spans are measured on moves on (the device's and the server's alike).
    void PassSeconds(int seconds) {
        shift += seconds;
        engine::DeviceClock::AdvanceForTests(std::chrono::seconds(seconds));
    }
    static double Hard() { return Resources().HardCurrency(); }
    static void BackKey() {
        engine::Input::QueueKeyDown(engine::KeyCode::Escape);
        Frame();
        engine::Input::QueueKeyUp(engine::KeyCode::Escape);
        Frame();
    }
    // The backdrop above a centred popup, where nothing else takes the tap.
    static void TapBackdrop() { Tap({180.0f, 600.0f}); }
    // With TAPCAST_STREAM_SHOTS set to a folder, the screen as it is now, for a person to look at.
    static void Shot(const std::string& name) {
#ifdef STREAM_CAN_SCREENSHOT
        if (const char* out = std::getenv("TAPCAST_STREAM_SHOTS"))
            (void)app::desktop::WriteScreenshot(std::string(out) + "/" + name);
#else
        (void)name;
#endif
    }

    // Plays one rating game to its end: every comment answered right (a perfect game) or every one wrong.
    // The first `wrongFirst` answers wrong and the rest right makes an ordinary game.
    static void PlayRatingGame(bool right, int wrongFirst = 0) {
        CommentRatePanel* panel = engine::GameObject::FindObjectOfType<CommentRatePanel>();
        ASSERT_NE(panel, nullptr);
        for (int guard = 0; guard < 60 * 120 && panel->isOpen(); ++guard) {
            if (panel->hasMessage() && !panel->isFillChanging() &&
                panel->currentCounter() < panel->currentMaxCounter() &&
                !panel->currentMessage().IsResponded()) {
                // A player reads the comment: friendly ones are liked, rude ones banned.
                const bool good = panel->currentMessage().GetSense() == Data::TypeMessageSense::Good;
                const bool answerRight = right && panel->currentCounter() >= wrongFirst;
                const bool like = answerRight ? good : !good;
                ASSERT_TRUE(Press(kCanvas +
                                  (like ? "RateGame/RatePanel/LikeButton" : "RateGame/RatePanel/BanButton")));
            }
            Run(1.0 / 60.0);
            if (panel->currentCounter() >= panel->currentMaxCounter() && !panel->isFillChanging()) break;
        }
    }

    fs::path dir;
    double shift = 0;
};

}  // namespace streamflow

using namespace streamflow;
