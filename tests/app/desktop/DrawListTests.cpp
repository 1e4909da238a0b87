/*
 * Builds small scenes of canvas graphics, scene objects and particles, then checks the commands
 * that BuildDrawList returns for them: order, rects, clips, colours and fingerprint. The scene and
 * the screen resolution are global, so the fixture sets the resolution before each case and clears
 * the scene after it. A returned list is a snapshot: once a case changes a component, it has to
 * build again to see the effect. Expected values are worked out by hand from a 360 x 640 screen
 * whose centre is (180, 320).
 */
#include "app/desktop/DrawList.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/ParticleSystem.h"
#include "engine/Renderer.h"
#include "engine/SceneManager.h"
#include "engine/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Shadow.h"
#include "engine/ui/Text.h"

#include "core/ShadowSwitcher.h"

namespace {

using app::desktop::DrawKind;
using app::desktop::PixelRect;
using engine::GameObject;
using engine::ui::RectTransform;

// A 360 x 640 screen, so canvas units are pixels; rects are centred on their parent.
class DrawListTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Set anew for each case because one of them leaves the screen at 720 x 1280, which would
        // double the numbers the others expect.
        engine::Screen::SetResolution(360, 640);
        canvas = GameObject::Create<RectTransform>("Canvas");
        canvas->AddComponent<engine::ui::Canvas>();
    }
    // The next case of the same process draws only what it builds itself.
    void TearDown() override {
        // Cameras and props made inside the test bodies are not kept in any member, so the cleanup
        // goes through the scene's roots.
        for (GameObject* root : engine::SceneManager::GetActiveScene().GetRootGameObjects())
            engine::DestroyImmediate(root);
    }
    // The position is the offset from the parent's centre with y pointing up, while draw commands
    // count y downwards. The cast holds because the object is created with a RectTransform.
    GameObject* Rect(const char* name, GameObject* parent, engine::Vector2 pos, engine::Vector2 size) {
        GameObject* go = GameObject::Create<RectTransform>(name, parent->transform());
        auto* rt = static_cast<RectTransform*>(go->transform());
        rt->SetAnchoredPosition(pos);
        rt->SetSizeDelta(size);
        return go;
    }
    engine::ui::Image* Image(const char* name, GameObject* parent, engine::Vector2 pos,
                             engine::Vector2 size) {
        return Rect(name, parent, pos, size)->AddComponent<engine::ui::Image>();
    }
    GameObject* canvas = nullptr;
};

TEST_F(DrawListTest, GraphicsArePlacedClippedAndFadedInHierarchyOrder) {
    engine::ui::Image* panel = Image("Panel", canvas, {0, 0}, {200, 100});
    panel->gameObject()->AddComponent<engine::ui::Mask>();
    // Twice as wide as its masked parent, so the mask has something to cut on both sides.
    engine::ui::Image* wide = Image("Wide", panel->gameObject(), {0, 0}, {400, 20});
    wide->color = {1, 0, 0, 0.8f};
    GameObject* group = Rect("Group", canvas, {0, 200}, {100, 40});
    group->AddComponent<engine::ui::CanvasGroup>()->alpha = 0.5f;
    auto* label = Rect("Label", group, {0, 0}, {100, 40})->AddComponent<engine::ui::Text>();
    label->SetText("<b>Hi</b> there");
    label->fontSize = 20;
    // From here on come three graphics that must give no command: one inactive, one fully
    // transparent, one filled to nothing.
    Image("Hidden", canvas, {0, 0}, {10, 10})->gameObject()->SetActive(false);
    Image("Clear", canvas, {0, 0}, {10, 10})->color.a = 0.0f;
    auto* empty = Image("Empty", canvas, {0, 0}, {10, 10});
    empty->type = engine::ui::ImageType::Filled;
    empty->SetFillAmount(0.0f);

    const app::desktop::DrawList list = app::desktop::BuildDrawList();
    // Six graphics were made, and the three that can be seen remain: panel, strip and label. The
    // group has no graphic of its own.
    ASSERT_EQ(list.commands.size(), 3u);
    const auto& p = list.commands[0];
    EXPECT_EQ(p.kind, DrawKind::Image);
    // The panel's left edge is 180 - 200 / 2 = 80 and its top is 320 - 100 / 2 = 270.
    EXPECT_EQ(p.rect, (PixelRect{80, 270, 200, 100}));  // y counted from the top of the window
    const auto& w = list.commands[1];
    // The rect stays whole, reaching out of the window at 180 - 400 / 2 = -20; the cut is carried
    // by the clip alone.
    EXPECT_EQ(w.rect, (PixelRect{-20, 310, 400, 20}));
    EXPECT_EQ(w.clip, (PixelRect{80, 270, 200, 100})) << "the mask cuts its children to its rect";
    EXPECT_FLOAT_EQ(w.color.a, 0.8f);
    const auto& t = list.commands[2];
    EXPECT_EQ(t.kind, DrawKind::Text);
    EXPECT_FLOAT_EQ(t.color.a, 0.5f) << "a canvas group fades what lies below it";
    EXPECT_FLOAT_EQ(t.fontPixels, 20.0f);
    // The markup splits the text in two: the bold "Hi" and the plain rest.
    ASSERT_EQ(t.runs.size(), 2u);
    EXPECT_TRUE(t.runs[0].bold);

    // The canvas scale follows the window: twice the pixels, twice the size.
    engine::Screen::SetResolution(720, 1280);
    // Nothing but the resolution differs from the first list, so x 80 becomes 160, y 270 becomes
    // 540 and the 20 pixel font becomes 40.
    const app::desktop::DrawList big = app::desktop::BuildDrawList();
    ASSERT_EQ(big.commands.size(), 3u);
    EXPECT_EQ(big.commands[0].rect, (PixelRect{160, 540, 400, 200}));
    EXPECT_FLOAT_EQ(big.commands[2].fontPixels, 40.0f);
}

