/*
 * Steps Animator components through game time and checks state changes, state behaviours, clip
 * events, time scaling, loading, and what disabling or destroying does. The behaviours and
 * components defined here write what they are told into one shared list, which a test compares
 * with the calls it expects, in order. The fixture registers the behaviour types before a test
 * sets a controller, because controller data names them by type. Other tests read normalizedTime,
 * captured log messages, or the fields of components built from a template.
 */
#include "engine/Animator.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/AnimationClip.h"
#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/Runtime.h"
#include "engine/Time.h"
#include "support/LogCapture.h"

using namespace engine;

namespace {

// The list lives as long as the process, so behaviours and event handlers can reach it without a
// reference to the test; the fixture has to empty it.
std::vector<std::string>& Log() {
    static std::vector<std::string> log;
    return log;
}

// Reports blinks on entering, with an editor-set emotion, as the face parts' behaviour does.
class TestEmotionBehaviour : public StateBehaviour {
  public:
    int emotion = 0;
    void OnStateEnter(Animator&, const AnimatorStateInfo& s, int layer) override {
        Log().push_back("enter " + s.name + " emotion " + std::to_string(emotion) + " layer " +
                        std::to_string(layer));
    }
    // Naming emotion here lets controller data set it: TestBlink gives 1, and a value of the wrong
    // type is reported.
    TAPCAST_FIELDS(TestEmotionBehaviour, reflect::NoBase, emotion)
};

// Reports leaving its state, as the dressing-room transition behaviour does.
class TestLeaveBehaviour : public StateBehaviour {
  public:
    void OnStateExit(Animator& a, const AnimatorStateInfo& s, int) override {
        Log().push_back("leave " + s.name + " on " + a.gameObject()->name());
    }
};

// The figure's component that clip events call by name.
class Figure : public Component, public AnimationEventReceiver {
  public:
    // Handlers are keyed by the function name a clip event carries. SetTalking receives the
    // event's integer, 0 in TestBlink's blink, while mouse_click takes no value.
    Figure() {
        RegisterAnimationEvent("SetTalking",
                               [](int v) { Log().push_back("SetTalking(" + std::to_string(v) + ")"); });
        RegisterAnimationEvent("mouse_click", [] { Log().push_back("mouse_click()"); });
    }
};

class AnimatorTest : public ::testing::Test {
  protected:
    void SetUp() override {
        StateBehaviour::Register<TestEmotionBehaviour>("TestEmotionBehaviour");
        StateBehaviour::Register<TestLeaveBehaviour>("TestLeaveBehaviour");
        Log().clear();
    }
};

}  // namespace

TEST_F(AnimatorTest, StatesAdvanceWithGameTimeAndTellBehavioursAndReceivers) {
    GameObject* go = GameObject::Create("Eyes");
    go->AddComponent<Figure>();
    auto* animator = go->AddComponent<Animator>();
    ASSERT_TRUE(animator->SetController("TestBlink"));
    // Asserted rather than expected, because the next line indexes the result.
    ASSERT_EQ(animator->GetBehaviours<TestEmotionBehaviour>().size(), 1u);
    EXPECT_EQ(animator->GetBehaviours<TestEmotionBehaviour>()[0]->emotion, 1);
    // Asking by the base type gives behaviours of every kind, three here including the emotion
    // one.
    EXPECT_EQ(animator->GetBehaviours<StateBehaviour>().size(), 3u);

    // The change of state is made inside the next step, which still plays its full 0.1 s in Blink;
    // otherwise the event at 0.1 s would not be reached.
    animator->SetBool("isBlink", true);
    Runtime::Step(0.1);  // enters the blink and reaches its event at 0.1 s
    EXPECT_EQ(animator->GetCurrentStateInfo(0).name, "Blink");
    animator->SetBool("isBlink", false);
    Runtime::Step(0.1);  // the 0.2 s blink ends exactly here
    EXPECT_EQ(animator->GetCurrentStateInfo(0).name, "Calm");
    // Comparing the whole list also catches an event fired twice, which is a risk when a step ends
    // exactly on the event's time.
    EXPECT_EQ(Log(), (std::vector<std::string>{"enter Blink emotion 1 layer 0", "SetTalking(0)",
                                               "leave Blink on Eyes"}));
}

TEST_F(AnimatorTest, ScaledTimeByDefaultAndUnscaledWhenAsked) {
    GameObject* go = GameObject::Create("Mouth");
    auto* scaled = go->AddComponent<Animator>();
    auto* unscaled = go->AddComponent<Animator>();
    ASSERT_TRUE(scaled->SetController("TestBlink"));
    ASSERT_TRUE(unscaled->SetController("TestBlink"));
    unscaled->updateMode = AnimatorUpdateMode::UnscaledTime;
    Time::SetTimeScale(0.5f);
    Runtime::Step(0.5);
    // Step takes real seconds: 0.5 s at scale 0.5 is 0.25 s of game time. The start state takes
    // one second to play, so normalizedTime equals the seconds played.
    EXPECT_FLOAT_EQ(scaled->GetCurrentStateInfo(0).normalizedTime, 0.25f);
    EXPECT_FLOAT_EQ(unscaled->GetCurrentStateInfo(0).normalizedTime, 0.5f);
}

