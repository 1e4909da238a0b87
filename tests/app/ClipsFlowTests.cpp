// The game's clips as the running game plays them: the streamed game's clip on the stream panel, started by
// the stream button, its pictures coming round with game time and faster while the player taps (and a
// recording whose game is gone showing the panel without one), and the curtain's reel during a move.
#include "tests/app/StreamGameFlow.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/LocationPreloader.h"
#include "core/MainController.h"
#include "core/StreamController.h"
#include "core/stream/StreamPanel.h"
#include "data/save/ProgressDataWrapper.h"
#include "engine/Application.h"
#include "engine/Debug.h"
#include "engine/Resources.h"
#include "engine/Animation.h"
#include "engine/VideoPlayer.h"
#include "engine/ui/Image.h"

namespace {

// The room in the middle of the screen, where a tap is the game's click.
constexpr engine::Vector2 kRoom{180.0f, 340.0f};
const std::string kScreen = kCanvas + "StreamPanel/Recording/Screen";

// Every error logged while it lives.
struct ErrorLog {
    ErrorLog() {
        token = engine::Debug::AddHandler([this](std::string_view message, engine::LogType type) {
            if (type == engine::LogType::Error) errors.emplace_back(message);
        });
    }
    ~ErrorLog() { engine::Debug::RemoveHandler(token); }
    [[nodiscard]] int Count(const std::string& message) const {
        return static_cast<int>(std::count(errors.begin(), errors.end(), message));
    }
    std::vector<std::string> errors;
    int token = 0;
};

class StreamClipFlow : public StreamGameFlow {
  protected:
    static engine::ui::Image* Screen() {
        const app::WidgetLook look = app::LookAt(kScreen);
        return look.object ? look.object->GetComponent<engine::ui::Image>() : nullptr;
    }
    static engine::VideoPlayer* Player() {
        auto* panel = engine::GameObject::FindObjectOfType<StreamPanel>();
        return panel ? panel->videoPlayer.get() : nullptr;
    }
    // Plays `seconds` of game time, tapping the room `tapsPerSecond` times a second, and counts how often
    // the picture on the panel's screen changed.
    static int PictureChanges(double seconds, int tapsPerSecond = 0) {
        engine::ui::Image* screen = Screen();
        if (screen == nullptr) return -1;
        std::string shown = screen->sprite;
        int changes = 0;
        const int frames = static_cast<int>(seconds * 60.0);
        const int every = tapsPerSecond > 0 ? 60 / tapsPerSecond : 0;
        for (int f = 0; f < frames; ++f) {
            if (every > 0 && f % every == 0) engine::Input::QueuePointerDown(kRoom);
            if (every > 0 && f % every == 1) engine::Input::QueuePointerUp(kRoom);
            Frame();
            if (screen->sprite != shown) {
                shown = screen->sprite;
                ++changes;
            }
        }
        return changes;
    }
};

}  // namespace

TEST_F(StreamClipFlow, TheChosenGamesClipPlaysOnThePanelWithGameTimeAndFasterWhileThePlayerTaps) {
    engine::ui::Image* screen = Screen();
    ASSERT_NE(screen, nullptr);
    EXPECT_FALSE(screen->enabled()) << "no stream, no clip on the screen";

    ASSERT_NO_FATAL_FAILURE(StartRecording());
    Run(1.0);
    ASSERT_TRUE(app::LookAt(kScreen).visible) << app::LookAt(kScreen).why;
    EXPECT_TRUE(screen->enabled());
    EXPECT_EQ(screen->sprite.rfind("Videos/stream_game_1/", 0), 0u)
        << "the first game's clip: " << screen->sprite;
    engine::VideoPlayer* player = Player();
    ASSERT_NE(player, nullptr);
    ASSERT_NE(player->clip(), nullptr);
    EXPECT_TRUE(player->isPlaying());
    // Every picture the clip names is a picture the window can draw.
    for (const std::string& frame : player->clip()->frames)
        EXPECT_TRUE(engine::Files::Exists(
            engine::Files::Join(engine::Application::assetsPath(), "sprites/" + frame + ".svg")))
            << frame;

    // Without taps the clip runs at its own rate: eight pictures a game second, round and round.
    Run(2.0);  // the taps of the start have faded from the intensity
    EXPECT_NEAR(player->playbackSpeed, 1.0f, 0.02f);
    const int calm = PictureChanges(2.0);
    EXPECT_NEAR(calm, 16, 1) << "at normal speed";

    // Tapping fast speeds it up by the smoothed intensity.
    const int tapping = PictureChanges(2.0, 10);
    Shot("stream-clip-tapping.png");
    EXPECT_GT(player->playbackSpeed, 1.2f) << "the speed follows the taps";
    EXPECT_GT(tapping, calm + 3) << "more pictures in the same game time";

    // Once the taps stop the clip settles back to its own rate.
    Run(6.0);
    EXPECT_NEAR(player->playbackSpeed, 1.0f, 0.05f);
}

