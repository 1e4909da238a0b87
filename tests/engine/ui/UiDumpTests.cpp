/*
 * Checks the text listing of the visible UI from two sides: in process, against a small scene
 * whose rectangles and labels are known, and from outside, by running the built game and reading
 * what it prints. The first test compares the exact text and then the entries behind it. The
 * second looks at the exit status and the summary line, because the tree depends on the game's
 * first scene.
 */
#include "BuildPaths.h"
#include "engine/ui/UiDump.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiTestScene.h"

using namespace uitest;

namespace {

TEST(UiDump, ListsTheVisibleTreeWithRectsTextsSpritesAndState) {
    Canvas* canvas = MakeCanvas();
    RectTransform* panel = MakeImage("Panel", canvas->transform(), {0, 0}, {300, 200});
    panel->GetComponent<Image>()->sprite = "panel_bg";
    RectTransform* title = MakeRect("Title", panel, {0, 60}, {200, 40});
    // The listing drops the tags and escapes the line break, so an entry stays on one line.
    title->gameObject()->AddComponent<Text>()->SetText("Get <b>500</b>\nnow");
    RectTransform* ok = MakeImage("OkButton", panel, {0, -60}, {120, 40});
    ok->gameObject()->AddComponent<Button>()->interactable = false;
    // Two ways to be left out: an inactive object, and a group at alpha 0, which also hides the
    // image inside it.
    MakeRect("Gone", panel, {0, 0}, {1, 1})->gameObject()->SetActive(false);
    RectTransform* faded = MakeRect("Faded", canvas->transform(), {0, 0}, {1, 1});
    faded->gameObject()->AddComponent<CanvasGroup>()->alpha = 0;
    MakeImage("Inside", faded, {0, 0}, {1, 1});

    // Rectangles are in pixels from the lower left corner. The panel's 300 x 200 units become 600
    // x 400 pixels around (360, 640), so it starts at (60, 440). The title's centre is 60 units
    // higher, at y 760, and half its 80 pixels below that is 720.
    EXPECT_EQ(DumpUi(),
              "Canvas [0,0 720x1280]\n"
              "  Canvas/Panel [60,440 600x400] sprite=\"panel_bg\"\n"
              "    Canvas/Panel/Title [160,720 400x80] text=\"Get 500\\nnow\"\n"
              "    Canvas/Panel/OkButton [240,480 240x80] not-interactable\n");
    const auto entries = CollectVisibleUi();
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[3].path, "Canvas/Panel/OkButton");
    EXPECT_TRUE(entries[3].selectable);
    EXPECT_FALSE(entries[3].interactable);
}

TEST(UiDump, TheHeadlessGamePrintsItWhenAsked) {
    // mkdtemp writes the real name over the X's, so this must be a writable array.
    char pattern[] = "/tmp/tapcast-dump-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string command =
        std::string(TAPCAST_BINARY) + " --headless --dump-ui --data-dir " + pattern + " 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string out;
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
    // The output has been read to its end by now, so closing the pipe does not cut the game off
    // while it prints.
    const int status = pclose(pipe);
    std::filesystem::remove_all(pattern);
    EXPECT_EQ(status, 0);
    // One frame, the tree (whatever the first scene shows), then the summary line.
    EXPECT_NE(out.find("tapcast: 1 frames"), std::string::npos) << out;
}

}  // namespace
