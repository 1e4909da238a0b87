// The badges that tell the player something can be done, and the store's packs page, as a player meets them,
// played by the real program from scripts. Between a first start and the play under test the saved game is
// moved on (a level, a balance), as a long session would have done.
#include <functional>
#include <regex>
#include <string>

#include "app/ScriptPlay.h"
#include "data/save/PlayerData.h"
#include "data/save/ProgressDataWrapper.h"
#include "data/save/ResourcesDataWrapper.h"
#include "engine/Application.h"
#include "engine/Preferences.h"

namespace {

using scriptplay::Played;
using scriptplay::Script;

class BadgesFlow : public scriptplay::ScriptPlayTest {
  protected:
    void SetUp() override {
        ScriptPlayTest::SetUp();
        const Played first = Tapcast("--consent accept --script " + Script("badge-start.txt"));
        ASSERT_EQ(first.exitCode, 0) << first.out << first.err;
    }

    // Opens the saved game the first start left, changes it and writes it back.
    void EditSave(const std::function<void()>& edit) {
        const scriptplay::fs::path data = dir / "data";
        engine::Application::SetPersistentDataPath(data.string());
        std::string error;
        ASSERT_TRUE(engine::Preferences::Open((data / "prefs.sqlite").string(), &error)) << error;
        ASSERT_TRUE(PlayerData::Load());
        edit();
        ASSERT_TRUE(PlayerData::Save());
        ASSERT_TRUE(engine::Preferences::Save());
        engine::Preferences::Close();
    }
    static void SetCurrency(Data::CurrencyType type, double amount) {
        auto* resources = PlayerData::ResourcesWrapper();
        const double now =
            type == Data::CurrencyType::Soft ? resources->SoftCurrency() : resources->HardCurrency();
        if (now > 0) resources->RemoveCurrency(type, now);
        resources->AddCurrency(type, amount);
    }

    // Plays the script with its screenshot taken into the test's folder.
    Played Play(const char* script, const std::string& shot) {
        std::string text = scriptplay::ReadFile(Script(script));
        text = std::regex_replace(text, std::regex("BADGE_SHOT"), (dir / shot).string());
        return Tapcast("--consent accept --script -", text);
    }
    // Where a widget comes in the script's last screen dump, or npos.
    static std::size_t Position(const std::string& out, const std::string& path) {
        return out.rfind(path + " [");
    }
};

TEST_F(BadgesFlow, TheLocationsBadgeShowsOnceTheRoomIsReachedAndGoesWhenThePlayerMovesIn) {
    EditSave([] {
        auto* progress = PlayerData::ProgressWrapper();
        progress->AddLevel(10 - progress->Level());
    });
    const Played played = Play("badge-locations.txt", "locations-badge.png");
    ASSERT_EQ(played.exitCode, 0) << played.out << played.err;
    EXPECT_TRUE(scriptplay::fs::exists(dir / "locations-badge.png"));
    const auto saves = scriptplay::SavedRecords(played.out);
    ASSERT_FALSE(saves.empty()) << played.out;
    EXPECT_EQ(saves.back()["ProgressData"]["LocationIndex"], 1) << "the badge went out in the room";
}

TEST_F(BadgesFlow, TheImprovementBadgesShowWhileThePosterIsAffordableAndGoWhenItIsBought) {
    // The garage's poster costs 80: enough for it, too little for the room's next improvement.
    EditSave([] { SetCurrency(Data::CurrencyType::Soft, 80); });
    const Played played = Play("badge-improvements.txt", "improvements-badge.png");
    ASSERT_EQ(played.exitCode, 0) << played.out << played.err;
    const auto saves = scriptplay::SavedRecords(played.out);
    ASSERT_FALSE(saves.empty()) << played.out;
    bool poster = false;
    for (const auto& i : saves.back()["ProgressData"]["Improvements"]["ImprovementList"])
        poster = poster || i["type"] == 0;
    EXPECT_TRUE(poster) << "the poster was bought: " << saves.back()["ProgressData"].dump();
}

TEST_F(BadgesFlow, ThePacksPageShowsEveryPacksItemsAndABoughtItemEndsItsPacksTile) {
    EditSave([] { SetCurrency(Data::CurrencyType::Hard, 30); });
    const Played played = Play("badge-store-packs.txt", "store-packs.png");
    ASSERT_EQ(played.exitCode, 0) << played.out << played.err;
    // The grid puts the items still to buy first: the bought hair moves behind every other cell.
    const std::string grid = "MainGame/PopupLayer/Popups/StorePopup/Packs/Viewport/Content/ItemsGrid/";
    const std::size_t hair = Position(played.out, grid + "Hair102");
    const std::size_t lastShoes = Position(played.out, grid + "Shoes109");
    ASSERT_NE(hair, std::string::npos) << played.out;
    ASSERT_NE(lastShoes, std::string::npos) << played.out;
    EXPECT_GT(hair, lastShoes);
    const auto saves = scriptplay::SavedRecords(played.out);
    ASSERT_FALSE(saves.empty()) << played.out;
    double hard = -1;
    for (const auto& r : saves.back()["ResourcesData"]["playerResources"])
        if (r["resourceType"] == 1) hard = r["count"].get<double>();
    EXPECT_EQ(hard, 15.0) << "the item's price of 15 was paid once";
}

}  // namespace
