// The dressing room's "new" dots as a player meets them, played by the real program from scripts: clothes
// granted between two sessions light the room's button, the slot's tab and the item's cell; trying an item on
// clears its dots, and a restart keeps them cleared.
#include <functional>
#include <optional>
#include <regex>
#include <string>

#include "app/ScriptPlay.h"
#include "data/save/PlayerData.h"
#include "data/save/ProgressDataWrapper.h"
#include "engine/Application.h"
#include "engine/Preferences.h"

namespace {

using scriptplay::Played;
using scriptplay::Script;

class DressingBadgesFlow : public scriptplay::ScriptPlayTest {
  protected:
    void SetUp() override {
        ScriptPlayTest::SetUp();
        const Played first = Tapcast("--consent accept --script " + Script("dressbadge-start.txt"));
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

    Played Play(const char* script) {
        std::string text = scriptplay::ReadFile(Script(script));
        text = std::regex_replace(text, std::regex("DRESS_SHOT_NEW"), (dir / "dress-new.png").string());
        text = std::regex_replace(text, std::regex("DRESS_SHOT_SEEN"), (dir / "dress-seen.png").string());
        return Tapcast("--consent accept --script -", text);
    }

    // The viewed flag of an owned item in the last saved record; nullopt when the item is not owned.
    static std::optional<bool> Viewed(const Played& played, int slot, int id) {
        const auto saves = scriptplay::SavedRecords(played.out);
        if (saves.empty()) return std::nullopt;
        for (const auto& v : saves.back()["ProgressData"]["Visuals"]["VisualList"]) {
            if (v["type"] != slot) continue;
            for (const auto& item : v["availableItemList"])
                if (item["id"] == id) return item["isViewed"].get<bool>();
        }
        return std::nullopt;
    }
};

TEST_F(DressingBadgesFlow, GrantedClothesAreMarkedUntilTriedOnAndStaySeenAfterARestart) {
    // The slot machine's bonus top, and a pair of shoes, handed over while the game was closed.
    EditSave([] {
        auto& visuals = PlayerData::ProgressWrapper()->Visuals();
        visuals.AddBonusItemInAvailableList();
        visuals.AddItemInAvailableList(Data::VisualType::Shoes, 3);
    });
    const Played seen = Play("dressbadge-new.txt");
    ASSERT_EQ(seen.exitCode, 0) << seen.out << seen.err;
    EXPECT_TRUE(scriptplay::fs::exists(dir / "dress-new.png"));
    EXPECT_EQ(Viewed(seen, 0, 200), std::optional<bool>(true)) << seen.out;
    EXPECT_EQ(Viewed(seen, 7, 3), std::optional<bool>(false)) << seen.out;

    const Played restarted = Play("dressbadge-restart.txt");
    ASSERT_EQ(restarted.exitCode, 0) << restarted.out << restarted.err;
    EXPECT_EQ(Viewed(restarted, 0, 200), std::optional<bool>(true)) << restarted.out;
    EXPECT_EQ(Viewed(restarted, 7, 3), std::optional<bool>(true)) << restarted.out;
}

}  // namespace
