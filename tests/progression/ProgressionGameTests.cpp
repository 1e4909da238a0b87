// Upgrades, locations and prestige as a player meets them in the running game.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "data/save/Eqipment.h"
#include "data/save/InfoDataWrapper.h"
#include "data/config/MyTimer.h"
#include "data/save/StatisticDataWrapper.h"
#include "progression/ProgressionGameTest.h"
#include "progression/locations/LocationList.h"
#include "progression/prestige/PrestigeLadder.h"
#include "ui/popups/NewEquipmentPopup.h"
#include "progression/upgrades/UpgradeRows.h"
#include "sdk/Analytics/VellituneAnalitycs.h"
#include "services/FirebaseAnalytics.h"

using Data::EquipmentType;
using Data::ImprovementsType;
using Data::VisualType;

namespace {

// A model on the desk of the streamer on show: each streamer keeps their own at the desk's spots.
std::string OnDesk(const std::string& kind, const std::string& model) {
    // The two streamers' models lie in separate folders, so a mouse is found under
    // "Desk/Mouse/Male/start" or "Desk/Mouse/Female/start", depending on the save.
    const bool male = PlayerData::InfoWrapper()->Sex() == Data::SexType::Male;
    return "Desk/" + kind + "/" + (male ? "Male/" : "Female/") + model;
}

// True only if the object exists and it and its parents are active. A missing object and a hidden
// one both give false.
bool Shown(const std::string& path) {
    engine::GameObject* object = ProgressionGameTest::Room(path);
    return object != nullptr && object->activeInHierarchy();
}

TEST_F(ProgressionGameTest, BuyingAndUpgradingEachKindRaisesTheIncomeAndTheRoomShowsWhatIsOwned) {
    // The studio (location 3): its base income is large enough for every bonus to show in whole coins.
    StartGame(50, 1e7, 3);
    // An item not yet bought is shown by its start model; the stage models belong to owned levels.
    EXPECT_TRUE(Shown(OnDesk("Mouse", "start")));
    EXPECT_FALSE(Shown(OnDesk("Mouse", "stage 0")));
    EXPECT_FALSE(Shown("Improvements/Blaster"));

    // The tap is kept as a function so that it runs inside the loop, after the income and balance
    // before it have been read.
    struct Step {
        const char* name;
        std::function<UpgradeResult()> tap;
        UpgradeResult expected;
    };
    // The order matters: the same button buys the mouse on the first tap and upgrades it on the
    // second. The shirt is upgraded at once because a new save already has it at level 1.
    const Step steps[] = {
        {"buy the mouse", [] { return EquipmentUpgrade(EquipmentType::Mouse).OnButtonClick(); },
         UpgradeResult::Bought},
        {"upgrade the mouse", [] { return EquipmentUpgrade(EquipmentType::Mouse).OnButtonClick(); },
         UpgradeResult::Upgraded},
        {"upgrade the shirt", [] { return VisualUpgrade(VisualType::Body).OnButtonClick(); },
         UpgradeResult::Upgraded},
        {"buy the blaster", [] { return ImprovementUpgrade(ImprovementsType::Blaster).OnButtonClick(); },
         UpgradeResult::Bought},
    };
    for (const Step& step : steps) {
        // Both values are read afresh for each step, so each purchase must raise the income by
        // itself and not lean on an earlier one.
        const double income = Income();
        const double soft = Resources().SoftCurrency();
        EXPECT_EQ(step.tap(), step.expected) << step.name;
        EXPECT_GT(Income(), income) << step.name;
        EXPECT_LT(Resources().SoftCurrency(), soft) << step.name;
    }
    // Each kind has its own counter: the blaster is a purchase too, but it is counted as an
    // improvement and leaves the equipment count at 1.
    EXPECT_EQ(PlayerData::StatisticWrapper()->EqBuyCount(), 1);
    EXPECT_EQ(PlayerData::StatisticWrapper()->EqUpgradeCount(), 1);
    EXPECT_EQ(PlayerData::StatisticWrapper()->VisualUpgradeCount(), 1);
    EXPECT_EQ(PlayerData::StatisticWrapper()->ImprovementCount(), 1);

    // The blaster shows up after the installer's delay; the mouse once its announcement has closed.
    EXPECT_FALSE(Shown("Improvements/Blaster"));
    Run(1.0);
    EXPECT_TRUE(Shown("Improvements/Blaster"));
    // The announcement is not closed by a player here, so its event is raised by hand with the
    // mouse's level 1. The desk changes only in answer to it, and level 1 is shown as stage 0.
    NewEquipmentPopup::NewEquipmentEvent.Invoke(EquipmentType::Mouse, 1);
    Run(1.0);
    EXPECT_TRUE(Shown(OnDesk("Mouse", "stage 0")));
    EXPECT_FALSE(Shown(OnDesk("Mouse", "start")));

    // Level 7 stands on the desk as its stage of level 5 when the room is built again.
    while (Progress().Equipments().GetEquipmentLevel(EquipmentType::Mouse) < 7)
        ASSERT_EQ(EquipmentUpgrade(EquipmentType::Mouse).OnButtonClick(), UpgradeResult::Upgraded);
    // Changing to the location the player is already in loads its scene again, so the room is
    // rebuilt from the save. The 4 s that follow cover the 3 s of the curtain.
    Main()->ChangeScene(3);
    Run(4.0);
    // Level 7 lies between the stages 5 and 10 and uses the lower one. The next two checks make
    // sure that the neighbouring stages are not shown along with it.
    EXPECT_TRUE(Shown(OnDesk("Mouse", "stage 5")));
    EXPECT_FALSE(Shown(OnDesk("Mouse", "stage 0")));
    EXPECT_FALSE(Shown(OnDesk("Mouse", "stage 10")));
    // The keyboard's folder may be spelled either way; Shown gives false for a path that does not
    // exist, so one match is enough.
    EXPECT_TRUE(Shown(OnDesk("Keyboard", "start")) || Shown(OnDesk("KeyBoard", "start")));
    EXPECT_TRUE(Shown("Improvements/Blaster"));
    EXPECT_FALSE(Shown("Improvements/Swords"));
}

TEST_F(ProgressionGameTest, BuyingWithTooLittleMoneyChangesNothing) {
    // StartGame clears the soft currency and adds none for 0, so the balance after the next line
    // is exactly 39.
    StartGame(5, 0);
    ASSERT_TRUE(Resources().AddCurrency(Data::CurrencyType::Soft, 39));  // the mouse costs 40
    const double income = Income();
    // Three kinds are tapped without enough money. The mouse and the poster answer Refused while
    // the shirt answers Nothing, but none of them may touch the balance, the income or what is
    // owned.
    EXPECT_EQ(EquipmentUpgrade(EquipmentType::Mouse).OnButtonClick(), UpgradeResult::Refused);
    EXPECT_EQ(ImprovementUpgrade(ImprovementsType::Poster).OnButtonClick(), UpgradeResult::Refused);
    EXPECT_EQ(VisualUpgrade(VisualType::Body).OnButtonClick(), UpgradeResult::Nothing);
    EXPECT_EQ(Resources().SoftCurrency(), 39);
    EXPECT_EQ(Income(), income);
    EXPECT_FALSE(Progress().Equipments().IsEquipmentBought(EquipmentType::Mouse));
    EXPECT_FALSE(Progress().Improvements().IsImprovementBought(ImprovementsType::Poster));
    EXPECT_EQ(Progress().Visuals().GetVisualLevel(VisualType::Body), 1);
    EXPECT_EQ(PlayerData::StatisticWrapper()->EqBuyCount(), 0);
    // The row tells the player the same thing before a tap: its price button is inactive and it
    // points to the store instead.
    const UpgradeRowView view = EquipmentUpgrade(EquipmentType::Mouse).View();
    EXPECT_FALSE(view.priceButtonActive);
    EXPECT_TRUE(view.storeRedirect);
    // 39 + 1 = 40, the exact price, so the purchase must go through and leave 0.
    ASSERT_TRUE(Resources().AddCurrency(Data::CurrencyType::Soft, 1));
    EXPECT_EQ(EquipmentUpgrade(EquipmentType::Mouse).OnButtonClick(), UpgradeResult::Bought)
        << "a balance exactly equal to the price buys";
    EXPECT_EQ(Resources().SoftCurrency(), 0);
}

TEST_F(ProgressionGameTest, TheFifthLevelIsTakenForAWatchedRewardedVideoOnly) {
    StartGame(5, 1e6);
    ASSERT_EQ(EquipmentUpgrade(EquipmentType::Mouse).OnButtonClick(), UpgradeResult::Bought);
    // Buying gives level 1 and three upgrades bring it to 4, so the next level is the fifth.
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(EquipmentUpgrade(EquipmentType::Mouse).OnButtonClick(), UpgradeResult::Upgraded);
    // With the balance at 0 the fifth level cannot have been paid for, and the check for 0 at the
    // end shows that nothing was charged.
    Resources().ClearSoftCurrency();
    std::vector<std::pair<UpgradeRewardVideo::Action, UpgradeRewardVideo::Action>> videos;
    std::vector<std::string> placements;
    bool loaded = false;
    // The two functions hold references to this test's locals, so they must not be called after it
    // ends; the fixture's SetUp installs an empty backend before the next test. Because loaded is
    // held by reference, changing it later changes the answer.
    UpgradeRewardVideo::SetBackend(
        {[&] { return loaded; },
         [&](UpgradeRewardVideo::Action done, UpgradeRewardVideo::Action close, const AdsPlacement& where) {
             videos.emplace_back(std::move(done), std::move(close));
             placements.push_back(std::string(Data::ToString(where.Firebase())) + "/" +
                                  std::string(Data::ToString(where.Vellitune())));
         }});
    std::vector<int> announced;
    // The listener writes to a local vector, so it has to be removed before the test returns.
    const auto token = Data::ParameterClass::Eqipment::NewEquipmentEvent.Add(
        [&](EquipmentType, int level) { announced.push_back(level); });

    EquipmentUpgrade mouse(EquipmentType::Mouse);
    UpgradeRowView view = mouse.View();
    ASSERT_EQ(view.level, 4);
    EXPECT_TRUE(view.videoOffered);
    EXPECT_FALSE(view.showPriceButton) << "the video button stands in for the price";
    EXPECT_FALSE(view.videoReady);
    EXPECT_EQ(mouse.OnButtonClick(), UpgradeResult::Nothing) << "no video loaded";
    loaded = true;
    EXPECT_TRUE(mouse.View().videoReady);
    EXPECT_EQ(mouse.OnButtonClick(), UpgradeResult::VideoRequested);
    ASSERT_EQ(videos.size(), 1u);
    EXPECT_EQ(mouse.level(), 4) << "nothing is granted before the video ends";
    // The close callback may be empty, and calling an empty std::function throws, hence the check.
    if (videos[0].second) videos[0].second();
    EXPECT_EQ(mouse.level(), 4) << "a video closed early grants nothing";
    // A video closed early leaves the offer open: the next tap requests another one instead of
    // being stuck on the first.
    EXPECT_EQ(mouse.OnButtonClick(), UpgradeResult::VideoRequested);
    ASSERT_EQ(videos.size(), 2u);
    const double income = Income();
    // Running the first callback stands for a video watched to the end. It alone raises the level
    // from 4 to 5, and it announces the new level once.
    videos[1].first();
    EXPECT_EQ(mouse.level(), 5);
    EXPECT_GT(Income(), income);
    EXPECT_EQ(announced, std::vector<int>{5});
    EXPECT_EQ(Resources().SoftCurrency(), 0);
    EXPECT_EQ(PlayerData::StatisticWrapper()->EqUpgradeCount(), 3) << "the video upgrade is not a paid one";
    // There is one entry for each request, including the video that was closed early.
    EXPECT_EQ(placements, (std::vector<std::string>{"BuyEquipement/equipment", "BuyEquipement/equipment"}));
    // With the free-reward perk the fifth level is never offered for a video.
    while (mouse.level() < 9) ASSERT_TRUE(mouse.AddUpgrade());
    // The loop stops at level 9, so the next level is 10, again a multiple of five. AddUpgrade got
    // there on an empty balance, since it raises the level without payment, and that empty balance
    // is why the tap below does nothing.
    PlayerData::PlayerSettingsWrapper()->IsFreeReward(true);
    EXPECT_FALSE(mouse.View().videoOffered);
    EXPECT_EQ(mouse.OnButtonClick(), UpgradeResult::Nothing);
    Data::ParameterClass::Eqipment::NewEquipmentEvent.Remove(token);
}

// The fifth level's video goes through the ad policy, which reports it under the row's placement: the
// Firebase label is shared, the own service tells equipment from clothes. No video is loaded here, so
// each one ends at once as skipped and grants nothing.
TEST_F(ProgressionGameTest, EachKindOfRowsVideoIsReportedUnderItsOwnPlacement) {
    StartGame(5, 1e6);
    // The cases differ in how they reach level 4, in how the level is read and in the label
    // expected from the own service; the loop below is shared.
    struct Case {
        const char* name;
        std::function<void()> toLevelFour;
        std::function<int()> level;
        std::function<UpgradeResult()> tap;
        const char* adType;
    };
    const Case cases[] = {
        {"equipment",
         [] {
             EquipmentUpgrade mouse(EquipmentType::Mouse);
             // A failed ASSERT inside a lambda leaves only the lambda, so the test would go on;
             // the level check at the end of the loop would then fail as well.
             ASSERT_EQ(mouse.OnButtonClick(), UpgradeResult::Bought);
             while (mouse.level() < 4) ASSERT_TRUE(mouse.AddUpgrade());
         },
         [] { return EquipmentUpgrade(EquipmentType::Mouse).level(); },
         [] { return EquipmentUpgrade(EquipmentType::Mouse).OnButtonClick(); }, "equipment"},
        {"clothes",
         [] {
             VisualUpgrade shirt(VisualType::Body);
             // A new save already has the shirt at level 1, so the purchase is needed only if it
             // starts below that.
             if (shirt.currentlevel() < 1) {
                 ASSERT_EQ(shirt.OnButtonClick(), UpgradeResult::Bought);
             }
             while (shirt.currentlevel() < 4) ASSERT_TRUE(shirt.AddUpgrade());
         },
         [] { return VisualUpgrade(VisualType::Body).currentlevel(); },
         [] { return VisualUpgrade(VisualType::Body).OnButtonClick(); }, "visual"},
    };
    // The first function says that a video is ready, so that the tap gets as far as requesting
    // one. The second is left empty, and so the request takes the normal route through the ad
    // policy.
    UpgradeRewardVideo::SetBackend({[] { return true; }, {}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.toLevelFour();
        // Neither case may be able to pay, so a level gained here could come only from the video.
        Resources().ClearSoftCurrency();
        std::vector<std::string> adsShown;
        const auto token = FirebaseAnalytics::EventLogged.Add(
            [&](const std::string& name, const FirebaseAnalytics::Parameters& p) {
                // Other events are skipped before their values are read: std::get throws when a
                // parameter holds something other than a string.
                if (name != "Ads_Shown") return;
                std::string line;
                for (const auto& [key, value] : p) line += key + "=" + std::get<std::string>(value) + " ";
                adsShown.push_back(line);
            });
        // The last impression is kept in a static field. Without the reset, the one left by the
        // equipment case could pass for the clothes' own.
        Kestrova::Analytics::VellituneAnalitycs::impressionEventDataParameters.reset();
        EXPECT_EQ(c.tap(), UpgradeResult::VideoRequested);
        // Removed before the checks, because adsShown ends with this pass and the ASSERT below may
        // leave the test early.
        FirebaseAnalytics::EventLogged.Remove(token);
        // One tap gives exactly two reports, shown and then skipped, and both carry the label that
        // the two kinds share.
        EXPECT_EQ(adsShown,
                  (std::vector<std::string>{"Type=Rewarded Placement=BuyEquipement State=Shown ",
                                            "Type=Rewarded Placement=BuyEquipement State=Skipped "}));
        const auto& impression = Kestrova::Analytics::VellituneAnalitycs::impressionEventDataParameters;
        ASSERT_TRUE(impression.has_value());
        // If the field is missing, value() returns the empty string, so the check fails with a
        // readable message instead of an exception.
        EXPECT_EQ(impression->value("ad_type", std::string()), c.adType);
        EXPECT_EQ(c.level(), 4) << "a video that was not watched grants nothing";
    }
}

TEST_F(ProgressionGameTest, ALocationChangeGoesThroughTheCurtainAndOnlyTheFirstVisitIsAnnounced) {
    StartGame(30, 0);  // the room opens at level 10, the amateur studio at 25
    std::vector<std::string> events;
    // The two listeners write to one list, so it shows both which event came and in what order.
    const auto first = MainController::FirstTimeOnLocationEvent.Add(
        [&](int i) { events.push_back("first " + std::to_string(i)); });
    const auto again = MainController::OnLocationLoadedEvent.Add(
        [&](int i) { events.push_back("again " + std::to_string(i)); });

    // Both refusals must leave the counter at 0, since it counts moves that happen and not taps.
    EXPECT_FALSE(LocationList::Move(0)) << "the current location";
    EXPECT_FALSE(LocationList::Move(3)) << "a location not opened yet";
    EXPECT_EQ(PlayerData::StatisticWrapper()->LocationChangedCount(), 0);

    // Read before the move, because the new location takes effect in the save at once, well before
    // its scene is loaded.
    const double garageIncome = Income();
    ASSERT_TRUE(LocationList::Move(1));
    // This curtain belongs to the controller of the scene being left, so the pointer is not used
    // after the change; the later checks ask Main() again.
    LocationPreloader* curtain = Main()->preloader.get();
    ASSERT_NE(curtain, nullptr);
    EXPECT_TRUE(curtain->isShown());
    EXPECT_EQ(curtain->caption(), "MOVING TO A NEW PLACE");
    EXPECT_TRUE(LocationPreloader::isClickMuted);
    // The save already names the new location while the old scene is still running behind the
    // curtain.
    EXPECT_EQ(Progress().Location(), 1);
    // 2.9 s ends just before the curtain's 3 s and the further 0.5 s goes past them, so the change
    // is pinned between 2.9 and 3.4 s.
    Run(2.9);
    EXPECT_EQ(ActiveScene(), "Location0") << "the curtain stays 3 s";
    EXPECT_TRUE(events.empty());
    Run(0.5);
    EXPECT_EQ(ActiveScene(), "Location1");
    EXPECT_EQ(events, std::vector<std::string>{"first 1"});
    EXPECT_GT(Income(), garageIncome);
    ASSERT_NE(Main(), nullptr);
    EXPECT_FALSE(Main()->preloader->isShown());
    EXPECT_FALSE(LocationPreloader::isClickMuted);
    EXPECT_EQ(Main()->currentLocation(), 1);

    ASSERT_TRUE(LocationList::Move(2));
    Run(3.5);
    // This is the second visit to location 1, so it must raise the "again" event and not the
    // "first" one.
    ASSERT_TRUE(LocationList::Move(1));
    Run(3.5);
    EXPECT_EQ(ActiveScene(), "Location1");
    EXPECT_EQ(events, (std::vector<std::string>{"first 1", "first 2", "again 1"}));
    // The three moves are to 1, to 2 and back to 1; the two refused at the start are not among
    // them.
    EXPECT_EQ(PlayerData::StatisticWrapper()->LocationChangedCount(), 3);
    // The game began in the garage without a move, so its entered flag was never set and it is
    // still the first place not entered.
    EXPECT_EQ(LocationList::GetScrollFocus(), 0) << "the garage was never entered by a move";
    MainController::FirstTimeOnLocationEvent.Remove(first);
    MainController::OnLocationLoadedEvent.Remove(again);
}

TEST_F(ProgressionGameTest, APrestigeResetsTheRunReloadsTheGarageRaisesTheMultiplierAndSurvivesARestart) {
    StartGame(60, 1e6, 1);  // in the room; step 2 needs level 50 and doubles the income
    ASSERT_EQ(EquipmentUpgrade(EquipmentType::Mouse).OnButtonClick(), UpgradeResult::Bought);
    ASSERT_EQ(ImprovementUpgrade(ImprovementsType::Sega).OnButtonClick(), UpgradeResult::Bought);
    // The block is started before the first attempt, so the refusal below comes from it alone: the
    // same step is taken once the timer is stopped.
    MyTimer::HardStartCustomeTimer("BlockPrestige");  // as after the last prestige
    EXPECT_TRUE(PrestigeLadder::IsBlocked());
    EXPECT_FALSE(PrestigeLadder::Take(2)) << "blocked";
    MyTimer::StopCustomeTimer("BlockPrestige");  // the block has run out
    ASSERT_TRUE(PrestigeLadder::StepOf(2).offered);
    // Remembered because a prestige must leave the hard currency as it was while it clears the
    // soft currency.
    const double hard = Resources().HardCurrency();

    ASSERT_TRUE(PrestigeLadder::Take(2));
    // The save is reset as soon as Take returns, before the garage scene is loaded, so these
    // checks need no running time.
    EXPECT_EQ(Progress().PrestigeIndex(), 2);
    EXPECT_EQ(Progress().Level(), 1);
    EXPECT_EQ(Progress().Location(), 0);
    EXPECT_FALSE(Progress().Equipments().IsEquipmentBought(EquipmentType::Mouse));
    EXPECT_FALSE(Progress().Improvements().IsImprovementBought(ImprovementsType::Sega));
    EXPECT_EQ(Resources().SoftCurrency(), 0);
    EXPECT_EQ(Resources().HardCurrency(), hard);
    // Step 2 carries the multiplier 2, and the curtain announces it in place of the usual caption
    // for a move.
    EXPECT_EQ(Main()->preloader->caption(), "Income x2");
    EXPECT_EQ(Main()->preloader->oldSceneName, "Location1")
        << "the old location by its index, not a build index";
    EXPECT_TRUE(PrestigeLadder::IsBlocked()) << "the prestige starts the block before the next one";
    Run(3.5);
    EXPECT_EQ(ActiveScene(), "Location0");
    // The flag marks a prestige in progress across the scene change. It must be down again by now,
    // or a later load would be taken for another prestige.
    EXPECT_FALSE(MainController::isNewPrestigeReset);
    EXPECT_DOUBLE_EQ(Resources().Economics().GetCurrentPrestigeMultiply(), 2.0);
    const auto& economics = Resources().Economics();
    // With the equipment and improvements gone, the income is the base times one plus the clothes'
    // bonus, times the multiplier 2, cut to whole coins.
    EXPECT_DOUBLE_EQ(Income(), std::trunc(economics.GetBaseIncome() * (1 + economics.GetVisualCPS()) * 2.0))
        << "only the clothes' first level is left, and the income doubles";
    EXPECT_TRUE(Shown(OnDesk("Mouse", "start")));

    // Closing and reopening the store drops what was held only in memory, so the checks below read
    // what the prestige actually wrote.
    Restart(dataDir);
    EXPECT_EQ(Progress().PrestigeIndex(), 2);
    EXPECT_EQ(Progress().Level(), 1);
    // Step 1 is in the list although it was never taken here: a new save starts with it, and the
    // prestige added 2.
    EXPECT_EQ(Progress().Prestige().PrestigeActivatedList(), (std::vector<int>{1, 2}));
    EXPECT_TRUE(PrestigeLadder::IsButtonShown()) << "after a prestige the button shows from level 1";
}

}  // namespace
