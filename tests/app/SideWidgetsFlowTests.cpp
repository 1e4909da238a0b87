// The main screen's side widgets on the real game, headless: the boosters the developers' menu shows (the
// test asks the main screen for them, as the menu does), the store links on the money counters and the
// guest streamer's button. A script plays the player's side through the same hit tests a player's taps
// take; money moved is checked in the save.
#include "BuildPaths.h"
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>

#include "app/CommandLine.h"
#include "app/ScriptParser.h"
#include "app/ScriptRunner.h"
#include "app/ScriptedTouch.h"
#include "core/stream/StreamerEventController.h"
#include "data/config/MyTimer.h"
#include "engine/DeviceClock.h"
#include "engine/ui/EventSystem.h"
#include "progression/ProgressionGameTest.h"
#include "ui/UIController.h"
#include "ui/popups/UIPopupController.h"
#include "ui/popups/ViewerOfferPopup.h"
#include "ui/widgets/ButtonToStore.h"
#include "ui/widgets/UIBoosterButton.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class SideWidgetsFlow : public ProgressionGameTest {
  protected:
    void SetUp() override {
        ProgressionGameTest::SetUp();
        dir = fs::path(engine::Application::persistentDataPath());
        // The device clock moves with the frames, so an offer's time runs out in a headless minute or two.
        engine::DeviceClock::SetForTests(engine::DeviceClock::TimePoint{1767960000s}, true);
        ranOut = UIBoosterButton::NeedToStartTimerEvent.Add([this] { ++runOuts; });
    }
    void TearDown() override {
        UIBoosterButton::NeedToStartTimerEvent.Remove(ranOut);
        ProgressionGameTest::TearDown();
        engine::DeviceClock::UseSystemClock();
    }

    // Plays a script of tests/app/scripts on the running game; true when every step passed.
    bool Play(const std::string& name, double seconds = 120.0) {
        std::ifstream in(std::string(TAPCAST_TEST_DIR) + "/app/scripts/" + name);
        std::stringstream text;
        text << in.rdbuf();
        app::ScriptParse parsed = app::ParseScript(text.str());
        EXPECT_TRUE(parsed.ok()) << name;
        app::Options options;
        app::ScriptRunner runner(std::move(parsed.script), options, {});
        for (int frame = 0; frame < static_cast<int>(60 * seconds) && runner.BeforeFrame(); ++frame) {
            engine::Runtime::Step(1.0 / 60.0);
            app::ScriptedTouch::AfterFrame();
            runner.AfterFrame();
        }
        return runner.finished() && runner.exitCode() == app::kScriptPlayed;
    }
    // The soft currency the save holds once written and read back.
    double SavedSoft() {
        EXPECT_TRUE(PlayerData::Save());
        Restart(dir);
        return Resources().SoftCurrency();
    }
    static ViewerOfferPopup* Offer(PopupType type) {
        for (const auto& p : UIPopupController::instance()->popup)
            if (p && p->GetPopupType() == type) return dynamic_cast<ViewerOfferPopup*>(p.get());
        return nullptr;
    }

    fs::path dir;
    int runOuts = 0;
    engine::Event<>::Token ranOut = 0;
};

