/*
 * Steps the game's short-lived visuals through time and checks what they leave behind: pooled tap
 * effects, the money burst of a paid popup, an info bubble, a flying icon, named animation clips
 * and a flickering light. Each test builds its objects in code, starts them directly or through a
 * static event, runs frames and then reads counts, scales or flags. The pools copy a tap template
 * that the fixture registers under a name, so that has to happen before a generator is
 * initialised. Time scale and the sound controller are shared by the whole process, so the fixture
 * puts them back after each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/CoreTestEnvironment.h"
#include "core/FXController.h"
#include "core/FlyingVisualIcon.h"
#include "core/InfoBubble.h"
#include "core/LightPulsar.h"
#include "engine/Light.h"
#include "engine/Routine.h"
#include "core/SoundController.h"
#include "core/SoundsList.h"
#include "core/TapFX.h"
#include "core/TapGenerator.h"
#include "core/playanim.h"
#include "engine/Animation.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Template.h"
#include "engine/Time.h"
#include "ui/UIController.h"
#include "ui/popups/BasePopup.h"

namespace {

class EffectsTest : public CoreTestEnvironment {
  protected:
    void SetUp() override {
        CoreTestEnvironment::SetUp();
        engine::Templates::RegisterBuilder("TestTap", [](engine::Transform* parent) {
            engine::GameObject* go = engine::GameObject::Create("TestTap", parent);
            // One second is the length the tests count on: Run(1.1) steps 66 frames and so ends
            // just after an effect begun at its start.
            go->AddComponent<TapFX>()->duration = 1.0f;
            return go;
        });
    }
    // A test that slowed time to 0.01 would otherwise slow the next one too. The sound controller
    // goes before the base class resets the runtime.
    void TearDown() override {
        engine::Time::SetTimeScale(1.0f);
        if (auto* c = SoundAndMusicTools::SoundController::current())
            engine::DestroyImmediate(c->gameObject());
        CoreTestEnvironment::TearDown();
    }
    // Builds a generator with its pool already filled. The prefab name and the count must be set
    // before Init, which makes the copies: a count of 3 gives three passive children under "Taps".
    template <typename T>
    T* Generator(int count) {
        engine::GameObject* go = engine::GameObject::Create("Taps");
        auto* g = go->AddComponent<T>();
        g->tapPrefab = "TestTap";
        g->prewarmCount = count;
        g->Init();
        return g;
    }
    static engine::Camera* MainCamera() {
        engine::GameObject* go = engine::GameObject::Create("Camera");
        go->transform()->SetPosition({0, 1, -10});
        auto* camera = go->AddComponent<engine::Camera>();
        // In an orthographic view the depth of a point does not shift its screen x and y, so a tap
        // can be compared in pixels.
        camera->orthographic = true;
        camera->orthographicSize = 5;
        return camera;
    }
};

}  // namespace

TEST_F(EffectsTest, APoolNeverGrowsAndABusyPoolShowsNothing) {
    auto* g = Generator<TapGenerator>(3);
    EXPECT_EQ(g->passiveCount(), 3);
    // Three copies serve the first three calls; the fourth and fifth find none passive and are
    // dropped, leaving 3 active and 0 passive.
    for (int i = 0; i < 5; ++i) g->Play({0, 0, 0});
    EXPECT_EQ(g->activeCount(), 3);
    EXPECT_EQ(g->passiveCount(), 0);
    Run(1.1);
    EXPECT_EQ(g->activeCount(), 0);
    EXPECT_EQ(g->passiveCount(), 3);
    EXPECT_EQ(g->transform()->childCount(), 3) << "no copy was made while playing";
}

TEST_F(EffectsTest, APlainTapEffectLastsRealTimeWhileAMovingOneCrawlsWithTheGame) {
    auto* plain = Generator<TapGenerator>(1);
    auto* moving = Generator<TapGenerator>(1);
    // At this scale the 1.1 s run below is only 0.011 s of game time, far short of the effect's
    // one second. An effect that ends anyway must be counting unscaled time.
    engine::Time::SetTimeScale(0.01f);
    plain->Play({0, 0, 0});
    moving->Play({0, 0, 0}, {10, 0, 0});
    Run(1.1);
    EXPECT_EQ(plain->activeCount(), 0) << "a full-screen ad does not hold the plain tap";
    EXPECT_EQ(moving->activeCount(), 1) << "the moving one runs on game time";
}

TEST_F(EffectsTest, TwoStreamTapsShareTheLatestCallbackAndEachSetsOffTheLandingEffect) {
    auto* landing = Generator<TapGenerator>(4);
    auto* stream = Generator<StreamTapGenerator>(2);
    // The landing pool holds four copies, more than the two landings need, so a busy pool cannot
    // hide a missing effect.
    stream->completeFXGenerator = landing;
    std::vector<std::string> calls;
    stream->Play({0, 0, 0}, {1, 0, 0}, [&] { calls.push_back("first"); });
    stream->Play({0, 0, 0}, {2, 0, 0}, [&] { calls.push_back("second"); });
    Run(1.1);
    // The callback is kept by the generator and not by each tap, so the second Play replaces the
    // first one's and both landings report "second".
    EXPECT_EQ(calls, (std::vector<std::string>{"second", "second"}));
    // The landing effects start only when the stream taps arrive, so their own second is still
    // running here.
    EXPECT_EQ(landing->activeCount(), 2);
}

TEST_F(EffectsTest, ATapOnTheMainScreenShowsItsEffectInTheWorldUnderTheFinger) {
    engine::Camera* camera = MainCamera();
    auto* g = Generator<TapGenerator>(1);
    g->Subscribe();
    const engine::Vector3 screen{90, 480, 0};  // pixels, as the main screen reports taps
    UIController::OnClickPositionEvent.Invoke(screen);
    ASSERT_EQ(g->activeCount(), 1);
    TapFX* fx = g->GetComponentInChildren<TapFX>();
    ASSERT_NE(fx, nullptr);
    // Projecting the effect back to the screen checks the whole conversion: pixel (90, 480) to a
    // world point and back to the same pixel, with the generator's depth as the distance from the
    // camera.
    const engine::Vector3 onScreen = camera->WorldToScreenPoint(fx->transform()->position());
    EXPECT_NEAR(onScreen.x, screen.x, 0.01f);
    EXPECT_NEAR(onScreen.y, screen.y, 0.01f);
    EXPECT_NEAR(onScreen.z, g->depth, 0.01f);
    g->UnSubscribe();
    // The first effect has to end before the second tap, or the count would be 1 whether or not
    // the event is still heard.
    Run(1.1);
    UIController::OnClickPositionEvent.Invoke(screen);
    EXPECT_EQ(g->activeCount(), 0);
}

TEST_F(EffectsTest, TheMoneyBurstFollowsAPaidPopupWithItsTextureAndSound) {
    SoundAndMusicTools::SoundsList::InitFromText(R"([{"name": "MoneyBoom", "file": "x.wav", "length": 1}])",
                                                 "test");
    engine::GameObject* go = engine::GameObject::Create("FX");
    auto* particles =
        engine::GameObject::Create("Blast", go->transform())->AddComponent<engine::ParticleSystem>();
    // With the particles silent from the outset, isPlaying below can only come from the popup's
    // event.
    particles->main.playOnAwake = false;
    particles->Stop();
    auto* renderer = go->AddComponent<engine::Renderer>();
    auto* blast = go->AddComponent<FXMoneyBlast>();
    blast->fxMaterial = renderer;
    blast->softTexture = "soft";
    blast->hardTexture = "hard";
    blast->softAndHardTexture = "both";
    auto* fx = go->AddComponent<FXController>();
    fx->effect.push_back(FX{"Blast", FXType::MoneyBlast, particles});
    fx->Init();
    std::vector<FXType> before;
    fx->BeforeFXPlayEvent.Add([&](FXType t) { before.push_back(t); });

    // One event reaches both listeners: the blast picks the texture for Hard, and the controller
    // announces the effect, plays its particles and starts the sound.
    BasePopup::MoneyEffectEvent.Invoke(MoneyBlastType::Hard);
    EXPECT_TRUE(particles->isPlaying());
    EXPECT_EQ(renderer->material().mainTexture, "hard");
    EXPECT_EQ(before, std::vector<FXType>{FXType::MoneyBlast});
    EXPECT_TRUE(SoundAndMusicTools::SoundController::current()->IsPlaying("MoneyBoom"));

    // No entry of this type was added to the effect list, so the call ends in a log line and the
    // event before playing is not raised.
    fx->Play(FXType::AppearPoof);
    EXPECT_TRUE(Logged(engine::LogType::Log, "FXController: effect not found"));
    EXPECT_EQ(before.size(), 1u);

    fx->Destroy();
    // Soft would change the texture to "soft" if anything were still subscribed, so an unchanged
    // "hard" proves the silence.
    BasePopup::MoneyEffectEvent.Invoke(MoneyBlastType::Soft);
    EXPECT_EQ(renderer->material().mainTexture, "hard") << "a torn-down controller listens no more";
    SoundAndMusicTools::SoundsList::Reset();
}

TEST_F(EffectsTest, ABubbleShownWhileShowingStaysAndCanShowAgainAfterwards) {
    engine::GameObject* go = engine::GameObject::Create("Bubble");
    engine::GameObject* body = engine::GameObject::Create("Body", go->transform());
    auto* bubble = go->AddComponent<InfoBubble>();
    bubble->bubbleTransform = body;
    bubble->showTime = 1.0f;
    // The first frames let the bubble start up, which switches its body off.
    Run(0.05);
    EXPECT_FALSE(body->activeSelf());
    bubble->Show();
    Run(0.6);
    EXPECT_NEAR(body->transform()->localScale().x, 1.0f, 0.01f);
    // This call comes 0.6 s into the first showing, when the body has already grown to full size.
    bubble->Show();
    Run(1.5);
    EXPECT_FALSE(bubble->isActive());
    EXPECT_NEAR(body->transform()->localScale().x, 0.0f, 0.01f);
    // After a showing the body is hidden by its zero scale and stays switched on, so activeSelf
    // does not tell whether the bubble is showing; isActive does.
    EXPECT_TRUE(body->activeSelf());
    bubble->Show();
    EXPECT_TRUE(bubble->isActive());
}

TEST_F(EffectsTest, TheFlyingIconMapsViewportPointsToTheInterfaceAndAnnouncesItsArrival) {
    EXPECT_EQ(FlyingVisualIcon::FixPosition({0.5f, 0.5f, 3}), (engine::Vector3{0, 0, 0}));
    // Viewport 0 to 1 becomes an offset from the centre of a 360 by 640 interface: (1 - 0.5) * 360
    // = 180 and (0 - 0.5) * 640 = -320. Depth is dropped.
    EXPECT_EQ(FlyingVisualIcon::FixPosition({1, 0, 0}), (engine::Vector3{180, -320, 0}));
    MainCamera();
    engine::GameObject* go = engine::GameObject::Create("Icon");
    auto* icon = go->AddComponent<FlyingVisualIcon>();
    int arrived = 0;
    const auto token = FlyingVisualIcon::OnVisualUpdatedEvent.Add([&] { ++arrived; });
    icon->Show({0, 1, 0}, {2, 3, 0}, "hat");
    Run(1.0 + 0.5 + 0.1);
    EXPECT_EQ(arrived, 1);
    EXPECT_NEAR(go->transform()->localScale().x, 0.0f, 0.01f);
    // The event is static and the handler refers to a local counter, so it must be removed before
    // the test returns.
    FlyingVisualIcon::OnVisualUpdatedEvent.Remove(token);
}

TEST_F(EffectsTest, LoopingAndSingleAnimationsPlayEveryClipByName) {
    engine::GameObject* go = engine::GameObject::Create("Curtain");
    auto* animation = go->AddComponent<engine::Animation>();
    for (const char* name : {"Open", "Glow"}) {
        engine::AnimationClip clip;
        clip.name = name;
        clip.length = 1.0f;
        animation->AddClip(clip);
    }
    auto* player = go->AddComponent<playanim>();
    player->anim = animation;
    player->clip = {"Open", "Glow"};
    player->Play();
    // Two and a half clip lengths: a clip that is still playing must have looped, and neither clip
    // has stopped the other.
    Run(2.5);
    EXPECT_TRUE(animation->IsPlaying("Open"));
    EXPECT_TRUE(animation->IsPlaying("Glow"));
    player->Stop();
    EXPECT_FALSE(animation->isPlaying());
    player->PlaySingle();
    Run(1.5);
    EXPECT_FALSE(animation->IsPlaying("Open")) << "played once";
}

TEST_F(EffectsTest, AFlickeringLightKeepsOneRoutineAndItsRangeWithinBounds) {
    engine::GameObject* go = engine::GameObject::Create("Lamp");
    auto* light = go->AddComponent<engine::Light>();
    auto* pulsar = go->AddComponent<LightPulsar>();
    pulsar->rangePower = {2.0f, 3.0f};
    // Lets the frame loop start the pulsar first, so the count taken next already includes its
    // routine.
    Run(0.1);
    const int routines = engine::RoutineScheduler::runningCount();
    // Each extra Start has to replace or keep the running routine; if it added one, the count
    // would end three higher.
    for (int i = 0; i < 3; ++i) pulsar->Start();
    Run(1.0);
    EXPECT_EQ(engine::RoutineScheduler::runningCount(), routines);
    EXPECT_GE(light->range, 2.0f);
    EXPECT_LE(light->range, 3.0f);
}