TEST_F(AnimatorTest, AControllerNamedInDataLoadsOnWakeAndBadOnesAreLoggedNotFatal) {
    testsupport::LogCapture log;
    GameObject* go = GameObject::Create("figure");
    // An inactive object puts off waking, so controllerName is already set when the component
    // looks for its controller.
    go->SetActive(false);
    auto* fromData = go->AddComponent<Animator>();
    fromData->controllerName = "TestBlink";
    go->SetActive(true);
    EXPECT_TRUE(fromData->HasParameter("isTalk"));

    auto* broken = go->AddComponent<Animator>();
    EXPECT_FALSE(broken->SetController("TestBroken"));
    EXPECT_FALSE(broken->SetController("NoSuchController"));
    broken->SetTrigger("isBlink");  // no controller: a warning, nothing else
    Runtime::Step(0.1);
    const std::vector<std::string> errors = log.Texts(LogType::Error);
    // The two failed loads make the two errors; SetTrigger's warning and the step without a
    // controller must add none.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("animators/TestBroken: layers[0].states[0].clip"), std::string::npos)
        << errors[0];
    EXPECT_NE(errors[1].find("animators/NoSuchController"), std::string::npos) << errors[1];
}

TEST_F(AnimatorTest, UnregisteredBehavioursAndUnhandledEventsAreReportedOnce) {
    testsupport::LogCapture log;
    std::string error;
    auto controller = AnimatorController::Parse(R"({
      "clips": [{"name": "c", "length": 1, "loop": true, "events": [{"time": 0.5, "function": "Nobody"}]}],
      "layers": [{"states": [{"name": "S", "clip": "c", "behaviours": [{"type": "Unknown"},
                                                                       {"type": "TestEmotionBehaviour", "emotion": "x"}]}]}]
    })",
                                                "animators/Inline", error);
    // An unknown behaviour type and a string for an integer field do not fail the parse; both
    // behaviours are left out and reported instead.
    ASSERT_TRUE(controller) << error;
    GameObject* go = GameObject::Create("lonely");
    auto* animator = go->AddComponent<Animator>();
    animator->SetController(controller);
    EXPECT_TRUE(animator->GetBehaviours<StateBehaviour>().empty());
    Runtime::Step(2.0);  // two loops, two events, one warning
    const std::vector<std::string> messages = log.Texts();
    int noReceiver = 0;
    for (const std::string& m : messages)
        noReceiver += m.find("no receiver for clip event 'Nobody'") != std::string::npos;
    EXPECT_EQ(noReceiver, 1);
    // One message for each bad behaviour, in the order of the data, then the event's warning,
    // which can only come once time moves.
    EXPECT_GE(messages.size(), 3u);
    EXPECT_NE(messages[0].find("'Unknown' is not a registered behaviour type"), std::string::npos)
        << messages[0];
    EXPECT_NE(messages[1].find("emotion"), std::string::npos) << messages[1];
}

TEST_F(AnimatorTest, DisabledOrDestroyedAnimatorsStopAdvancing) {
    GameObject* go = GameObject::Create("figure");
    auto* animator = go->AddComponent<Animator>();
    ASSERT_TRUE(animator->SetController("TestBlink"));
    Runtime::Step(0.25);
    // Disabling keeps the position in the clip: 0.25 stays through the disabled step, and the next
    // enabled one makes 0.5.
    animator->SetEnabled(false);
    Runtime::Step(0.25);
    EXPECT_FLOAT_EQ(animator->GetCurrentStateInfo(0).normalizedTime, 0.25f);
    animator->SetEnabled(true);
    Runtime::Step(0.25);
    EXPECT_FLOAT_EQ(animator->GetCurrentStateInfo(0).normalizedTime, 0.5f);
    // The animator goes with its object, so its pointer must not be used from here on.
    Destroy(go);
    Runtime::Step(0.25);
    Runtime::Step(0.25);  // nothing left to advance, nothing touched
}

namespace {

// Sets off what a clip event on the figure asks, on other animators.
class Stage : public Component, public AnimationEventReceiver {
  public:
    Animator* switchOff = nullptr;
    Animator* destroy = nullptr;
    Stage() {
        RegisterAnimationEvent("Cue", [this] {
            Log().push_back("Cue");
            if (switchOff) switchOff->SetEnabled(false);
            // The pointer is emptied before the call, so a second cue cannot destroy the same
            // animator again.
            if (destroy) DestroyImmediate(std::exchange(destroy, nullptr));
        });
    }
};

std::shared_ptr<const AnimatorController> Inline(const char* json) {
    std::string error;
    auto c = AnimatorController::Parse(json, "animators/Inline", error);
    // An expectation, not an assertion, because gtest's ASSERT macros need a function that returns
    // void; a failed parse therefore gives the caller null.
    EXPECT_TRUE(c) << error;
    return c;
}

}  // namespace

