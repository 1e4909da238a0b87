// The window keeps its draw list from frame to frame and makes again only what changed. Whatever changes, the
// kept list must be the one a fresh walk gives, command for command, and drawing only its changes over the
// kept picture must give the pixels of a whole redraw of the fresh one.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "../InProcessGame.h"
#include "PixelTarget.h"
#include "app/desktop/DrawList.h"
#include "app/desktop/SdlRenderer.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Renderer.h"
#include "engine/Runtime.h"
#include "engine/SceneManager.h"
#include "engine/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Shadow.h"
#include "engine/ui/Text.h"
#include "ui/widgets/RoundedRect.h"

namespace {

using app::desktop::BuildDrawList;
using app::desktop::CommandFingerprint;
using app::desktop::DrawList;
using app::desktop::DrawListBuilder;
using desktoptest::Rect;
using engine::GameObject;
using engine::ui::RectTransform;

// The kept list against a fresh one, and the changes drawn over the kept picture against a whole redraw:
// empty when they agree, else the first difference.
struct Comparison {
    // When false, the comparison stops after the lists and draws nothing.
    bool pixels = true;
    // Carries the kept list from one call to the next, so a test has to use the same Comparison
    // for its whole run; a new one would start with nothing kept.
    DrawListBuilder builder;
    // Both are as large as the biggest resolution that the list of changes below sets. The first
    // accumulates changes over its old picture, the second is redrawn whole.
    desktoptest::PixelTarget changes{405, 720}, whole{405, 720};

    // Compares from the cheapest to the dearest: number of commands, each command, the list's
    // fingerprint, then pixels. It returns at the first difference, and a difference in the lists
    // returns before any drawing, so the accumulated picture misses that frame.
    std::string Differences() {
        // Each call is one frame for the builder: it brings the kept list up to date and sets what
        // made() reports. The fresh list is built separately and shares nothing with the builder.
        const DrawList& kept = builder.Build();
        const DrawList fresh = BuildDrawList();
        if (kept.commands.size() != fresh.commands.size())
            return std::to_string(kept.commands.size()) + " commands kept, " +
                   std::to_string(fresh.commands.size()) + " in a fresh list";
        for (std::size_t i = 0; i < kept.commands.size(); ++i) {
            const auto& k = kept.commands[i];
            // Computed again from the command's present contents, this finds a command that was
            // altered while its stored fingerprint stayed old. Comparing stored values alone could
            // blame the wrong thing.
            if (k.fingerprint != CommandFingerprint(k))
                return "command " + std::to_string(i) + " carries the fingerprint of what it was";
            // The source is checked next to the fingerprint, so a command that looks right but is
            // credited to another object still counts as different.
            if (k.fingerprint != fresh.commands[i].fingerprint || k.source != fresh.commands[i].source)
                return "command " + std::to_string(i) + " differs from the fresh one";
        }
        if (kept.fingerprint != fresh.fingerprint) return "the lists' fingerprints differ";
        if (!pixels) return {};
        // Taken from the screen at each call, because one of the changes resizes it.
        const SDL_Rect viewport{0, 0, engine::Screen::width(), engine::Screen::height()};
        // Drawn over what earlier calls left in the target, so an area wrongly held to be
        // unchanged keeps its old pixels and shows up against the whole redraw.
        changes.renderer->DrawChanges(kept, viewport);
        whole.renderer->Draw(fresh, viewport);
        if (changes.Pixels() != whole.Pixels()) return "the pixels differ from a whole redraw";
        return {};
    }
};

class KeptDrawList : public ::testing::Test {
  protected:
    void SetUp() override { engine::Screen::SetResolution(360, 640); }
    void TearDown() override {
        desktoptest::DestroyAllRoots();
        // One case ends at 405 x 720, and the resolution outlives the fixture.
        engine::Screen::SetResolution(360, 640);
    }
    // Valid only for objects created with a RectTransform, as those from Rect are used here; the
    // cast checks nothing.
    static RectTransform* Of(GameObject* go) { return static_cast<RectTransform*>(go->transform()); }
    // The position is relative to the parent; with a null parent the shape is a root and the
    // position is the world's. The fixed turn keeps it from facing the camera squarely.
    static GameObject* Shape(const char* mesh, engine::Transform* parent, engine::Vector3 at,
                             engine::Color color) {
        GameObject* go = GameObject::Create(mesh, parent);
        go->transform()->SetLocalPosition(at);
        go->transform()->SetLocalEulerAngles({10, 25, 0});
        auto* r = go->AddComponent<engine::Renderer>();
        r->mesh = mesh;
        r->material().color = color;
        return go;
    }
};

}  // namespace

