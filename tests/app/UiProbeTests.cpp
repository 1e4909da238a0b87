#include "app/UiProbe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/ScriptParser.h"
#include "app/ScriptRunner.h"
#include "engine/GameObject.h"
#include "engine/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace {

using engine::GameObject;
using engine::Vector2;

GameObject* Box(const std::string& name, engine::Transform* parent, Vector2 min, Vector2 max) {
    GameObject* go = GameObject::Create<engine::ui::RectTransform>(name, parent);
    auto* rect = static_cast<engine::ui::RectTransform*>(go->transform());
    rect->SetAnchorMin(min);
    rect->SetAnchorMax(max);
    rect->SetOffsetMin({0, 0});
    rect->SetOffsetMax({0, 0});
    go->AddComponent<engine::ui::Image>();
    return go;
}

engine::ui::Button* ButtonOn(GameObject* go, int* clicks) {
    auto* b = go->AddComponent<engine::ui::Button>();
    b->onClick.AddListener([clicks] { ++*clicks; });
    return b;
}

bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// A screen of the cases a press meets: a free button, one under a cover, one switched off, one inactive, one
// faded out, and a label that takes no tap.
class UiProbeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        root = GameObject::Create<engine::ui::RectTransform>("Canvas");
        root->AddComponent<engine::ui::Canvas>();
        ButtonOn(Box("Back", root->transform(), {0, 0}, {1, 1}), &backClicks);
        ButtonOn(Box("Ok", root->transform(), {0, 0.8f}, {0.2f, 1}), &okClicks);
        Box("Cover", root->transform(), {0, 0.8f}, {0.3f, 1});
        ButtonOn(Box("Off", root->transform(), {0.8f, 0}, {1, 0.2f}), &okClicks)->interactable = false;
        GameObject* gone = Box("Gone", root->transform(), {0, 0}, {0.1f, 0.1f});
        ButtonOn(Box("Child", gone->transform(), {0, 0}, {1, 1}), &okClicks);
        gone->SetActive(false);
        GameObject* faded = Box("Faded", root->transform(), {0.4f, 0}, {0.6f, 0.1f});
        faded->AddComponent<engine::ui::CanvasGroup>()->alpha = 0.0f;
        ButtonOn(Box("Inner", faded->transform(), {0, 0}, {1, 1}), &okClicks);
        GameObject* label = GameObject::Create<engine::ui::RectTransform>("Label", root->transform());
        auto* text = label->AddComponent<engine::ui::Text>();
        text->SetText("Hello");
        text->raycastTarget = false;
        engine::Runtime::Step(1.0 / 60.0);
    }
    void TearDown() override {
        engine::Destroy(root);
        engine::Runtime::Step(1.0 / 60.0);
    }
    GameObject* root = nullptr;
    int backClicks = 0;
    int okClicks = 0;
};

TEST_F(UiProbeTest, APressNamesWhatStandsInItsWay) {
    EXPECT_TRUE(app::AimAt("Canvas/Back").point.has_value()) << app::AimAt("Canvas/Back").why;
    const struct {
        const char* path;
        const char* why;
    } cases[] = {
        {"Canvas/Ok", "covered by \"Canvas/Cover\""},
        {"Canvas/Off", "not interactable"},
        {"Canvas/Gone/Child", "hidden: \"Canvas/Gone\" is inactive"},
        {"Canvas/Faded/Inner", "hidden: \"Canvas/Faded\" is faded out"},
        {"Canvas/Label", "not interactable: nothing on it or above it takes a tap"},
        {"Canvas/Nope", "\"Canvas\" has no child \"Nope\"; its children are \"Back\", \"Ok\""},
        {"Nope/Button", "no object \"Nope\" at the top"},
    };
    for (const auto& c : cases) {
        const app::PressAim aim = app::AimAt(c.path);
        EXPECT_FALSE(aim.point.has_value()) << c.path;
        EXPECT_TRUE(Has(aim.why, c.why)) << c.path << ": " << aim.why;
    }
    EXPECT_EQ(app::PressablePaths(), std::vector<std::string>{"Canvas/Back"});
    const app::WidgetLook label = app::LookAt("Canvas/Label");
    EXPECT_TRUE(label.visible);
    EXPECT_EQ(label.text, "Hello");
    EXPECT_FALSE(label.interactable);
    EXPECT_FALSE(app::LookAt("Canvas/Gone/Child").visible);
}