TEST_F(DrawListTest, ATextShadowIsTheTextUnderneathMovedAndRecolouredUntilSwitchedOff) {
    auto* label = Rect("Label", canvas, {0, 0}, {100, 40})->AddComponent<engine::ui::Text>();
    label->SetText("<color=#FF0000>Hot</color> news");
    label->color = {1, 1, 1, 0.5f};
    auto* shadow = label->gameObject()->AddComponent<engine::ui::Shadow>();
    shadow->effectColor = {0, 0, 0, 0.8f};
    // Canvas y points up, so -3 here turns into +3 in the command's rect.
    shadow->effectDistance = {2, -3};
    auto* switcher = label->gameObject()->AddComponent<ShadowSwitcher>();

    app::desktop::DrawList list = app::desktop::BuildDrawList();
    ASSERT_EQ(list.commands.size(), 2u);
    const auto& under = list.commands[0];
    const auto& over = list.commands[1];
    EXPECT_EQ(under.kind, DrawKind::Text);
    EXPECT_EQ(under.rect.x, over.rect.x + 2);
    EXPECT_EQ(under.rect.y, over.rect.y + 3) << "down the screen";
    // The effect's own 0.8 times the text's 0.5 gives 0.4.
    EXPECT_FLOAT_EQ(under.color.a, 0.4f) << "the shadow fades with its text";
    // A run's own colour would win over the shadow's and show a red word underneath, so the
    // shadow's runs must carry none.
    for (const auto& run : under.runs) EXPECT_FALSE(run.hasColor) << "a coloured word casts a plain shadow";
    EXPECT_TRUE(over.runs[0].hasColor);

    switcher->SetActive(false);
    // Assigning the new list ends the life of what under and over refer to; they must not be used
    // below this line.
    list = app::desktop::BuildDrawList();
    ASSERT_EQ(list.commands.size(), 1u);
    switcher->SetActive(true);
    EXPECT_EQ(app::desktop::BuildDrawList().commands.size(), 2u);
}

TEST_F(DrawListTest, SceneObjectsAreDrawnBehindTheUiFarthestFirst) {
    GameObject* cam = GameObject::Create("Camera");
    cam->transform()->SetPosition({0, 0, -10});
    cam->AddComponent<engine::Camera>();
    auto prop = [](const char* name, engine::Vector3 at, engine::Color color) {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetPosition(at);
        go->AddComponent<engine::Renderer>()->material().color = color;
    };
    // The near one is made before the far one, so creation order alone would fail the checks. From
    // the camera at z = -10 the distances are 10 and 20, and the third object lies 10 behind it.
    prop("Near", {0, 0, 0}, engine::Color::red());
    prop("Far", {0, 0, 10}, engine::Color::blue());
    prop("Behind", {0, 0, -20}, engine::Color::green());
    Image("Button", canvas, {0, 0}, {50, 50});

    const app::desktop::DrawList list = app::desktop::BuildDrawList();
    ASSERT_EQ(list.commands.size(), 3u) << "what is behind the camera is not drawn";
    EXPECT_EQ(list.commands[0].kind, DrawKind::Shape);
    EXPECT_EQ(list.commands[0].color, engine::Color::blue());
    EXPECT_EQ(list.commands[1].color, engine::Color::red());
    EXPECT_GT(list.commands[1].rect.w, list.commands[0].rect.w) << "nearer looks bigger";
    // The object stands on the camera's axis, so its middle falls on the middle of the 360 pixel
    // width.
    EXPECT_FLOAT_EQ(list.commands[1].rect.x + list.commands[1].rect.w / 2, 180.0f);
    EXPECT_EQ(list.commands[2].kind, DrawKind::Image);
}