// A room with a figure under a parent, a canvas under a faded holder with a rounded panel, a shadowed
// counter, a faded group, a mask, a bar and a row of items; then one change after another, each compared.
TEST_F(KeptDrawList, EveryKindOfChangeIsMadeAgainAndNothingElse) {
    GameObject* camera = GameObject::Create("Camera");
    camera->AddComponent<engine::Camera>()->fieldOfView = 52.0f;
    GameObject* wall = Shape("Cube", nullptr, {0, 0, 9}, {0.3f, 0.25f, 0.5f, 1});
    wall->transform()->SetLocalScale({8, 8, 0.5f});
    // Has no renderer itself, so moving it later changes the picture only through its two
    // children, whose own local values stay the same.
    GameObject* body = GameObject::Create("Body");
    body->transform()->SetPosition({-1, -0.5f, 5});
    GameObject* head = Shape("Sphere", body->transform(), {0, 1, 0}, {0.9f, 0.7f, 0.5f, 1});
    Shape("Cylinder", body->transform(), {0, 0, 0}, {0.2f, 0.4f, 0.8f, 1});
    GameObject* marker = GameObject::Create("Marker");
    marker->transform()->SetPosition({2, 1, 6});
    // No mesh is named here, unlike for the shapes above, so this covers a renderer without one; a
    // later change gives it a texture.
    marker->AddComponent<engine::Renderer>()->material().color = {1, 0.8f, 0.2f, 1};

    // A plain object above the canvas, there so that a fade and a move can reach the canvas from
    // outside it.
    GameObject* holder = GameObject::Create("Holder");
    auto* outer = holder->AddComponent<engine::ui::CanvasGroup>();
    GameObject* canvas = GameObject::Create<RectTransform>("Canvas", holder->transform());
    canvas->AddComponent<engine::ui::Canvas>()->Refresh();
    GameObject* panelObject = Rect("Panel", canvas, {0, 150}, {300, 90});
    auto* panel = panelObject->AddComponent<Default::RoundedRect>();
    panel->color = {0.23f, 0.18f, 0.37f, 0.9f};
    auto* counter = Rect("Counter", panelObject, {0, 10}, {260, 40})->AddComponent<engine::ui::Text>();
    counter->text = "1000 coins";
    counter->fontSize = 22;
    auto* shadow = counter->gameObject()->AddComponent<engine::ui::Shadow>();
    GameObject* group = Rect("Group", canvas, {0, 40}, {300, 60});
    auto* fade = group->AddComponent<engine::ui::CanvasGroup>();
    fade->alpha = 0.8f;
    auto* badge = Rect("Badge", group, {-100, 0}, {50, 50})->AddComponent<engine::ui::Image>();
    badge->sprite = "avatar_1";
    auto* label = Rect("Label", group, {40, 0}, {180, 40})->AddComponent<engine::ui::Text>();
    label->text = "<b>Level</b> 3";
    GameObject* frame = Rect("Frame", canvas, {0, -60}, {200, 50});
    frame->AddComponent<engine::ui::Image>()->color = {0.35f, 0.3f, 0.5f, 1};
    auto* mask = frame->AddComponent<engine::ui::Mask>();
    // Starts switched off so that switching it on is a change of its own.
    mask->SetEnabled(false);
    // In the frame's coordinates the strip runs from 40 - 150 = -110 to 190, while the frame runs
    // from -100 to 100. It sticks out on both sides, so the mask makes a visible difference.
    Rect("Strip", frame, {40, 0}, {300, 20})->AddComponent<engine::ui::Image>()->color = {0.95f, 0.35f, 0.55f,
                                                                                          1};
    auto* bar = Rect("Bar", canvas, {0, -120}, {280, 18})->AddComponent<engine::ui::Image>();
    bar->type = engine::ui::ImageType::Filled;
    bar->fillMethod = engine::ui::FillMethod::Horizontal;
    bar->SetFillAmount(0.3f);
    GameObject* row = Rect("Row", canvas, {0, -200}, {300, 60});
    // Begins without a graphic: it first takes in an item from the row and later gets an image
    // itself.
    GameObject* other = Rect("Other", canvas, {0, -260}, {300, 40});
    std::vector<GameObject*> items;
    for (int i = 0; i < 3; ++i) {
        // The items stand at x = -60, -10 and 40 and are 70 wide, so neighbours overlap by 20 and
        // a change of sibling order can be seen in the pixels.
        GameObject* item = Rect("Item", row, {-60.0f + 50.0f * static_cast<float>(i), 0}, {70, 40});
        item->AddComponent<engine::ui::Image>()->color = {0.2f + 0.3f * static_cast<float>(i), 0.6f, 0.4f, 1};
        items.push_back(item);
    }

    Comparison compare;
    // The first call makes the whole list and paints the whole picture; it is the base on which
    // the changes below are drawn.
    ASSERT_EQ(compare.Differences(), "");
    struct Change {
        const char* what;
        std::function<void()> make;
    };
    // The changes add up: each runs once, in this order, on the scene the earlier ones left.
    // Several depend on that, such as showing an object hidden just before, or the group that
    // stops heeding the holder's fade after that fade was set. Entries that do nothing check that
    // an idle frame stays right too.
    const std::vector<Change> changes = {
        {"nothing", [] {}},
        {"a text", [&] { counter->text = "1137 coins"; }},
        {"a text's fade", [&] { counter->color.a = 0.5f; }},
        {"a parent's place",
         [&] {
             // The counter and its shadow hang below the panel, so their commands must follow
             // although neither was touched.
             Of(panelObject)->SetAnchoredPosition({10, 160});
         }},
        {"a parent's size",
         [&] {
             Of(panelObject)->SetSizeDelta({280, 100});
         }},
        {"a parent's turn and scale",
         [&] {
             // A turned and scaled parent also changes how its children lie, not just where.
             panelObject->transform()->SetLocalEulerAngles({0, 0, 4});
             panelObject->transform()->SetLocalScale({0.9f, 0.9f, 1});
         }},
        {"a rounded panel's corners", [&] { panel->SetRadius(4); }},
        {"a rounded panel's colour",
         [&] {
             panel->color = {0.5f, 0.2f, 0.2f, 1};
         }},
        {"a shadow's offset",
         [&] {
             shadow->effectDistance = {3, -3};
         }},
        {"a shadow switched off", [&] { shadow->SetEnabled(false); }},
        {"a hidden object", [&] { label->gameObject()->SetActive(false); }},
        {"the object shown again", [&] { label->gameObject()->SetActive(true); }},
        {"a graphic switched off", [&] { badge->SetEnabled(false); }},
        {"the graphic switched on again", [&] { badge->SetEnabled(true); }},
        {"a sprite", [&] { badge->sprite = "avatar_10"; }},
        {"a group's fade", [&] { fade->alpha = 0.3f; }},
        {"a group above the canvas", [&] { outer->alpha = 0.6f; }},
        {"a group that ignores those above", [&] { fade->ignoreParentGroups = true; }},
        {"a mask switched on", [&] { mask->SetEnabled(true); }},
        {"the masked frame moved",
         [&] {
             // The mask is on by now, so both the strip's place and the area it is cut to have to
             // move.
             Of(frame)->SetAnchoredPosition({-30, -60});
         }},
        {"a bar's fill", [&] { bar->SetFillAmount(0.7f); }},
        {"siblings' order", [&] { items[0]->transform()->SetSiblingIndex(2); }},
        {"an object under another parent",
         [&] { items[1]->transform()->SetParent(other->transform(), false); }},
        {"an object destroyed and another made",
         [&] {
             // The pointer in items is dead after this, so no later change may use items[2].
             engine::DestroyImmediate(items[2]);
             // Stands exactly where the destroyed item stood, x = 40 and 70 x 40 in size, so a
             // command kept by its place alone would be wrong in colour and source.
             Rect("New", row, {40, 0}, {70, 40})->AddComponent<engine::ui::Image>()->color = {1, 1, 1, 1};
         }},
        {"a graphic added",
         [&] {
             other->AddComponent<engine::ui::Image>()->color = {0.1f, 0.1f, 0.1f, 1};
         }},
        {"the figure walking",
         [&] {
             // Moves the parent only; the head and the cylinder must be projected again.
             body->transform()->SetPosition({-0.6f, -0.5f, 5});
         }},
        {"the figure's head turning",
         [&] {
             head->transform()->SetLocalEulerAngles({10, 60, 5});
         }},
        {"a room object's colour",
         [&] {
             // Has to come before the next change, which switches this renderer off for the rest
             // of the run.
             head->GetComponent<engine::Renderer>()->material().color = {1, 0, 0, 1};
         }},
        {"a room object switched off", [&] { head->GetComponent<engine::Renderer>()->SetEnabled(false); }},
        {"a marker's picture",
         [&] { marker->GetComponent<engine::Renderer>()->material().mainTexture = "avatar_0"; }},
        {"the camera moving",
         [&] {
             // No room object changes here, yet each is seen from another point, so commands can't
             // be kept on the strength of the object alone.
             camera->transform()->SetPosition({0.3f, 0.2f, -0.5f});
         }},
        {"the camera's field of view", [&] { camera->GetComponent<engine::Camera>()->fieldOfView = 45.0f; }},
        {"the canvas's holder moving",
         [&] {
             // Checked only for agreement with a fresh list; the test does not say whether the
             // move shows.
             holder->transform()->SetPosition({5, 0, 0});
         }},
        {"a bigger screen", [&] { engine::Screen::SetResolution(405, 720); }},
        {"nothing once more", [] {}},
    };
    for (const Change& change : changes) {
        change.make();
        // The name of the change goes into the message because the expectation is the same for
        // each of them, and a failure does not stop the rest from running.
        EXPECT_EQ(compare.Differences(), "") << "after " << change.what;
    }
    // What stayed as it was is not made again.
    ASSERT_EQ(compare.Differences(), "");
    // The count belongs to the latest build, and nothing was changed between that one and the
    // build before it.
    EXPECT_EQ(compare.builder.made(), 0u) << "a frame where nothing changed makes nothing anew";
    // The counter's shadow was switched off in the list above and stays off, so the text gives a
    // single command. With the shadow on, a second command would depend on the same text.
    counter->text = "2000 coins";
    ASSERT_EQ(compare.Differences(), "");
    EXPECT_EQ(compare.builder.made(), 1u) << "a changed text makes its own command again, nothing else";
}