TEST_F(UiProbeTest, AScriptedPressGoesThroughTheInputQueueAndAFailedOneStopsTheScript) {
    const app::ScriptParse parsed = app::ParseScript(
        "press Canvas/Back\nexpect Canvas/Back interactable=yes\n"
        "press Canvas/Ok\nwait 1\n");
    ASSERT_TRUE(parsed.ok());
    const app::Options options;
    app::ScriptRunner runner(parsed.script, options, {});
    int frames = 0;
    while (runner.BeforeFrame() && frames < 100) {
        engine::Runtime::Step(1.0 / 60.0);
        runner.AfterFrame();
        ++frames;
    }
    EXPECT_EQ(backClicks, 1);
    EXPECT_EQ(okClicks, 0);
    EXPECT_EQ(frames, 2)
        << "a press is a touch down in one frame and up in the next; the failed press stops it";
    EXPECT_TRUE(runner.finished());
    EXPECT_EQ(runner.exitCode(), app::kScriptFailed);
}

// The monkey's kept widgets follow every change a screen goes through, with and without the tree changing,
// and list what the walk by paths lists, in its order (a sibling of the same name shadows the later one).
TEST_F(UiProbeTest, KeptWidgetsFollowTheScreenAsThePathWalkDoes) {
    const auto leaves = [](const GameObject& go) { return go.name() == "Leave"; };
    app::PressableWidgets widgets(leaves);
    const auto kept = [&widgets] {
        std::vector<std::string> paths;
        for (const app::PressableWidgets::Reachable& r : widgets.Now()) {
            paths.push_back(app::PathOf(*r.object));
            // The monkey presses the centre found here: a press of the path aims at the same point.
            const app::PressAim aim = app::AimAt(paths.back());
            EXPECT_TRUE(r.foundByItsPath) << paths.back();
            EXPECT_TRUE(aim.point && *aim.point == r.centre) << paths.back() << ": " << aim.why;
        }
        return paths;
    };
    const auto walked = [] {
        std::vector<std::string> paths = app::PressablePaths();
        std::erase(paths, "Canvas/Leave");
        return paths;
    };
    GameObject* ok = root->transform()->Find("Ok")->gameObject();
    GameObject* cover = root->transform()->Find("Cover")->gameObject();
    GameObject* faded = root->transform()->Find("Faded")->gameObject();
    const engine::Vector3 okAt = ok->transform()->localPosition();
    GameObject* leave = nullptr;
    GameObject* twin = nullptr;
    const struct {
        const char* change;
        std::function<void()> make;
        std::vector<std::string> expected;
    } steps[] = {
        {"as built", [] {}, {"Canvas/Back"}},
        {"the cover goes", [&] { cover->SetActive(false); }, {"Canvas/Back", "Canvas/Ok"}},
        {"the fade lifts",
         [&] { faded->GetComponent<engine::ui::CanvasGroup>()->alpha = 1.0f; },
         {"Canvas/Back", "Canvas/Ok", "Canvas/Faded/Inner"}},
        {"Ok is switched off",
         [&] { ok->GetComponent<engine::ui::Button>()->interactable = false; },
         {"Canvas/Back", "Canvas/Faded/Inner"}},
        {"Ok shrinks away",
         [&] {
             ok->GetComponent<engine::ui::Button>()->interactable = true;
             ok->transform()->SetLocalScale({0, 0, 1});
         },
         {"Canvas/Back", "Canvas/Faded/Inner"}},
        {"Ok slides off the screen",
         [&] {
             ok->transform()->SetLocalScale({1, 1, 1});
             ok->transform()->SetLocalPosition({-2000, 0, 0});
         },
         {"Canvas/Back", "Canvas/Faded/Inner"}},
        {"a leave button and a second Back come",
         [&] {
             ok->transform()->SetLocalPosition(okAt);
             leave = Box("Leave", root->transform(), {0.7f, 0.3f}, {0.8f, 0.4f});
             ButtonOn(leave, &okClicks);
             twin = Box("Back", root->transform(), {0.7f, 0.7f}, {0.8f, 0.8f});
             ButtonOn(twin, &okClicks);
         },
         {"Canvas/Back", "Canvas/Ok", "Canvas/Faded/Inner", "Canvas/Back"}},
        {"they go again",
         [&] {
             engine::DestroyImmediate(leave);
             engine::DestroyImmediate(twin);
         },
         {"Canvas/Back", "Canvas/Ok", "Canvas/Faded/Inner"}},
        {"two panels of one name and a name with a slash come",
         [&] {
             GameObject* first = Box("Panel", root->transform(), {0.3f, 0.5f}, {0.4f, 0.6f});
             ButtonOn(Box("X", first->transform(), {0, 0}, {1, 1}), &okClicks);
             GameObject* second = Box("Panel", root->transform(), {0.6f, 0.55f}, {0.7f, 0.65f});
             ButtonOn(Box("X", second->transform(), {0, 0}, {1, 1}), &okClicks);
             ButtonOn(Box("A/B", root->transform(), {0.1f, 0.5f}, {0.2f, 0.6f}), &okClicks);
         },
         // The second panel's X is named by the path of the first's, and a slashed name by no path.
         {"Canvas/Back", "Canvas/Ok", "Canvas/Faded/Inner", "Canvas/Panel/X", "Canvas/Panel/X"}},
    };
    for (const auto& step : steps) {
        step.make();
        EXPECT_EQ(kept(), walked()) << step.change;
        EXPECT_EQ(kept(), step.expected) << step.change;
    }
    // A tap on a leave button is known whether the button takes it or not, and not once it is faded out.
    GameObject* exit = Box("Leave", root->transform(), {0.7f, 0.3f}, {0.8f, 0.4f});
    auto* group = exit->AddComponent<engine::ui::CanvasGroup>();
    const auto centreOf = [](const GameObject* go) {
        return engine::ui::EventSystem::ScreenRect(*static_cast<engine::ui::RectTransform*>(go->transform()))
            .center();
    };
    EXPECT_TRUE(widgets.OnApart(centreOf(exit)));
    EXPECT_FALSE(widgets.OnApart(centreOf(ok)));
    group->alpha = 0.0f;
    EXPECT_FALSE(widgets.OnApart(centreOf(exit)));
    // One on a dialog is known while the dialog shows: not while it is faded out or switched off.
    GameObject* dialog = Box("Dialog", root->transform(), {0.1f, 0.1f}, {0.5f, 0.5f});
    GameObject* inner = Box("Leave", dialog->transform(), {0.2f, 0.2f}, {0.8f, 0.8f});
    auto* dialogGroup = dialog->AddComponent<engine::ui::CanvasGroup>();
    EXPECT_TRUE(widgets.OnApart(centreOf(inner)));
    dialogGroup->alpha = 0.0f;
    EXPECT_FALSE(widgets.OnApart(centreOf(inner))) << "faded with its dialog";
    dialogGroup->alpha = 1.0f;
    dialog->SetActive(false);
    EXPECT_FALSE(widgets.OnApart(centreOf(inner))) << "switched off with its dialog";
}

}  // namespace

