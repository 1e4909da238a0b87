/*
 * Checks when the badges on menu buttons light up: for an opened place never entered, for an
 * affordable improvement of the current place, and for a tab that is not open. The fixture
 * installs balance tables with known prices and opening levels, then changes level, balance and
 * entered flags through small helpers. A badge decides once in Start and again on each metronome
 * beat, which Tick raises by hand. A change of state is therefore followed by a Tick, or by a new
 * badge, before the picture is read.
 */
#include "progression/badges/UIMarker.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/MainController.h"
#include "core/Metronome.h"
#include "data/SaveTestEnvironment.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Preferences.h"
#include "engine/ui/Image.h"
#include "ui/popups/AllImprovementsPopup.h"

namespace {

using Data::ImprovementsType;

// Locations open at levels 1, 10, 25, 45, 70, 100, 140 and 190. The garage's room improvements are the first
// three types, at 50, 60 and 70; the rest belong to the room. Nothing else costs under 100.
class UIMarkerTest : public PlayerStateTest {
  protected:
    void SetUp() override {
        PlayerStateTest::SetUp();
        std::vector<std::vector<std::string>> locations, improvements;
        for (int level : {1, 10, 25, 45, 70, 100, 140, 190})
            locations.push_back({std::to_string(level), "location", "0", "10"});
        // Types 0, 1 and 2 cost 50, 60 and 70 in location 0. All later types cost 5000 in location
        // 1, far above the balances used for the garage.
        for (int type = 0; type < Data::ImprovementsTypeCount; ++type)
            improvements.push_back(
                {type < 3 ? "0" : "1", "improvement", std::to_string(type < 3 ? 50 + 10 * type : 5000), "1"});
        // The standard tables, with these places and improvements.
        std::vector<std::vector<std::string>> levelUp, prefs, equipments, skills;
        for (int level = 1; level <= 40; ++level)
            levelUp.push_back({std::to_string(level * 100), std::to_string(level * 10)});
        for (int type = 0; type < 8; ++type) prefs.push_back({std::to_string(100 * (type + 1)), "10"});
        for (int level = 1; level <= 12; ++level)
            equipments.push_back({std::to_string(level * 50), level == 1 ? "1" : "1.25", "0"});
        for (int level = 1; level <= 20; ++level) skills.push_back({std::to_string(level * 1000), "1", "0"});
        std::vector<std::vector<std::string>> general(161, {"0", "0"});
        general[136 - 1][1] = "600";
        InstallTables({
            {"LevelUp", "BalanceTableBase", levelUp},
            {"EquipmentPrefs", "BalanceTableBase", prefs},
            {"Equipments", "BalanceTableBase2", equipments},
            {"Skills", "BalanceTableBase2", skills},
            {"Improvements", "BalanceTableImprovements", improvements},
            {"Locations", "BalanceTableImprovements", locations},
            {"Prestige", "BalanceTableBase", {{"0", "1"}, {"20", "3"}, {"40", "5"}}},
            {"General", "BalanceTableBase", general},
        });
        // The entered flags are kept in the preferences, apart from the balance tables. One left
        // by an earlier test would make a place count as visited and keep the badge dark.
        for (int i = 0; i < Data::LocationTypeCount; ++i)
            engine::Preferences::DeleteKey(MainController::LocationUsedKey(i));
    }
    void TearDown() override {
        // Only the objects at the top: one placed under another goes with it.
        std::vector<engine::GameObject*> roots;
        // The roots are gathered before anything is destroyed. Destroying a parent takes its
        // children along, so testing for a parent in the same loop could touch an object that is
        // already gone.
        for (engine::GameObject* o : objects)
            if (o->transform()->parent() == nullptr) roots.push_back(o);
        for (engine::GameObject* o : roots) engine::DestroyImmediate(o);
        PlayerStateTest::TearDown();
    }

