/*
 * Checks that a toggle's state, its check mark image and its change callback move together,
 * whether the change comes from a tap or from code.
 */
#include "engine/ui/Selectable.h"

#include <gtest/gtest.h>

#include "engine/ui/EventSystem.h"
#include "tests/engine/ui/UiTestScene.h"

using namespace uitest;

namespace {

TEST(Toggle, ATapFlipsItShowsTheCheckMarkAndReportsTheChange) {
    Canvas* canvas = MakeCanvas();
    RectTransform* rt = MakeImage("Sound", canvas->transform(), {0, 0}, {60, 30});
    RectTransform* check = MakeImage("Check", rt, {0, 0}, {20, 20});
    auto* toggle = rt->gameObject()->AddComponent<Toggle>();
    toggle->graphic = check->GetComponent<Image>();
    toggle->SetIsOnWithoutNotify(false);
    std::vector<bool> seen;
    toggle->onValueChanged.AddListener([&seen](bool on) { seen.push_back(on); });

    // Both images sit at the canvas centre, which is pixel (360, 640) on the 720 x 1280 screen.
    EventSystem::current()->Tap({360, 640});
    EXPECT_TRUE(toggle->isOn);
    EXPECT_TRUE(check->GetComponent<Image>()->enabled());
    toggle->SetIsOn(true);  // no change, no report
    toggle->interactable = false;
    EventSystem::current()->Tap({360, 640});
    EXPECT_TRUE(toggle->isOn);
    // Being not interactable stops the tap but not a change from code, which is still reported and
    // gives the final false in seen.
    toggle->SetIsOn(false);
    EXPECT_FALSE(check->GetComponent<Image>()->enabled());
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
}

}  // namespace