// A recording saved with a game the catalogue no longer has, found at the next start: the error is logged,
// the panel shows its time without a clip, and the recording goes on.
TEST_F(StreamClipFlow, ARecordingOfAGameThatIsGoneLogsVideoNotFoundAndTheRecordingGoesOn) {
    ASSERT_NO_FATAL_FAILURE(StartRecording());
    Run(1.0);
    ASSERT_TRUE(Screen()->enabled());
    Progress().ActiveGameId(99);
    ASSERT_TRUE(PlayerData::Save());

    ErrorLog log;
    ASSERT_NO_FATAL_FAILURE(Restart(dir));
    engine::SceneManager::LoadScene("Loading");
    Run(9.0);
    ASSERT_NE(StreamController::instance, nullptr);
    EXPECT_EQ(log.Count("Video not found!"), 1);
    ASSERT_EQ(StreamController::instance->State(), StreamController::StreamState::Recording);
    EXPECT_TRUE(app::LookAt(kCanvas + "StreamPanel/Recording/Timer").visible) << "the panel shows";
    ASSERT_NE(Screen(), nullptr);
    EXPECT_FALSE(Screen()->enabled()) << "without a clip";
    ASSERT_NE(Player(), nullptr);
    EXPECT_EQ(Player()->clip(), nullptr);

    // Taps still count, and the speed still follows them without a clip to speed up.
    const int taps = Progress().TapCount();
    Tap(kRoom);
    Run(0.5);
    EXPECT_EQ(Progress().TapCount(), taps + 1);
    EXPECT_EQ(log.Count("Video not found!"), 1) << "once, not every frame";
}

// A move to another place: the curtain's reel turns with game time while the curtain waits for the scene.
TEST_F(StreamClipFlow, TheCurtainsReelTurnsWhileAMoveWaitsForTheNextPlace) {
    Progress().AddLevel(12 - Progress().Level());  // the room opens at level 10
    Run(3.0);
    LocationPreloader* curtain = Main()->preloader.get();
    ASSERT_NE(curtain, nullptr);
    EXPECT_TRUE(curtain->canAnimationArray.empty()) << "looked up when the curtain first opens";

    ASSERT_TRUE(Until(kCanvas + "BottomPanel/LocationsButton", 5.0, 0.5));
    ASSERT_TRUE(Press(kCanvas + "BottomPanel/LocationsButton"));
    const std::string row = kPopupLayer + "LocationsPopup/List/Viewport/Content/LocationRow1/Button";
    ASSERT_TRUE(Until(row, 3.0, 1.0));
    ASSERT_TRUE(Press(row));
    ASSERT_TRUE(curtain->isShown());
    ASSERT_EQ(curtain->canAnimationArray.size(), 1u);
    ASSERT_TRUE(curtain->canAnimationArray[0]);
    engine::GameObject* reelObject = curtain->canAnimationArray[0]->gameObject();
    auto* anim = reelObject->GetComponent<engine::Animation>();
    auto* reel = reelObject->GetComponent<engine::ui::Image>();
    ASSERT_NE(anim, nullptr);
    ASSERT_NE(reel, nullptr);
    EXPECT_TRUE(anim->IsPlaying("PreloaderReel"));
    EXPECT_EQ(reel->sprite, "Preloader/reel_0");
    EXPECT_TRUE(app::LookAt(app::PathOf(*reelObject)).visible);

    std::string shown = reel->sprite;
    int changes = 0;
    for (int f = 0; f < 120; ++f) {  // two game seconds of the three the curtain waits
        Frame();
        if (reel->sprite != shown) {
            shown = reel->sprite;
            ++changes;
            EXPECT_TRUE(engine::Files::Exists(
                engine::Files::Join(engine::Application::assetsPath(), "sprites/" + shown + ".svg")))
                << shown;
        }
    }
    EXPECT_NEAR(changes, 16, 1) << "eight pictures a second, round and round";
    Shot("curtain-reel.png");
    EXPECT_TRUE(anim->IsPlaying("PreloaderReel")) << "it loops";
    Run(2.0);
    EXPECT_EQ(ActiveScene(), "Location1");
}