namespace {

// A fade on an object above a canvas hides the canvas's widgets from the monkey as from a scripted press.
TEST(UiProbeAboveCanvas, AFadeAboveTheCanvasHidesItsWidgets) {
    GameObject* holder = GameObject::Create<engine::ui::RectTransform>("Holder");
    auto* group = holder->AddComponent<engine::ui::CanvasGroup>();
    GameObject* canvas = GameObject::Create<engine::ui::RectTransform>("Canvas", holder->transform());
    canvas->AddComponent<engine::ui::Canvas>();
    int clicks = 0;
    ButtonOn(Box("Go", canvas->transform(), {0.4f, 0.4f}, {0.6f, 0.6f}), &clicks);
    engine::Runtime::Step(1.0 / 60.0);
    app::PressableWidgets widgets([](const GameObject&) { return false; });
    const auto kept = [&widgets] {
        std::vector<std::string> paths;
        for (const app::PressableWidgets::Reachable& r : widgets.Now())
            paths.push_back(app::PathOf(*r.object));
        return paths;
    };
    const std::vector<std::string> shown{"Holder/Canvas/Go"};
    EXPECT_EQ(kept(), shown);
    EXPECT_EQ(app::PressablePaths(), shown);
    group->alpha = 0.0f;
    EXPECT_EQ(kept(), std::vector<std::string>{});
    EXPECT_EQ(app::PressablePaths(), std::vector<std::string>{});
    group->alpha = 1.0f;
    EXPECT_EQ(kept(), shown);
    engine::Destroy(holder);
    engine::Runtime::Step(1.0 / 60.0);
}

}  // namespace