TEST_F(DrawListTest, TheFingerprintChangesOnlyWithThePicture) {
    auto* label = Rect("Label", canvas, {0, 0}, {100, 40})->AddComponent<engine::ui::Text>();
    label->SetText("100");
    auto* bar = Image("Bar", canvas, {0, -50}, {100, 10});
    const uint64_t first = app::desktop::BuildDrawList().fingerprint;
    // Two builds of an untouched scene must agree, or a comparison of fingerprints could not tell
    // that a frame is unchanged.
    EXPECT_EQ(app::desktop::BuildDrawList().fingerprint, first);
    label->SetText("101");
    const uint64_t second = app::desktop::BuildDrawList().fingerprint;
    EXPECT_NE(second, first);
    bar->color.g = 0.5f;
    // Compared with the second value, since the text still reads "101" and the bar's colour is the
    // one new difference.
    EXPECT_NE(app::desktop::BuildDrawList().fingerprint, second);
}

// Sparks fly out from their emitter, fading; on a canvas they lie over the emitter's own graphic and under
// its children, in the room they are placed as the camera sees them; an emitter with none alive draws
// nothing.
TEST_F(DrawListTest, LiveParticlesAreDrawnWhereTheyAreOnCanvasesAndInTheRoom) {
    auto emitter = [](GameObject* go) {
        auto* p = go->AddComponent<engine::ParticleSystem>();
        p->main.playOnAwake = false;
        p->main.startLifetime = 1.0f;
        p->main.startSpeed = 100.0f;
        p->main.startSize = 8.0f;
        p->main.startColor = engine::Color::red();
        // The settings are made after the component was added, so the clearing stop ensures that
        // the emitter starts empty and that particles come from Emit alone.
        p->Stop(true, engine::ParticleSystemStopBehavior::StopEmittingAndClear);
        return p;
    };
    engine::ui::Image* glow = Image("Glow", canvas, {0, 0}, {40, 40});
    engine::ParticleSystem* ui = emitter(glow->gameObject());
    Image("Label", glow->gameObject(), {0, 0}, {10, 10});
    const uint64_t idle = app::desktop::BuildDrawList().fingerprint;
    EXPECT_EQ(app::desktop::BuildDrawList().commands.size(), 2u) << "no particle, nothing more";

    ui->Emit(1);
    // Half of the one second lifetime: the spark has flown 100 * 0.5 = 50 units, which are 50
    // pixels at this resolution.
    ui->Simulate(0.5f);
    app::desktop::DrawList list = app::desktop::BuildDrawList();
    ASSERT_EQ(list.commands.size(), 3u);
    const auto& spark = list.commands[1];
    EXPECT_EQ(spark.kind, DrawKind::Image);
    EXPECT_FLOAT_EQ(spark.rect.w, 8.0f);
    // Half the size of 8 is added to get the spark's centre. The distance is measured instead of x
    // and y because the direction of flight is not fixed by the test.
    EXPECT_NEAR(std::hypot(spark.rect.x + 4.0f - 180.0f, spark.rect.y + 4.0f - 320.0f), 50.0f, 0.01f)
        << "half a second at 100 units a second from the centre";
    EXPECT_NEAR(spark.color.a, 0.5f, 0.01f) << "half its life left";
    EXPECT_NE(list.fingerprint, idle);
    // The age becomes 0.5 + 0.6 = 1.1 seconds, past the lifetime of 1.
    ui->Simulate(0.6f);
    EXPECT_EQ(app::desktop::BuildDrawList().fingerprint, idle) << "once it died the picture is the idle one";

    GameObject* cam = GameObject::Create("Camera");
    cam->transform()->SetPosition({0, 0, -10});
    cam->AddComponent<engine::Camera>();
    GameObject* stage = GameObject::Create("Stage");
    engine::ParticleSystem* room = emitter(stage);
    // Without speed the spark stays on the camera's axis, so its expected centre is x = 180.
    room->main.startSpeed = 0.0f;
    room->main.startSize = 1.0f;
    room->Emit(1);
    list = app::desktop::BuildDrawList();
    // The room's spark comes first, then the glow and its label; the canvas emitter has no
    // particle left.
    ASSERT_EQ(list.commands.size(), 3u);
    EXPECT_EQ(list.commands[0].color, engine::Color::red()) << "the room's spark behind the interface";
    EXPECT_NEAR(list.commands[0].rect.x + list.commands[0].rect.w / 2, 180.0f, 0.01f);
    // One world unit seen from 10 units away must span more than one pixel, which shows that the
    // size went through the camera and was not taken as pixels.
    EXPECT_GT(list.commands[0].rect.w, 1.0f);
}

}  // namespace
