// The console's window as a developer sees it, and the main-thread dispatcher.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Runtime.h"
#include "engine/Screen.h"
#include "engine/ui/ImmediatePanel.h"
#include "sdk/Scripts/ConsoleOnScreen.h"
#include "sdk/Scripts/CorvelMainThreadDispatcher.h"

namespace {

using engine::ui::ImmediatePanel;
using engine::ui::ImmediateWidgetKind;

// Reads the widgets of the last drawn frame in drawing order, so DrawFrame must run before the
// result reflects a change.
std::vector<std::string> Drawn(ImmediateWidgetKind kind) {
    std::vector<std::string> texts;
    for (const auto& w : ImmediatePanel::drawn())
        if (w.kind == kind) texts.push_back(w.text);
    return texts;
}

TEST(ConsoleWindow, ShowsTheLinesInTheirColoursFoldsRepeatsAndItsToolbarWorks) {
    // Set before the console is created, because its window is sized from the screen: 360 - 2 * 20
    // = 320.
    engine::Screen::SetResolution(360, 640);
    // The panel is static and shared by the tests, so what earlier ones left in it is dropped
    // first.
    ImmediatePanel::ResetForTests();
    auto* console = engine::GameObject::Create("Console")->AddComponent<Kestrova::ConsoleOnScreen>();
    EXPECT_EQ(console->windowRect.width, 320.0f) << "the screen less 20 pixels on each side";
    EXPECT_TRUE(console->restrictLogCount) << "capped by default";
    Kestrova::Log again;
    again.message = "again";
    for (int i = 0; i < 3; ++i) console->ProcessLogItem(again);
    Kestrova::Log bad;
    bad.message = "bad";
    bad.type = Kestrova::LogType::Error;
    console->ProcessLogItem(bad);

    ImmediatePanel::DrawFrame();
    ASSERT_EQ(Drawn(ImmediateWidgetKind::Window), std::vector<std::string>{"Console"});
    // While not collapsed, the folded entry is drawn once per repeat, giving three labels for its
    // count of 3.
    EXPECT_EQ(Drawn(ImmediateWidgetKind::Label),
              (std::vector<std::string>{"again", "again", "again", "bad"}));
    for (const auto& w : ImmediatePanel::drawn())
        if (w.kind == ImmediateWidgetKind::Label && w.text == "bad") {
            EXPECT_EQ(w.color.g, 0.0f) << "errors in red";
        }

    ASSERT_TRUE(ImmediatePanel::Press("Collapse"));
    // The first frame lets the toolbar handle the press, the second draws the outcome. After Clear
    // one frame is enough, as the stored logs are checked and not the drawing.
    ImmediatePanel::DrawFrame();
    ImmediatePanel::DrawFrame();
    EXPECT_TRUE(console->isCollapsed);
    EXPECT_EQ(Drawn(ImmediateWidgetKind::Label), (std::vector<std::string>{"again", "bad"}));
    // Collapsed, the repeat count stands in a box of its own instead of in the label's text.
    EXPECT_EQ(Drawn(ImmediateWidgetKind::Box).front(), "3");

    // The press switches errors off; Collapse is still on, so "again" remains as a single label.
    ASSERT_TRUE(ImmediatePanel::Press("Error"));
    ImmediatePanel::DrawFrame();
    ImmediatePanel::DrawFrame();
    EXPECT_EQ(Drawn(ImmediateWidgetKind::Label), std::vector<std::string>{"again"}) << "errors filtered out";

    ASSERT_TRUE(ImmediatePanel::Press("Clear"));
    ImmediatePanel::DrawFrame();
    EXPECT_TRUE(console->logs().empty());

    console->isVisible = false;
    ImmediatePanel::DrawFrame();
    EXPECT_TRUE(Drawn(ImmediateWidgetKind::Window).empty());
}

TEST(CorvelMainThreadDispatcher, WorkFromAnyThreadRunsOnTheMainThreadInOrder) {
    // Fetched on the main thread before the worker starts, so the dispatcher already exists when
    // work is queued from elsewhere.
    CorvelMainThreadDispatcher* dispatcher = CorvelMainThreadDispatcher::Instance();
    ASSERT_NE(dispatcher, nullptr);
    EXPECT_EQ(CorvelMainThreadDispatcher::Instance(), dispatcher);
    const std::thread::id main = std::this_thread::get_id();
    std::vector<int> order;
    // Atomic because a job run in the wrong place would write it from the worker thread.
    std::atomic<bool> offMain{false};
    std::thread worker([&] {
        for (int i = 0; i < 3; ++i)
            CorvelMainThreadDispatcher::Enqueue(std::function<void()>([&, i] {
                // Jobs run after the loop has ended, so i is captured by value. The other names
                // are references to locals that outlive the two frames below.
                if (std::this_thread::get_id() != main) offMain = true;
                order.push_back(i);
            }));
    });
    // After the join the three jobs are queued and no other thread touches order, so it can be
    // read here.
    worker.join();
    EXPECT_TRUE(order.empty()) << "nothing runs on the thread that asked";
    engine::Runtime::Step(1.0 / 60.0);
    engine::Runtime::Step(1.0 / 60.0);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
    EXPECT_FALSE(offMain);
}

}  // namespace
