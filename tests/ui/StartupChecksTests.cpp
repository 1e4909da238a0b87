// The main screen's checks at scene start: the connection and clock notices, the community link, and the
// scene-change flag the money box's check leaves behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "core/MainController.h"
#include "core/TimeSyncer.h"
#include "data/config/Constants.h"
#include "services/SystemPopupsWatch.h"
#include "engine/Application.h"
#include "engine/Preferences.h"
#include "engine/WebRequest.h"
#include "ui/MainScreenFixture.h"
#include "ui/SafeLink.h"
#include "ui/popups/PopupType.h"
#include "ui/popups/SystemPopups.h"

namespace {

using Reach = engine::Reachability::NetworkReachability;

// Runs the main screen's start with a recorder in place of the popup registry, and checks which
// popups are asked for, in what order and after what delay. BuildAndRecord installs the recorder
// in UIController's popup seam and then builds the scene, so requests made during the first frame
// are caught too. Connection, preferences and TimeSyncer flags must be set before that call. Tests
// that loop over rows destroy the scene and the stub and run a frame before building again. The
// last two tests cover which community links may be opened and that the invitation opens the
// configured one.
constexpr int32_t kNoInternet = static_cast<int32_t>(PopupType::NoInternet);
constexpr int32_t kWrongDate = static_cast<int32_t>(PopupType::NotValidDatePopup);
constexpr int32_t kMoneyBox = static_cast<int32_t>(PopupType::MoneyBox);
constexpr int32_t kInvite = static_cast<int32_t>(PopupType::discordInvite);

class StartupChecksTest : public MainScreenFixture {
  protected:
    void TearDown() override {
        engine::Reachability::ClearOverride();
        MainScreenFixture::TearDown();
    }

    // Every request is granted and remembered; the scene is built and its first frame run.
    void BuildAndRecord() {
        // The seam's show must return a component: this stub stands for a granted request, and
        // null for a refused one. It sits on a game object of its own, apart from the scene root.
        stub = engine::GameObject::Create("Stub")->AddComponent<engine::ui::Text>();
        // No popup is ever reported as open, so an earlier request cannot hold back a later one.
        UIController::popupSeam.isOpened = [] { return false; };
        UIController::popupSeam.show = [this](int32_t type) -> engine::Component* {
            asked.push_back(type);
            return stub;
        };
        Build();
    }