TEST_F(SideWidgetsFlow, EachBoosterOpensItsOfferWhichPaysWhatItShows) {
    StartGame(3, 0);
    ASSERT_GT(Income(), 0.0);
    UIController* ui = UIController::instance;
    ASSERT_EQ(ui->boosterButtons.size(), 3u) << "the dock holds a subscriber, a sponsor and an ad deal";
    const struct {
        void (UIController::*show)();
        const char* script;
        const char* timer;
        PopupType popup;
        bool pays;
    } cases[] = {
        {&UIController::ShowSubscriberButton, "side-subscriber-take.txt", "Subscriber", PopupType::Subscriber,
         true},
        {&UIController::ShowSponsorButton, "side-sponsor-refuse.txt", "NewSponsor", PopupType::NewSponsor,
         false},
        {&UIController::ShowAdOfferButton, "side-adoffer-back.txt", "AdOffer", PopupType::AdOffer, false}};
    for (const auto& c : cases) {
        const double before = Resources().SoftCurrency();
        (ui->*c.show)();
        ASSERT_TRUE(Play(c.script)) << c.script;
        EXPECT_FALSE(MyTimer::HasCustomeTimer(c.timer)) << c.script << ": the offer was used";
        const double moved = Resources().SoftCurrency() - before;
        if (c.pays) {
            ViewerOfferPopup* popup = Offer(c.popup);
            ASSERT_NE(popup, nullptr);
            ASSERT_GT(popup->amount, 0.0);
            // Ticks pay on top; the reward is many ticks' worth.
            EXPECT_GE(moved, popup->amount) << c.script;
            EXPECT_LT(moved, popup->amount + 10 * Income()) << c.script;
        } else {
            EXPECT_LT(moved, 10 * Income()) << c.script << ": only the ticks paid";
        }
    }
    EXPECT_EQ(runOuts, 0);
    const double now = Resources().SoftCurrency();
    EXPECT_GE(SavedSoft(), now - 0.5) << "what the boosters' popups paid is in the save";
}

TEST_F(SideWidgetsFlow, TheDressingRoomEndsAnOfferAtOnceAndAnOfferLeftAloneRunsOut) {
    StartGame(3, 0);
    UIController* ui = UIController::instance;
    const double before = Resources().SoftCurrency();
    ui->ShowSponsorButton();
    ASSERT_TRUE(Play("side-dressing-room.txt"));
    EXPECT_EQ(runOuts, 1);
    EXPECT_FALSE(MyTimer::HasCustomeTimer("NewSponsor"));
    EXPECT_FALSE(UIController::isPopupBlocked) << "the room is back";

    // Two minutes alone: the offer scheduler may open a popup meanwhile; the booster goes all the same.
    ui->ShowSubscriberButton();
    ASSERT_TRUE(Play("side-run-out.txt", 180.0));
    EXPECT_EQ(runOuts, 2);
    EXPECT_FALSE(MyTimer::HasCustomeTimer("Subscriber")) << "the run-out offer's timer is gone";
    // Neither booster opened anything: only income (and whatever the scheduler's popup paid) moved.
    EXPECT_GE(SavedSoft(), before);
}

TEST_F(SideWidgetsFlow, StoreLinksShareOneCooldownStartedOnlyByAStoreThatOpened) {
    StartGame(3, 0);
    const double hard = Resources().HardCurrency();
    ASSERT_TRUE(Play("side-store-links.txt"));

    // A link tapped while a popup is in the way (the store refused) leaves the links free to open it at
    // once when the way is clear.
    ButtonToStore::ResetForTests();
    engine::GameObject* link =
        engine::ui::EventSystem::FindByPath("MainGame/UI/CanvasMain/TopPanel/Hard/StoreLink");
    ASSERT_NE(link, nullptr);
    ASSERT_NE(UIController::instance->OpenDonatePopup(), nullptr);
    link->GetComponent<ButtonToStore>()->OnClick();
    EXPECT_LT(ButtonToStore::lastTimeShopOpened, 0.0) << "no store, no cooldown";
    ASSERT_TRUE(Play("side-store-link-free.txt"));
    EXPECT_EQ(Resources().HardCurrency(), hard) << "the links only open the store";
}

TEST_F(SideWidgetsFlow, TheGuestStreamersButtonOpensTheEventAndGoesWhileTheGuestIsOn) {
    StartGame(3, 0);
    ASSERT_TRUE(Play("side-event-button.txt", 960.0));
    ASSERT_NE(StreamerEventController::instance, nullptr);
    EXPECT_TRUE(StreamerEventController::instance->isEventActive());
}

}  // namespace