namespace {

// The aim and the listing pick the handler a tap reaches: the first one switched on, on the object or
// above it, whatever component it is.
TEST(UiProbeHandlers, AnAimGoesToTheFirstHandlerSwitchedOn) {
    GameObject* canvas = GameObject::Create<engine::ui::RectTransform>("Canvas");
    canvas->AddComponent<engine::ui::Canvas>();
    int buttonClicks = 0;
    int triggerClicks = 0;
    // A widget switched off, with a trigger after it that still takes the tap.
    GameObject* both = Box("Both", canvas->transform(), {0.1f, 0.1f}, {0.3f, 0.3f});
    engine::ui::Button* off = ButtonOn(both, &buttonClicks);
    off->SetEnabled(false);
    both->AddComponent<engine::ui::EventTrigger>()->AddListener(
        engine::ui::EventTriggerType::PointerClick,
        [&triggerClicks](engine::ui::PointerEventData&) { ++triggerClicks; });
    // A picture on a button: its taps reach the button above it.
    GameObject* go = Box("Go", canvas->transform(), {0.6f, 0.6f}, {0.9f, 0.9f});
    ButtonOn(go, &buttonClicks);
    Box("Picture", go->transform(), {0.0f, 0.0f}, {1.0f, 1.0f});
    // A slider, which takes no click, before a button switched off that takes its clicks.
    GameObject* slid = Box("Slid", canvas->transform(), {0.6f, 0.1f}, {0.9f, 0.3f});
    slid->AddComponent<engine::ui::Slider>();
    engine::ui::Button* behind = ButtonOn(slid, &buttonClicks);
    behind->interactable = false;
    engine::Runtime::Step(1.0 / 60.0);

    const app::PressAim both_aim = app::AimAt("Canvas/Both");
    ASSERT_TRUE(both_aim.point.has_value()) << both_aim.why;
    engine::ui::EventSystem::current()->Tap(*both_aim.point);
    EXPECT_EQ(triggerClicks, 1);
    const app::PressAim go_aim = app::AimAt("Canvas/Go");
    ASSERT_TRUE(go_aim.point.has_value()) << go_aim.why;
    engine::ui::EventSystem::current()->Tap(*go_aim.point);
    EXPECT_EQ(buttonClicks, 1);

    // The listing offers only widgets switched on, through the picture that covers the button.
    app::PressableWidgets widgets([](const GameObject&) { return false; });
    std::vector<std::string> listed;
    for (const app::PressableWidgets::Reachable& r : widgets.Now()) listed.push_back(app::PathOf(*r.object));
    EXPECT_EQ(listed, std::vector<std::string>{"Canvas/Go"});
    EXPECT_EQ(app::PressablePaths(), listed);
    // Switched on again, the widget is the first handler and takes the tap itself; the slider's button takes
    // its taps once it is switched on too.
    off->SetEnabled(true);
    behind->interactable = true;
    engine::ui::EventSystem::current()->Tap(*both_aim.point);
    EXPECT_EQ(buttonClicks, 2);
    EXPECT_EQ(triggerClicks, 1);
    listed.clear();
    for (const app::PressableWidgets::Reachable& r : widgets.Now()) listed.push_back(app::PathOf(*r.object));
    EXPECT_EQ(listed, (std::vector<std::string>{"Canvas/Both", "Canvas/Go", "Canvas/Slid"}));
    EXPECT_EQ(app::PressablePaths(), listed);
    engine::Destroy(canvas);
    engine::Runtime::Step(1.0 / 60.0);
}

}  // namespace