    // A button with its badge picture, the badge started as the scene starts it.
    UIMarker* Badge(PopupType kind) {
        engine::GameObject* button = engine::GameObject::Create("Button");
        engine::GameObject* icon = engine::GameObject::Create("Badge");
        icon->transform()->SetParent(button->transform());
        objects.push_back(button);
        auto* marker = button->AddComponent<UIMarker>();
        marker->markerType = kind;
        marker->markerIcon = icon->AddComponent<engine::ui::Image>();
        marker->Start();
        return marker;
    }
    // Reads the picture's own switch, not whether its parents are active. A badge under a hidden
    // object can thus still report true, which the tab test relies on.
    static bool Shown(UIMarker* marker) { return marker->markerIcon->gameObject()->activeSelf(); }
    static void Tick() { Metronome::CustomTactPassedEvent.Invoke(); }
    static void Level(int level) {
        // AddLevel takes a difference: going from 10 to 30 adds 20. Callers move upwards or stay,
        // so the difference is never negative.
        auto& p = *PlayerData::ProgressWrapper();
        p.AddLevel(level - p.Level());
    }
    static void Soft(double amount) {
        // The whole balance is taken out first, so the amount is the exact balance afterwards and
        // not an addition to it.
        auto& r = *PlayerData::ResourcesWrapper();
        r.RemoveCurrency(Data::CurrencyType::Soft, r.SoftCurrency());
        r.AddCurrency(Data::CurrencyType::Soft, amount);
    }
    std::vector<engine::GameObject*> objects;
};

TEST_F(UIMarkerTest, TheLocationsBadgeShowsWhileAnOpenedPlaceWasNeverEntered) {
    struct Case {
        const char* name;
        int level;
        std::vector<int> used;
        bool shown;
    };
    // At level 30 places 0, 1 and 2 are open, since the next opens at 45. Entering 1 and 2 is
    // enough to darken the badge although place 0 has no flag: the starting place never counts as
    // new. The levels rise down the table because the player is kept from one case to the next.
    const Case cases[] = {
        {"level 1: only the garage is open", 1, {}, false},
        {"level 9: the room is still shut", 9, {}, false},
        {"level 10: the room opened", 10, {}, true},
        {"level 10, the room entered", 10, {1}, false},
        {"level 30, the room entered, the studio not", 30, {1}, true},
        {"level 30, both entered", 30, {1, 2}, false},
        {"level 30, the studio entered but not the room", 30, {2}, true},
        {"level 200, every place entered", 200, {0, 1, 2, 3, 4, 5, 6, 7}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int i = 0; i < Data::LocationTypeCount; ++i)
            engine::Preferences::DeleteKey(MainController::LocationUsedKey(i));
        for (int i : c.used) engine::Preferences::SetInt(MainController::LocationUsedKey(i), 1);
        Level(c.level);
        // A new badge is made for each case, so the answer comes from Start alone, without a beat.
        UIMarker* marker = Badge(PopupType::locations);
        EXPECT_EQ(Shown(marker), c.shown);
        // The static query must agree with the picture: it holds a place exactly when the badge is
        // lit.
        EXPECT_EQ(UIMarker::ReachedNewLocation().has_value(), c.shown);
    }
}

TEST_F(UIMarkerTest, ALevelRiseThatOpensAPlaceLightsTheBadgeAndAnnouncesItOnce) {
    int announced = 0;
    // The event is static and the handler holds a reference to a local counter, so the token has
    // to be removed before the test ends.
    const auto token = UIMarker::OnLocationAchievedEvent.Add([&] { ++announced; });
    Level(5);
    UIMarker* marker = Badge(PopupType::locations);
    Tick();
    EXPECT_FALSE(Shown(marker));
    Level(10);
    Tick();
    EXPECT_TRUE(Shown(marker));
    EXPECT_EQ(announced, 1);
    // Further ticks at the same level announce nothing more; the next rise announces again.
    Tick();
    Tick();
    EXPECT_EQ(announced, 1);
    // Level 11 opens no place of its own. The announcement comes because the level rose while the
    // place opened at 10 is still not entered.
    Level(11);
    Tick();
    EXPECT_EQ(announced, 2);
    UIMarker::OnLocationAchievedEvent.Remove(token);
    // Entering the place loads a new scene, whose badge starts hidden and stays so.
    engine::Preferences::SetInt(MainController::LocationUsedKey(1), 1);
    MainController::PreloadSceneEvent.Invoke();
    EXPECT_FALSE(Shown(Badge(PopupType::locations)));
}

TEST_F(UIMarkerTest, TheImprovementsBadgeFollowsTheAffordableImprovementsOfTheCurrentPlace) {
    UIMarker* improvements = Badge(PopupType::improvements);
    UIMarker* all = Badge(PopupType::AllImprovements);
    EXPECT_FALSE(Shown(improvements));
    EXPECT_FALSE(Shown(all));

    // 50 pays for the garage's poster and for nothing else: the popup badge falls back on the improvements.
    Soft(50);
    // The popup badge also lights for equipment and clothes. Ruling both out shows that the
    // improvement alone lights it below.
    ASSERT_FALSE(UIMarker::CanBuyAnyEquipment());
    ASSERT_FALSE(UIMarker::CanBuyAnyVisual());
    Tick();
    EXPECT_TRUE(Shown(improvements));
    EXPECT_TRUE(Shown(all));

    // Bought, the next one costs 60: both go out until the balance covers it.
    auto& owned = PlayerData::ProgressWrapper()->Improvements();
    // The improvement is added straight to the save without payment; the balance is then set by
    // hand, one below the next price and afterwards exactly on it.
    ASSERT_TRUE(owned.AddImprovement(static_cast<ImprovementsType>(0)));
    Soft(59);
    Tick();
    EXPECT_FALSE(Shown(improvements));
    EXPECT_FALSE(Shown(all));
    Soft(60);
    Tick();
    EXPECT_TRUE(Shown(improvements));

    // An improvement of another place never counts, however rich the player.
    ASSERT_TRUE(owned.AddImprovement(static_cast<ImprovementsType>(1)));
    ASSERT_TRUE(owned.AddImprovement(static_cast<ImprovementsType>(2)));
    Soft(99);
    Tick();
    EXPECT_FALSE(Shown(improvements));
    // Moving to location 1 brings its improvements into play, and 5000 is exactly the price of
    // one.
    PlayerData::ProgressWrapper()->Location(1);
    Soft(5000);
    Tick();
    EXPECT_TRUE(Shown(improvements));
}

TEST_F(UIMarkerTest, ATabBadgeIsHiddenWhileItsTabIsOpenAndDecidesByItselfWhenNot) {
    Soft(50);
    engine::GameObject* tabObject = engine::GameObject::Create("Tab");
    objects.push_back(tabObject);
    auto* tab = tabObject->AddComponent<ImprovementTab>();
    tab->type = PopupType::improvements;
    UIMarker* marker = Badge(PopupType::improvements);
    // The badge's button moves under the tab, so it is no longer a root and TearDown leaves it to
    // be destroyed with the tab.
    marker->transform()->SetParent(tabObject->transform());
    tab->marker = marker;

    tab->SetActive(true, true);
    EXPECT_FALSE(marker->gameObject()->activeSelf());
    // Hidden, it is not evaluated: buying the poster leaves its picture as it was.
    const bool before = Shown(marker);
    // The balance is 50 and the next improvement costs 60, so a badge that was evaluated on this
    // beat would go dark. An unchanged picture shows that it was skipped.
    ASSERT_TRUE(
        PlayerData::ProgressWrapper()->Improvements().AddImprovement(static_cast<ImprovementsType>(0)));
    Tick();
    EXPECT_EQ(Shown(marker), before);

    tab->SetActive(false, true);
    EXPECT_TRUE(marker->gameObject()->activeSelf());
    // Reopening the marker's object is not relied on to refresh the picture; the beat that follows
    // evaluates it against the 60 now asked.
    Tick();
    EXPECT_FALSE(Shown(marker));
    Soft(60);
    Tick();
    EXPECT_TRUE(Shown(marker));
}

}  // namespace