    engine::Component* stub = nullptr;
    // Popup types in the order of the requests, whether granted or refused.
    std::vector<int32_t> asked;
};

TEST_F(StartupChecksTest, TheSceneStartTellsOfAMissingConnectionOrAClockTheServerContradicts) {
    struct Case {
        const char* what;
        Reach reach;
        int forced;
        bool answered;  // the time server answered
        bool clockTrue;
        std::vector<int32_t> notices;
    };
    // The forced setting silences the missing-connection notice and nothing else: the carrier row
    // has it on and still gets the wrong-date notice. A silent server is no verdict, so the last
    // row stays quiet although its clock flag is false.
    const Case cases[] = {
        {"offline", Reach::NotReachable, 0, false, false, {kNoInternet}},
        {"offline, the forced watch on", Reach::NotReachable, 1, false, false, {}},
        {"online, the clock agrees", Reach::ReachableViaLocalAreaNetwork, 0, true, true, {}},
        {"online, the clock is off", Reach::ReachableViaLocalAreaNetwork, 0, true, false, {kWrongDate}},
        {"carrier data, the clock is off",
         Reach::ReachableViaCarrierDataNetwork,
         1,
         true,
         false,
         {kWrongDate}},
        {"online, the server silent", Reach::ReachableViaLocalAreaNetwork, 0, false, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::Reachability::SetForTests(c.reach);
        engine::Preferences::SetInt("forced_no_internet", c.forced);
        // No money box in the way: the notices are what is asked for.
        engine::Preferences::SetInt("offline_bonus_mode", 0);
        // Both flags are in place before the scene is built, so its checks start from the row's
        // state and not from the previous row's.
        TimeSyncer::HasInternetConnection = c.answered;
        TimeSyncer::IsDeviceUsingRealTime = c.answered && c.clockTrue;
        asked.clear();
        BuildAndRecord();
        // The server's verdict is waited for (in unscaled time) before the clock is judged.
        Run(10.0);
        // The whole list is compared, so an extra popup of another type or a repeated notice fails
        // the row as well.
        EXPECT_EQ(asked, c.notices);
        engine::Destroy(root);
        // The stub is not under root, so it needs its own destroy. BuildAndRecord makes a new one
        // for the next row and overwrites the pointer.
        engine::Destroy(stub->gameObject());
        root = nullptr;
        Frame();
    }
}

// The clock check has to keep waiting after the scene's start: two seconds pass without an answer,
// then the verdict arrives and must lead to exactly one notice within the next second.
TEST_F(StartupChecksTest, AnAnswerThatComesLateStillJudgesTheClock) {
    engine::Reachability::SetForTests(Reach::ReachableViaLocalAreaNetwork);
    engine::Preferences::SetInt("offline_bonus_mode", 0);
    BuildAndRecord();
    Run(2.0);
    EXPECT_TRUE(asked.empty()) << "nothing is said before the server has answered";
    TimeSyncer::HasInternetConnection = true;
    TimeSyncer::IsDeviceUsingRealTime = false;
    Run(1.0);
    EXPECT_EQ(asked, std::vector<int32_t>{kWrongDate});
}

TEST_F(StartupChecksTest, ALocationChangeEndsWithTheNewSceneWhateverTheMoneyBoxSettings) {
    engine::Reachability::SetForTests(Reach::ReachableViaLocalAreaNetwork);
    for (const int mode : {0, 3}) {
        SCOPED_TRACE(mode);
        engine::Preferences::SetInt("offline_bonus_mode", mode);
        // Raised before the build, as a location change would leave it. The scene has to lower it
        // within BuildAndRecord, since no further time is run before the check.
        MainController::isSceneChanging = true;
        asked.clear();
        BuildAndRecord();
        EXPECT_FALSE(MainController::isSceneChanging) << "the flag would stop the away timer for good";
        // Only money box requests are counted, so other popups at the scene's start do not matter
        // here.
        EXPECT_EQ(std::count(asked.begin(), asked.end(), kMoneyBox), 0) << "a location change brings no box";
        engine::Destroy(root);
        engine::Destroy(stub->gameObject());
        root = nullptr;
        Frame();
    }
}

TEST_F(StartupChecksTest, TheCommunityInvitationWaitsForTheSecondRoomAndAFreeScreenAndIsOfferedOnce) {
    const auto delay = static_cast<double>(Data::Constants::DiscordPopupDelay());
    // A zero in asksAfter means never, so a delay of zero would turn the rows that expect an
    // invitation into rows that expect none.
    ASSERT_GT(delay, 0.0);
    struct Case {
        const char* what;
        int location;
        bool shownBefore;
        bool blockedFirst;  // the screen is covered when the first delay ends
        bool refuseFirst;   // the registry refuses the first request
        double asksAfter;   // seconds until it is asked for (0: never within three delays)
    };
    // The room is counted from 0, so location 1 is the second one. A screen covered at the end of
    // the delay postpones the invitation to a later try, while a refusal uses it up.
    const Case cases[] = {
        {"the first room", 0, false, false, false, 0.0},
        {"the second room", 1, false, false, false, delay},
        {"the second room, shown before", 1, true, false, false, 0.0},
        {"covered at the end of the delay", 1, false, true, false, 2 * delay},
        {"refused: offered once all the same", 1, false, false, true, delay},
    };
    // Declared outside the loop because the recorder below captures it by reference and stays in
    // the seam after a row ends.
    int refusals = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::Reachability::SetForTests(Reach::ReachableViaLocalAreaNetwork);
        engine::Preferences::SetInt("offline_bonus_mode", 0);
        // The mark is stored in the preferences and would carry over from the row before, so it is
        // removed first and written only for the row that wants it.
        engine::Preferences::DeleteKey(SystemPopupsWatch::kDiscordShownKey);
        if (c.shownBefore) engine::Preferences::SetInt(SystemPopupsWatch::kDiscordShownKey, 1);
        PlayerData::ProgressWrapper()->Location(c.location);
        asked.clear();
        BuildAndRecord();
        refusals = c.refuseFirst ? 1 : 0;
        // This must follow BuildAndRecord, which installs its own recorder. The request is noted
        // before it is refused, so a refused invitation still counts as one.
        UIController::popupSeam.show = [this, &refusals](int32_t type) -> engine::Component* {
            asked.push_back(type);
            if (refusals > 0) {
                --refusals;
                return nullptr;
            }
            return stub;
        };
        if (c.blockedFirst) ui->IsDressingRoomActive(true);
        // With a delay of 10 seconds the row stands at 9 here and at 11 after the next run, so the
        // end of the delay falls between them, while a blocked screen is still covered.
        Run(delay - 1.0);
        EXPECT_TRUE(asked.empty()) << "nothing before the delay";
        Run(2.0);
        if (c.blockedFirst) ui->IsDressingRoomActive(false);
        // The extra second already run is kept on top. With a delay of 10, the plain rows add
        // nothing and end at 11, the covered row ends at 21, and the rows that expect no
        // invitation end at 31, past three delays.
        Run(c.asksAfter > 0 ? c.asksAfter - delay : 2 * delay);
        const bool asks = c.asksAfter > 0;
        EXPECT_EQ(std::count(asked.begin(), asked.end(), kInvite), asks ? 1 : 0);
        // The mark follows the offer and not its success, so the refused row must have it too. The
        // row shown before keeps the mark it began with.
        EXPECT_EQ(engine::Preferences::GetInt(SystemPopupsWatch::kDiscordShownKey, 0) > 0,
                  asks || c.shownBefore)
            << "marked once it was offered";
        engine::Destroy(root);
        engine::Destroy(stub->gameObject());
        root = nullptr;
        Frame();
    }
}

TEST(SafeLink, OnlyThePlainHttpsAddressOfAnExpectedHostIsOpened) {
    struct Case {
        const char* link;
        bool allowed;
    };
    // Scheme and host match in any letter case, and path, query and fragment are free. The host
    // must equal a listed one in full: neither a longer name that begins with it nor its
    // appearance in the path will do. A part before an @ is refused on either side, because the
    // real host is what follows the @. A port, a space, a line break or a quote also rules the
    // link out.
    const Case cases[] = {
        {"https://discord.gg/tapcast", true},
        {"HTTPS://Discord.GG/tapcast", true},
        {"https://discord.com/invite/tapcast?x=1#top", true},
        {"https://discord.gg", true},
        {"http://discord.gg/tapcast", false},
        {"https://evil.example/discord.gg", false},
        {"https://discord.gg.evil.example/tapcast", false},
        {"https://evil.example@discord.gg/tapcast", false},
        {"https://discord.gg@evil.example/tapcast", false},
        {"https://discord.gg:8443/tapcast", false},
        {"https://discord.gg/tap cast", false},
        {"https://discord.gg/tapcast\n", false},
        {"https://discord.gg/\"; rm -rf ~", false},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"-https://discord.gg/tapcast", false},
        {"https://", false},
        {"https://.discord.gg/", false},
        {"", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SafeLink::IsAllowed(c.link, SafeLink::kCommunityHosts), c.allowed) << c.link;
    }
    // The same link passes above with the community list, so the list handed in decides and not
    // the link's form alone.
    EXPECT_FALSE(SafeLink::IsAllowed("https://discord.gg/tapcast", SafeLink::kStoreHosts))
        << "each feature has its own hosts";
}

TEST_F(StartupChecksTest, TheInviteOpensTheTablesLinkOnlyWhenItIsTheChannelsOwn) {
    Build();
    // Earlier openings may already be in the list, so the test compares growth and not an absolute
    // size.
    const std::size_t before = engine::Application::openedURLs().size();
    EXPECT_TRUE(DiscordInvitePopup::OpenInvite()) << "the table's own link";
    // A fatal check, because back() on an empty list would be undefined.
    ASSERT_EQ(engine::Application::openedURLs().size(), before + 1);
    EXPECT_EQ(engine::Application::openedURLs().back(), "https://discord.gg/tapcast");
    ui->OpenDiscordPopup();
    EXPECT_EQ(engine::Application::openedURLs().size(), before + 2) << "the scene button opens the same";
}

}  // namespace