namespace {

// The kept listing over several canvases, one hanging under a holder: a change on one canvas leaves the rows
// of the others right, and a change the tree does not count (a pose, a fade, a flag, above a canvas too) is
// seen. At every step the kept listing is what the walk by paths finds, and each centre is where a press of
// its path aims.
TEST(UiProbeCanvases, AChangeOnOneCanvasLeavesTheOthersRightAndEveryChangeIsSeen) {
    int clicks = 0;
    const auto canvasOf = [](const std::string& name, engine::Transform* parent, int order) {
        GameObject* go = GameObject::Create<engine::ui::RectTransform>(name, parent);
        go->AddComponent<engine::ui::Canvas>()->sortingOrder = order;
        return go;
    };
    // The main screen, a panel in front of it whose canvas hangs under a holder, and a bar in front of both.
    GameObject* main = canvasOf("Main", nullptr, 0);
    GameObject* play = Box("Play", main->transform(), {0.1f, 0.1f}, {0.3f, 0.2f});
    ButtonOn(play, &clicks);
    GameObject* shop = Box("Shop", main->transform(), {0.6f, 0.1f}, {0.9f, 0.2f});
    ButtonOn(shop, &clicks);
    GameObject* label = Box("Label", main->transform(), {0.1f, 0.3f}, {0.3f, 0.4f});
    GameObject* holder = GameObject::Create<engine::ui::RectTransform>("Holder");
    GameObject* panel = canvasOf("Panel", holder->transform(), 1);
    auto* panelGroup = panel->AddComponent<engine::ui::CanvasGroup>();
    GameObject* frame = Box("Frame", panel->transform(), {0.2f, 0.5f}, {0.8f, 0.9f});
    GameObject* take = Box("Take", frame->transform(), {0.1f, 0.1f}, {0.5f, 0.3f});
    ButtonOn(take, &clicks);
    GameObject* close = Box("Close", frame->transform(), {0.8f, 0.8f}, {1.0f, 1.0f});
    ButtonOn(close, &clicks);
    GameObject* bar = canvasOf("Bar", nullptr, 2);
    GameObject* menu = Box("Menu", bar->transform(), {0.0f, 0.9f}, {0.2f, 1.0f});
    ButtonOn(menu, &clicks);
    engine::Runtime::Step(1.0 / 60.0);

    app::PressableWidgets widgets([](const GameObject&) { return false; });
    const auto kept = [&widgets] {
        std::vector<std::string> paths;
        for (const app::PressableWidgets::Reachable& r : widgets.Now()) {
            paths.push_back(app::PathOf(*r.object));
            const app::PressAim aim = app::AimAt(paths.back());
            EXPECT_TRUE(aim.point && *aim.point == r.centre) << paths.back() << ": " << aim.why;
        }
        return paths;
    };
    const std::string p = "Main/Play", s = "Main/Shop", t = "Holder/Panel/Frame/Take",
                      c = "Holder/Panel/Frame/Close", m = "Bar/Menu";
    const std::vector<std::string> all{p, s, t, c, m};
    auto* closeButton = close->GetComponent<engine::ui::Button>();
    auto* barCanvas = bar->GetComponent<engine::ui::Canvas>();
    GameObject* twin = nullptr;
    const struct {
        const char* change;
        std::function<void()> make;
        std::vector<std::string> expected;
    } steps[] = {
        {"as built", [] {}, all},
        {"a label on the main screen goes", [&] { label->SetActive(false); }, all},
        {"a button on the main screen goes", [&] { shop->SetActive(false); }, {p, t, c, m}},
        {"it comes back", [&] { shop->SetActive(true); }, all},
        {"the panel's frame slides over Play",
         [&] {
             frame->transform()->SetLocalPosition({-40, -230, 0});
         },
         {s, t, c, m}},
        {"the frame slides off the screen",
         [&] {
             frame->transform()->SetLocalPosition({-5000, 0, 0});
         },
         {p, s, m}},
        {"it slides back",
         [&] {
             frame->transform()->SetLocalPosition({0, 0, 0});
         },
         all},
        {"the holder above the panel's canvas shrinks to nothing",
         [&] {
             holder->transform()->SetLocalScale({0, 0, 1});
         },
         {p, s, m}},
        {"it grows back",
         [&] {
             holder->transform()->SetLocalScale({1, 1, 1});
         },
         all},
        // The widgets of the panel share the climb through the frame, the canvas and the holder.
        {"the holder turns a little and stretches",
         [&] {
             holder->transform()->SetLocalEulerAngles({0, 0, 12});
             holder->transform()->SetLocalScale({1.1f, 0.9f, 1});
         },
         all},
        {"the frame grows within it",
         [&] {
             frame->transform()->SetLocalScale({1.25f, 1.25f, 1});
         },
         all},
        {"both stand as they were",
         [&] {
             frame->transform()->SetLocalScale({1, 1, 1});
             holder->transform()->SetLocalEulerAngles({0, 0, 0});
             holder->transform()->SetLocalScale({1, 1, 1});
         },
         all},
        {"the panel fades out", [&] { panelGroup->alpha = 0.0f; }, {p, s, m}},
        {"it fades in over Play and lets taps through",
         [&] {
             panelGroup->alpha = 1.0f;
             panelGroup->blocksRaycasts = false;
             frame->transform()->SetLocalPosition({-40, -230, 0});
         },
         {p, s, m}},
        {"it takes taps again, and Close is switched off",
         [&] {
             panelGroup->blocksRaycasts = true;
             frame->transform()->SetLocalPosition({0, 0, 0});
             closeButton->interactable = false;
         },
         {p, s, t, m}},
        {"the holder goes, taking its canvas",
         [&] {
             closeButton->interactable = true;
             holder->SetActive(false);
         },
         {p, s, m}},
        {"it comes back", [&] { holder->SetActive(true); }, all},
        {"the bar's canvas is switched off", [&] { barCanvas->SetEnabled(false); }, {p, s, t, c}},
        {"and on", [&] { barCanvas->SetEnabled(true); }, all},
        {"the bar goes as a whole", [&] { bar->SetActive(false); }, {p, s, t, c}},
        {"a second Main comes while the first is away, and the first comes back",
         [&] {
             bar->SetActive(true);
             main->SetActive(false);
             twin = canvasOf("Main", nullptr, 0);
             ButtonOn(Box("Quit", twin->transform(), {0.0f, 0.0f}, {0.1f, 0.05f}), &clicks);
             main->SetActive(true);
         },
         // The first Main is found by its name, so the second's button has no path of its own.
         all},
        {"the first Main goes: the second's button is found by its path",
         [&] { main->SetActive(false); },
         {"Main/Quit", t, c, m}},
        {"Play moves onto the bar",
         [&] {
             main->SetActive(true);
             engine::DestroyImmediate(twin);
             play->transform()->SetParent(bar->transform(), false);
         },
         {s, t, c, m, "Bar/Play"}},
    };
    for (const auto& step : steps) {
        step.make();
        EXPECT_EQ(kept(), app::PressablePaths()) << step.change;
        EXPECT_EQ(kept(), step.expected) << step.change;
    }
    for (GameObject* go : {main, holder, bar}) engine::Destroy(go);
    engine::Runtime::Step(1.0 / 60.0);
}

}  // namespace

