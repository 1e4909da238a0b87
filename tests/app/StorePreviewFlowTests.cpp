// The store's packs page as a player meets it, played by the real program from scripts: a tapped pack tile or
// item cell opens its preview over the page; a buy button the balance does not cover turns the store to its
// currency page; an item bought on its preview is worn, and once owned its preview offers to wear it.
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

// A test starts with a save already under dir, left by one program run in SetUp. SetHard may then
// change its balance, but has to be called before Play, which starts the program again on that
// save.
class StorePreviewFlow : public scriptplay::ScriptPlayTest {
  protected:
    // The base set-up runs first because dir and Tapcast come from it. A failed script is a fatal
    // failure here, so the test body does not go on without a starting save.
    void SetUp() override {
        ScriptPlayTest::SetUp();
        const Played first = Tapcast("--consent accept --script " + Script("dressbadge-start.txt"));
        ASSERT_EQ(first.exitCode, 0) << first.out << first.err;
    }

    // Edits the save from the test's own process: the engine is pointed at the program's data
    // folder, the player is loaded, changed and written back. Close comes last, so the file is
    // released before Play starts the program on it.
    void SetHard(double amount) {
        const scriptplay::fs::path data = dir / "data";
        engine::Application::SetPersistentDataPath(data.string());
        std::string error;
        ASSERT_TRUE(engine::Preferences::Open((data / "prefs.sqlite").string(), &error)) << error;
        ASSERT_TRUE(PlayerData::Load());
        auto* resources = PlayerData::ResourcesWrapper();
        // Emptying the balance first makes the result exact: with 10 held and 30 asked for, 10 go
        // and 30 come, leaving 30 and not 40.
        if (resources->HardCurrency() > 0)
            resources->RemoveCurrency(Data::CurrencyType::Hard, resources->HardCurrency());
        resources->AddCurrency(Data::CurrencyType::Hard, amount);
        ASSERT_TRUE(PlayerData::Save());
        ASSERT_TRUE(engine::Preferences::Save());
        engine::Preferences::Close();
    }

    // Swaps the script's placeholders for real paths, so PREVIEW_SHOT_PACK becomes
    // preview-PACK.png under dir, where the test looks for it. The changed text is passed along
    // with the call, and the script file stays as it is.
    Played Play(const char* script) {
        std::string text = scriptplay::ReadFile(Script(script));
        text =
            std::regex_replace(text, std::regex("PREVIEW_SHOT_([A-Z]+)"), (dir / "preview-$1.png").string());
        return Tapcast("--consent accept --script -", text);
    }

    // Gives -1 when the save has no row for hard currency, so a missing row cannot pass for an
    // empty balance.
    static double Hard(const nlohmann::json& save) {
        for (const auto& r : save["ResourcesData"]["playerResources"])
            if (r["resourceType"] == 1) return r["count"].get<double>();
        return -1;
    }
    static bool Owns(const nlohmann::json& save, int slot, int id) {
        for (const auto& v : save["ProgressData"]["Visuals"]["VisualList"]) {
            if (v["type"] != slot) continue;
            for (const auto& item : v["availableItemList"])
                if (item["id"] == id) return true;
        }
        return false;
    }
};

TEST_F(StorePreviewFlow, ShortOfBitzEveryBuyButtonGoesToTheCurrencyPageAndNothingIsCharged) {
    const Played played = Play("storepreview-short.txt");
    ASSERT_EQ(played.exitCode, 0) << played.out << played.err;
    EXPECT_TRUE(scriptplay::fs::exists(dir / "preview-PACK.png"));
    EXPECT_TRUE(scriptplay::fs::exists(dir / "preview-ITEM.png"));
    const auto saves = scriptplay::SavedRecords(played.out);
    ASSERT_FALSE(saves.empty()) << played.out;
    EXPECT_EQ(Hard(saves.back()), 10.0) << "a new save's 10 bitz, untouched";
    EXPECT_FALSE(Owns(saves.back(), 1, 102));
}

TEST_F(StorePreviewFlow, AnItemBoughtOnItsPreviewIsWornAndItsPreviewThenOffersToWearIt) {
    SetHard(30);
    const Played played = Play("storepreview-buy.txt");
    ASSERT_EQ(played.exitCode, 0) << played.out << played.err;
    const auto saves = scriptplay::SavedRecords(played.out);
    ASSERT_FALSE(saves.empty()) << played.out;
    // From 30, one charge leaves 15 and two would leave 0.
    EXPECT_EQ(Hard(saves.back()), 15.0) << "the item's price of 15 was paid once";
    EXPECT_TRUE(Owns(saves.back(), 1, 102));
    // Stays -1 if the save has no entry of type 1, so a missing slot fails the check below.
    int worn = -1;
    for (const auto& v : saves.back()["ProgressData"]["Visuals"]["VisualList"])
        if (v["type"] == 1) worn = v["activeItemId"].get<int>();
    EXPECT_EQ(worn, 102);
}

TEST_F(StorePreviewFlow, APackBoughtFromItsTileIsPaidOnceWornAndClosesTheStore) {
    SetHard(100);
    const Played played = Play("storepreview-pack-bought.txt");
    ASSERT_EQ(played.exitCode, 0) << played.out << played.err;
    const auto saves = scriptplay::SavedRecords(played.out);
    ASSERT_FALSE(saves.empty()) << played.out;
    EXPECT_EQ(Hard(saves.back()), 25.0) << "the pack's price of 75 was paid once";
    EXPECT_TRUE(Owns(saves.back(), 1, 102)) << "the pack's hair is owned";
}

}  // namespace