// Animators with nothing to test or fire only move their clips on; the walk meets a clip event's handler
// that switches off or destroys animators further on all the same, and those after them still move.
TEST_F(AnimatorTest, AClipEventStopsTheAnimatorsItNamesWhetherTheOthersStandStillOrNot) {
    const auto still = Inline(R"({"clips": [{"name": "c", "length": 1, "loop": true}],
                                  "layers": [{"states": [{"name": "S", "clip": "c"}]}]})");
    const auto cued = Inline(R"({"clips": [{"name": "c", "length": 1, "loop": true,
                                            "events": [{"time": 0.45, "function": "Cue"}]}],
                                 "layers": [{"states": [{"name": "S", "clip": "c"}]}]})");
    GameObject* go = GameObject::Create("stage");
    auto* stage = go->AddComponent<Stage>();
    std::vector<Animator*> animators;
    // Animators move on in the order they were added. The cue sits on index 1, so 0 has already
    // moved when it fires, while 2, 3 and 4 are still waiting for their turn.
    for (int i = 0; i < 5; ++i) {
        animators.push_back(go->AddComponent<Animator>());
        animators.back()->SetController(i == 1 ? cued : still);
    }
    stage->switchOff = animators[2];
    stage->destroy = animators[3];
    // Three steps reach 0.375, short of the cue at 0.45; the fourth goes from there to 0.5 and
    // passes it.
    for (int i = 0; i < 4; ++i) Runtime::Step(0.125);  // half a second: the cue comes in the last step
    EXPECT_EQ(Log(), std::vector<std::string>{"Cue"});
    const auto at = [&](int i) {
        return animators[static_cast<std::size_t>(i)]->GetCurrentStateInfo(0).normalizedTime;
    };
    EXPECT_FLOAT_EQ(at(0), 0.5f);
    EXPECT_FLOAT_EQ(at(1), 0.5f);
    EXPECT_FLOAT_EQ(at(2), 0.375f) << "switched off before its turn";
    // Index 3 is skipped because its pointer is dead after the cue; index 4 shows that the walk
    // went on past the gap.
    EXPECT_FLOAT_EQ(at(4), 0.5f);
    Runtime::Step(0.125);
    EXPECT_FLOAT_EQ(at(0), 0.625f);
    EXPECT_FLOAT_EQ(at(2), 0.375f);
    EXPECT_FLOAT_EQ(at(4), 0.625f);
}

#include "engine/AudioSource.h"
#include "engine/Camera.h"
#include "engine/Instantiate.h"
#include "engine/Light.h"
#include "engine/ParticleSystem.h"
#include "engine/ReflectRegistry.h"
#include "engine/Renderer.h"
#include "engine/Template.h"

TEST_F(AnimatorTest, TemplatesNameThePresentationComponentsAndSetTheirFields) {
    RegisterEngineComponents();
    std::string error;
    auto data = Templates::Parse(R"({
      "name": "Stage",
      "components": [
        {"type": "Animator", "controllerName": "TestBlink", "updateMode": "UnscaledTime"},
        {"type": "AudioSource", "volume": 0.5, "loop": true, "playOnAwake": false},
        {"type": "ParticleSystem", "main": {"duration": 2, "loop": false, "startDelayMultiplier": 0.8},
         "emission": {"rateOverTimeMultiplier": 3}},
        {"type": "Light", "range": 4.5, "color": "#FF0000"},
        {"type": "Camera", "fieldOfView": 52},
        {"type": "Renderer", "materials": [{"name": "hair", "mainTexture": "hair_1", "color": [1, 0.5, 0, 1]}]}
      ]
    })",
                                 "templates/Stage.json", &error);
    ASSERT_TRUE(data) << error;
    GameObject* stage = Instantiate(*data, nullptr, &error);
    ASSERT_TRUE(stage) << error;
    auto* animator = stage->GetComponent<Animator>();
    ASSERT_TRUE(animator);
    EXPECT_EQ(animator->updateMode, AnimatorUpdateMode::UnscaledTime);
    EXPECT_TRUE(animator->HasParameter("isBlink"));  // loaded when it woke
    EXPECT_FLOAT_EQ(stage->GetComponent<AudioSource>()->volume, 0.5f);
    // A nested object in the data fills the member of the same name, here main.
    EXPECT_FLOAT_EQ(stage->GetComponent<ParticleSystem>()->main.startDelayMultiplier, 0.8f);
    EXPECT_FALSE(stage->GetComponent<ParticleSystem>()->main.loop);
    EXPECT_FLOAT_EQ(stage->GetComponent<Light>()->range, 4.5f);
    EXPECT_FLOAT_EQ(stage->GetComponent<Camera>()->fieldOfView, 52.0f);
    EXPECT_EQ(stage->GetComponent<Renderer>()->material().mainTexture, "hair_1");
    EXPECT_FLOAT_EQ(stage->GetComponent<Renderer>()->material().color.g, 0.5f);

    // A wrong type in a template fails the whole parse, and the error names the field, unlike a
    // state behaviour's bad field, which is only logged.
    EXPECT_FALSE(Templates::Parse(R"({"name": "Bad", "components": [{"type": "Light", "range": "far"}]})",
                                  "templates/Bad.json", &error));
    EXPECT_NE(error.find("range"), std::string::npos) << error;
}