namespace {

// Between two listings the screen changes as a player meets it: a group stops taps (a group inside it that
// ignores its parents keeps its own say, until it is switched off), a row is moved by its list's layout, a
// button is switched off, a popup opens over everything, fades out and stops blocking taps. Each change is
// seen by the next listing, which lists what the walk by paths lists, every centre where a press of its path
// aims.
TEST(UiProbeListing, EachChangeBetweenTwoListingsIsSeenByTheNext) {
    int clicks = 0;
    GameObject* screen = GameObject::Create<engine::ui::RectTransform>("Screen");
    screen->AddComponent<engine::ui::Canvas>();
    // Three rows stacked by their list's layout from its top.
    GameObject* list = Box("List", screen->transform(), {0.1f, 0.3f}, {0.5f, 0.9f});
    auto* layout = list->AddComponent<engine::ui::VerticalLayoutGroup>();
    layout->spacing = 10;
    layout->childForceExpandWidth = layout->childForceExpandHeight = false;
    std::vector<GameObject*> rows;
    for (const char* name : {"Row0", "Row1", "Row2"}) {
        GameObject* row = GameObject::Create<engine::ui::RectTransform>(name, list->transform());
        static_cast<engine::ui::RectTransform*>(row->transform())->SetSizeDelta({100, 40});
        row->AddComponent<engine::ui::Image>();
        ButtonOn(row, &clicks);
        rows.push_back(row);
    }
    // A panel whose group can stop taps, with a button of its own and one under a group of its own.
    GameObject* panel = Box("Panel", screen->transform(), {0.6f, 0.1f}, {0.9f, 0.5f});
    auto* panelGroup = panel->AddComponent<engine::ui::CanvasGroup>();
    ButtonOn(Box("Take", panel->transform(), {0, 0}, {1, 0.4f}), &clicks);
    GameObject* inner = Box("Inner", panel->transform(), {0, 0.6f}, {1, 1});
    auto* innerGroup = inner->AddComponent<engine::ui::CanvasGroup>();
    innerGroup->ignoreParentGroups = true;
    ButtonOn(Box("Keep", inner->transform(), {0, 0}, {1, 1}), &clicks);
    // A popup over the whole screen, closed.
    GameObject* popup = Box("Popup", screen->transform(), {0, 0}, {1, 1});
    auto* popupGroup = popup->AddComponent<engine::ui::CanvasGroup>();
    ButtonOn(Box("Close", popup->transform(), {0.8f, 0.9f}, {1, 1}), &clicks);
    popup->SetActive(false);
    // A bar on a canvas of its own, in front, with one button in a corner nothing else covers: a change in
    // one tree is seen while the other's list stands.
    GameObject* bar = GameObject::Create<engine::ui::RectTransform>("Bar");
    bar->AddComponent<engine::ui::Canvas>()->sortingOrder = 1;
    GameObject* menu = Box("Menu", bar->transform(), {0, 0}, {0.1f, 0.05f});
    engine::ui::Button* menuButton = ButtonOn(menu, &clicks);
    engine::ui::CanvasGroup* menuGroup = nullptr;
    engine::Runtime::Step(1.0 / 60.0);

    app::PressableWidgets widgets([](const GameObject&) { return false; });
    std::vector<engine::Vector2> centres;  // of the last listing, in its order
    const auto kept = [&widgets, &centres] {
        std::vector<std::string> paths;
        centres.clear();
        for (const app::PressableWidgets::Reachable& r : widgets.Now()) {
            paths.push_back(app::PathOf(*r.object));
            centres.push_back(r.centre);
            const app::PressAim aim = app::AimAt(paths.back());
            EXPECT_TRUE(aim.point && *aim.point == r.centre) << paths.back() << ": " << aim.why;
            EXPECT_EQ(r.hit, engine::ui::EventSystem::Raycast(r.centre)) << paths.back();
        }
        return paths;
    };
    const std::string r0 = "Screen/List/Row0", r1 = "Screen/List/Row1", r2 = "Screen/List/Row2",
                      take = "Screen/Panel/Take", keep = "Screen/Panel/Inner/Keep",
                      close = "Screen/Popup/Close", r3 = "Screen/List/Row3", bm = "Bar/Menu";
    const std::vector<std::string> all{r0, r1, r2, take, keep, bm};
    auto* row0 = static_cast<engine::ui::RectTransform*>(rows[0]->transform());
    auto* row1Button = rows[1]->GetComponent<engine::ui::Button>();
    const struct {
        const char* change;
        std::function<void()> make;
        std::vector<std::string> expected;
    } steps[] = {
        {"as built", [] {}, all},
        {"the panel's group stops taps; the inner group has its own say",
         [&] { panelGroup->interactable = false; },
         {r0, r1, r2, keep, bm}},
        {"the inner group is switched off, so the panel's say reaches Keep",
         [&] { innerGroup->SetEnabled(false); },
         {r0, r1, r2, bm}},
        {"the panel takes taps again", [&] { panelGroup->interactable = true; }, all},
        {"the first row grows and its list moves the others down",
         [&] {
             row0->SetSizeDelta({100, 120});
         },
         all},
        {"the second row is switched off",
         [&] { row1Button->interactable = false; },
         {r0, r2, take, keep, bm}},
        {"a popup opens over everything but the bar",
         [&] {
             row1Button->interactable = true;
             popup->SetActive(true);
         },
         {close, bm}},
        // Faded out, it still blocks taps: nothing under it can be pressed.
        {"the popup fades out", [&] { popupGroup->alpha = 0.0f; }, {bm}},
        {"it stops blocking taps", [&] { popupGroup->blocksRaycasts = false; }, all},
        {"a row is added to the list",
         [&] {
             GameObject* row = GameObject::Create<engine::ui::RectTransform>("Row3", list->transform());
             static_cast<engine::ui::RectTransform*>(row->transform())->SetSizeDelta({100, 40});
             row->AddComponent<engine::ui::Image>();
             ButtonOn(row, &clicks);
         },
         {r0, r1, r2, r3, take, keep, bm}},
        {"the bar's button is switched off",
         [&] { menuButton->SetEnabled(false); },
         {r0, r1, r2, r3, take, keep}},
        {"it is on again under a group of its own, faded out",
         [&] {
             menuButton->SetEnabled(true);
             menuGroup = menu->AddComponent<engine::ui::CanvasGroup>();
             menuGroup->alpha = 0.0f;
         },
         {r0, r1, r2, r3, take, keep}},
        {"the second row goes", [&] { engine::DestroyImmediate(rows[1]); }, {r0, r2, r3, take, keep}},
        {"the bar fades in and the first row is put away",
         [&] {
             menuGroup->alpha = 1.0f;
             rows[0]->SetActive(false);
         },
         {r2, r3, take, keep, bm}},
        {"the group on the bar's button is switched off and the panel goes away",
         [&] {
             menuGroup->alpha = 0.0f;
             menuGroup->SetEnabled(false);
             panel->SetActive(false);
         },
         {r2, r3, bm}},
    };
    const std::size_t beforeGrowth = 3, growth = 4;
    engine::Vector2 secondRowAt{};
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        steps[i].make();
        // Listed first, before anything else brings the layouts up to date.
        const std::vector<std::string> listed = kept();
        EXPECT_EQ(listed, app::PressablePaths()) << steps[i].change;
        EXPECT_EQ(listed, steps[i].expected) << steps[i].change;
        if (i == beforeGrowth) secondRowAt = centres.at(1);
        // The layout moved the second row by the first row's growth of 80.
        if (i == growth) {
            EXPECT_GT(std::abs(centres.at(1).y - secondRowAt.y), 40.0f) << "listed where it was";
        }
    }
    engine::Destroy(screen);
    engine::Destroy(bar);
    engine::Runtime::Step(1.0 / 60.0);
}

}  // namespace
