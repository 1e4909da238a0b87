// The popups and the bottom banner on the real game, headless: with the banner the main screen brings in,
// every button and text of the tall popups stands clear of the banner's strip and takes its press; once the
// player has bought the removal of ads the banner goes and the popups have the whole height again.
#include "AdsGameTest.h"

#include <optional>
#include <string>
#include <vector>

#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiDump.h"
#include "platform/AdNetworkStandIn.h"
#include "ui/widgets/UIHeightCorrector.h"

namespace {

using adsgame::AdsGameTest;

const std::string kMain = "MainGame/UI/CanvasMain/";
const std::string kPopups = "MainGame/PopupLayer/Popups/";
const std::string kBanner = "AdBanner/Strip";

std::optional<engine::Rect> ScreenRectOf(const engine::GameObject& object) {
    const auto* rect = dynamic_cast<const engine::ui::RectTransform*>(object.transform());
    if (rect == nullptr) return std::nullopt;
    return engine::ui::EventSystem::ScreenRect(*rect);
}

std::optional<engine::Rect> Intersection(const engine::Rect& a, const engine::Rect& b) {
    const float x0 = std::max(a.xMin(), b.xMin()), x1 = std::min(a.xMax(), b.xMax());
    const float y0 = std::max(a.yMin(), b.yMin()), y1 = std::min(a.yMax(), b.yMax());
    if (x1 <= x0 || y1 <= y0) return std::nullopt;
    return engine::Rect{x0, y0, x1 - x0, y1 - y0};
}

// The part of a widget a player sees: its rectangle clipped by the masks above it (a list row scrolled out of
// its window is seen nowhere).
std::optional<engine::Rect> SeenPart(const engine::ui::UiDumpEntry& entry) {
    const app::WidgetLook look = app::LookAt(entry.path);
    if (look.object == nullptr) return std::nullopt;
    std::optional<engine::Rect> seen = entry.screenRect;
    for (const engine::GameObject* go = look.object->parent(); go != nullptr && seen; go = go->parent()) {
        if (go->GetComponent<engine::ui::Mask>() == nullptr) continue;
        if (const auto window = ScreenRectOf(*go)) seen = Intersection(*seen, *window);
    }
    return seen;
}

std::string Describe(const engine::Rect& r) {
    return "[" + std::to_string(static_cast<int>(r.x)) + "," + std::to_string(static_cast<int>(r.y)) + " " +
           std::to_string(static_cast<int>(r.width)) + "x" + std::to_string(static_cast<int>(r.height)) + "]";
}

class BannerPopupsFlow : public AdsGameTest {
  protected:
    // The banner has come in at the main screen and the popups have made room for it.
    bool UntilBannerRoom() {
        return RunUntil(
            [] {
                const auto* popups = UIHeightCorrectorForBanner::current;
                return app::LookAt(kBanner).visible && popups != nullptr &&
                       popups->appliedBannerSize() > 0.0f;
            },
            30.0);
    }
    // The banner's strip on the screen, or an empty rectangle when it is not shown.
    static engine::Rect BannerRect() {
        const app::WidgetLook look = app::LookAt(kBanner);
        if (!look.visible) return {};
        return ScreenRectOf(*look.object).value_or(engine::Rect{});
    }
    // Every text a player reads and every button of the popup that leaves the screen, runs into the banner
    // or cannot be pressed, one line each; empty when the popup reads and works above the banner.
    static std::string Faults(const std::string& popup) {
        engine::ui::Canvas::ForceUpdateCanvases();
        const engine::Rect banner = BannerRect();
        const engine::Rect screen{0.0f, 0.0f, static_cast<float>(engine::Screen::width()),
                                  static_cast<float>(engine::Screen::height())};
        std::string faults;
        for (const engine::ui::UiDumpEntry& e : engine::ui::CollectVisibleUi()) {
            if (e.path.rfind(kPopups + popup + "/", 0) != 0) continue;
            const bool read = e.hasText && !e.text.empty();
            if (!read && !e.interactable) continue;
            const std::optional<engine::Rect> seen = SeenPart(e);
            if (!seen) continue;
            if (seen->xMin() < 0.0f || seen->yMin() < 0.0f || seen->xMax() > screen.width ||
                seen->yMax() > screen.height)
                faults += e.path + " " + Describe(*seen) + " leaves the screen\n";
            if (banner.width > 0.0f && seen->Overlaps(banner))
                faults += e.path + " " + Describe(*seen) + " runs into the banner " + Describe(banner) + "\n";
            // A tap on the button's centre lands on the popup (its own parts may stand over one another: a
            // reward panel over the levers, a price face over its store link), not on what lies over it.
            if (e.interactable && seen->Contains(e.screenRect.center())) {
                const engine::ui::Graphic* hit = engine::ui::EventSystem::Raycast(e.screenRect.center());
                const std::string on = hit != nullptr ? app::PathOf(*hit->gameObject()) : "nothing";
                if (on.rfind(kPopups + popup + "/", 0) != 0)
                    faults += e.path + " cannot be pressed: a tap on its centre lands on " + on + "\n";
            }
        }
        return faults;
    }
    // The popup's height on the screen.
    static float HeightOf(const std::string& popup) {
        const app::WidgetLook look = app::LookAt(kPopups + popup);
        if (look.object == nullptr) return 0.0f;
        return ScreenRectOf(*look.object).value_or(engine::Rect{}).height;
    }
    // Opens a popup through its button on the main screen and waits until its own buttons take presses.
    void Open(const std::string& opener, const std::string& popup) {
        ASSERT_NO_FATAL_FAILURE(Press(kMain + opener));
        ASSERT_TRUE(Until(kPopups + popup + "/CloseButton", 3.0)) << popup << " opens";
        Run(2.5);
    }
    void Close(const std::string& popup) {
        ASSERT_NO_FATAL_FAILURE(Press(kPopups + popup + "/CloseButton"));
        Run(1.0);
        ASSERT_FALSE(Shown(kPopups + popup)) << popup << " closes";
    }
};

struct TallPopup {
    const char* opener;  // on the main screen
    const char* popup;
    const char* tab;  // a tab of the popup pressed and looked at too, or null
};

const std::vector<TallPopup> kTallPopups = {
    {"BottomPanel/StoreButton", "StorePopup", "PacksTab"},
    {"QuestSlot/Slot/Main/QuestSlotElement", "QuestListPopup", nullptr},
    {"BottomPanel/UpgradeButtons/UpgradeButton", "AllImprovementsPopup", "Tabs/Visual"},
    {"BottomPanel/LocationsButton", "LocationsPopup", nullptr},
    {"SettingsButton", "SettingsPopup", nullptr},
};

TEST_F(BannerPopupsFlow, TallPopupsReadAndWorkAboveTheBannerAndTakeTheWholeHeightWithoutIt) {
    ASSERT_TRUE(UntilBannerRoom()) << "the main screen brings the banner in";
    // An anchored adaptive banner across a 360 px wide phone.
    EXPECT_EQ(BannerRect().height, platform::AdaptiveBannerHeight(360));
    EXPECT_EQ(BannerRect().height, 56.0f);

    std::vector<float> withBanner;
    for (const TallPopup& p : kTallPopups) {
        SCOPED_TRACE(p.popup);
        ASSERT_NO_FATAL_FAILURE(Open(p.opener, p.popup));
        EXPECT_EQ(Faults(p.popup), "");
        withBanner.push_back(HeightOf(p.popup));
        if (p.tab != nullptr) {
            ASSERT_NO_FATAL_FAILURE(Press(kPopups + p.popup + "/" + p.tab));
            Run(1.0);
            EXPECT_EQ(Faults(p.popup), "") << "on " << p.tab;
        }
        ASSERT_NO_FATAL_FAILURE(Close(p.popup));
    }

    // The slot machine: its levers, the free spin's reward and its collect button, then the time to the next
    // free spin.
    ASSERT_TRUE(Until(kMain + "SlotMachineButton", 10.0));
    ASSERT_NO_FATAL_FAILURE(Open("SlotMachineButton", "SlotMachinePopup"));
    EXPECT_EQ(Faults("SlotMachinePopup"), "");
    ASSERT_NO_FATAL_FAILURE(Press(kPopups + "SlotMachinePopup/LeverSimple"));
    ASSERT_TRUE(Until(kPopups + "SlotMachinePopup/Reward/TakeButton", 15.0)) << "the spin pays";
    Run(1.0);
    EXPECT_EQ(Faults("SlotMachinePopup"), "") << "with the reward";
    ASSERT_NO_FATAL_FAILURE(Press(kPopups + "SlotMachinePopup/Reward/TakeButton"));
    Run(3.0);
    EXPECT_TRUE(Shown(kPopups + "SlotMachinePopup/Timer")) << "the time to the next free spin";
    EXPECT_EQ(Faults("SlotMachinePopup"), "") << "with the time to the next free spin";
    ASSERT_NO_FATAL_FAILURE(Close("SlotMachinePopup"));

    // The settings' remove-ads button buys the removal: the banner goes with the next check and the popups
    // stand on the whole height again.
    ASSERT_NO_FATAL_FAILURE(Open("SettingsButton", "SettingsPopup"));
    ASSERT_NO_FATAL_FAILURE(Press(kPopups + "SettingsPopup/Buttons/NoAdsButton"));
    ASSERT_TRUE(Until(kPopups + "NoAdsSuccessPopup/Buttons/OkButton", 5.0)) << "the removal is bought";
    Run(2.5);
    ASSERT_NO_FATAL_FAILURE(Press(kPopups + "NoAdsSuccessPopup/Buttons/OkButton"));
    ASSERT_TRUE(RunUntil([] { return !app::LookAt(kBanner).visible; }, 3.0)) << "the banner goes";
    Run(1.5);
    ASSERT_NE(UIHeightCorrectorForBanner::current, nullptr);
    EXPECT_EQ(UIHeightCorrectorForBanner::current->appliedBannerSize(), 0.0f);
    for (std::size_t i = 0; i < kTallPopups.size(); ++i) {
        const TallPopup& p = kTallPopups[i];
        SCOPED_TRACE(p.popup);
        ASSERT_NO_FATAL_FAILURE(Open(p.opener, p.popup));
        EXPECT_EQ(Faults(p.popup), "");
        EXPECT_GT(HeightOf(p.popup), withBanner[i]) << "the popup takes the room the banner left";
        ASSERT_NO_FATAL_FAILURE(Close(p.popup));
    }
}

// The older store (the remote "shop_mode" 0) holds the same rows in one list.
class OlderStoreBannerFlow : public BannerPopupsFlow {
  protected:
    void Configure() override { engine::Preferences::SetInt("shop_mode", 0); }
};

TEST_F(OlderStoreBannerFlow, TheOlderStoreReadsAndWorksAboveTheBanner) {
    ASSERT_TRUE(UntilBannerRoom()) << "the main screen brings the banner in";
    ASSERT_NO_FATAL_FAILURE(Open("BottomPanel/StoreButton", "OldStorePopup"));
    EXPECT_TRUE(Shown(kPopups + "OldStorePopup/Rows/NoAds")) << "the no-ads row, the lowest, is offered";
    EXPECT_EQ(Faults("OldStorePopup"), "");
    ASSERT_NO_FATAL_FAILURE(Close("OldStorePopup"));
}

}  // namespace