namespace {

class KeptDrawListInGame : public inprocess::MainScreenGame {
  protected:
    KeptDrawListInGame() : MainScreenGame("kept-list") {}
};

}  // namespace

// The game's main screen, frame after frame as the window draws it: the streamer idling, taps on the room
// (the income, the camera's shake), the upgrades popup sliding in and out.
TEST_F(KeptDrawListInGame, EveryFrameOfTheMainScreenIsTheOneAFreshListGives) {
    Comparison compare;
    int frames = 0, madeSome = 0;
    std::size_t made = 0, listed = 0;
    std::string first;
    // Runs the comparison within each frame's Render phase. The lambda refers to this test's local
    // variables, so the system has to be removed before they go out of scope.
    const auto token = engine::Runtime::AddSystem(engine::FramePhase::Render, [&] {
        ++frames;
        const std::string differences = compare.Differences();
        // Only the first difference is kept, since later frames build on the same kept list and
        // picture and may fail merely as a consequence.
        if (!differences.empty() && first.empty())
            first = "frame " + std::to_string(frames) + ": " + differences;
        madeSome += compare.builder.made() > 0 ? 1 : 0;
        made += compare.builder.made();
        // This second build finds nothing changed and serves to count the commands, but it also
        // renews made(), so made() has to be read before it.
        listed += compare.builder.Build().commands.size();
    });
    inprocess::Frames(90);
    // Four taps on the room, followed by frames in which their effects play out.
    for (int i = 0; i < 4; ++i) inprocess::TapAt({180, 380});
    inprocess::Frames(30);
    inprocess::Press("MainGame/UI/CanvasMain/BottomPanel/UpgradeButtons/UpgradeButton");
    inprocess::Frames(30);
    engine::Input::QueueKeyDown(engine::KeyCode::Escape);
    // One frame passes between key down and key up, so the game gets to see the key held.
    inprocess::Frames(1);
    engine::Input::QueueKeyUp(engine::KeyCode::Escape);
    inprocess::Frames(60);
    engine::Runtime::RemoveSystem(token);
    EXPECT_EQ(first, "");
    // Guards against a run in which nothing moves, where the kept list would match without having
    // been put to the test.
    EXPECT_GT(madeSome, 30) << "the streamer idles, the taps pay and the popup slides";
    // Over the whole run fewer than half of the listed commands may be made anew: with 100
    // commands a frame, that is under 50 on average. A builder that made each one every time would
    // pass the other checks but fail here.
    EXPECT_LT(made * 2, listed) << "most commands are kept from frame to frame";
}
