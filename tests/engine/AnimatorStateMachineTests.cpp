/*
 * Runs the animator state machine without game objects: a controller is parsed from JSON text, a
 * Recorder takes it through SetController, parameters are set, and Advance moves time on by hand.
 * The machine reports entered and left states and clip events through virtual hooks, which the
 * Recorder turns into a list of strings, so tests can compare order as well as outcome. Default
 * states are entered in the log by the first Advance, not by SetController. Several tests compare
 * times with exact equality, which works because they add up steps in double just as the expected
 * values do. Others check the parser's errors and its results.
 */
#include "engine/AnimatorStateMachine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/Debug.h"
#include "support/LogCapture.h"

using engine::AnimatorController;
using engine::AnimatorStateMachine;

namespace {

// A small figure: idle loops, a click plays once and returns, a boring pose is entered by a float and left by
// a bool; an any-state trigger jumps to "Hit"; a second layer blinks on its own.
constexpr const char* kFigure = R"({
  "parameters": [
    {"name": "Click", "type": "Trigger"},
    {"name": "IsBoring", "type": "Bool"},
    {"name": "activity", "type": "Float", "default": 0.5},
    {"name": "imageIndex", "type": "Int"},
    {"name": "Hit", "type": "Trigger"}
  ],
  "clips": [
    {"name": "idle", "length": 1.0, "loop": true,
     "events": [{"time": 0.5, "function": "keyb_click"}]},
    {"name": "click", "length": 0.5,
     "events": [{"time": 0.0, "function": "mouse_click"}, {"time": 0.25, "function": "MouseTake", "int": 2}]},
    {"name": "blink", "length": 0.25, "loop": true}
  ],
  "layers": [
    {"name": "Base", "default": "Idle",
     "states": [
       {"name": "Idle", "clip": "idle"},
       {"name": "Click", "clip": "click"},
       {"name": "Boring", "duration": 2.0, "loop": true},
       {"name": "Image", "duration": 1.0},
       {"name": "Hit", "duration": 0.5}
     ],
     "transitions": [
       {"from": "Any", "to": "Hit", "conditions": [{"parameter": "Hit"}]},
       {"from": "Idle", "to": "Click", "conditions": [{"parameter": "Click"}]},
       {"from": "Click", "to": "Idle", "exitTime": 1.0},
       {"from": "Idle", "to": "Boring", "conditions": [{"parameter": "activity", "mode": "Less", "threshold": 0.1}]},
       {"from": "Boring", "to": "Idle", "conditions": [{"parameter": "IsBoring", "mode": "IfNot"}], "exitTime": 0.5},
       {"from": "Idle", "to": "Image", "conditions": [{"parameter": "imageIndex", "mode": "Equals", "threshold": 3}]},
       {"from": "Image", "to": "Idle", "exitTime": 1.0, "duration": 0.25},
       {"from": "Hit", "to": "Idle", "exitTime": 1.0}
     ]},
    {"name": "Eyes", "weight": 0.5,
     "states": [{"name": "Open", "duration": 1.5}, {"name": "Blink", "clip": "blink"}],
     "transitions": [{"from": "Open", "to": "Blink", "exitTime": 1.0}]}
  ]
})";

// Records what the machine tells its owner.
class Recorder : public AnimatorStateMachine {
  public:
    // Holds the calls in the order they came. The layer is not written down, so states of
    // different layers are told apart by their names alone.
    std::vector<std::string> log;

  protected:
    void OnStateEntered(int layer, int state) override { log.push_back("enter " + Name(layer, state)); }
    void OnStateLeft(int layer, int state) override { log.push_back("leave " + Name(layer, state)); }
    void OnClipEvent(const engine::AnimationEvent& e) override {
        // The number is added only if the event carried one: MouseTake with int 2 is logged as
        // "event MouseTake(2)", mouse_click without brackets.
        log.push_back("event " + e.functionName +
                      (e.hasInt ? "(" + std::to_string(e.intParameter) + ")" : ""));
    }

  private:
    std::string Name(int layer, int state) const {
        // The indices come from the machine itself and are used unchecked, so a controller must be
        // set and both must be in its range.
        return controller()
            ->layers[static_cast<std::size_t>(layer)]
            .states[static_cast<std::size_t>(state)]
            .name;
    }
};

// Parses afresh on each call, so two machines given Figure() share no controller object. The check
// is an EXPECT because gtest's ASSERT macros need a function that returns void; after a failed
// parse the caller gets null.
std::shared_ptr<const AnimatorController> Figure() {
    std::string error;
    auto c = AnimatorController::Parse(kFigure, "animators/Figure", error);
    EXPECT_TRUE(c) << error;
    return c;
}

class AnimatorStateMachineTest : public ::testing::Test {
  protected:
    void SetUp() override {
        machine.SetController(Figure());
        // A step of zero length enters the states without using up any clip time, and clearing the
        // log afterwards lets each test start with Idle and Open at time 0 and no records.
        machine.Advance(0.0f);  // enters the default states
        machine.log.clear();
    }
    std::string State(int layer = 0) const { return machine.GetCurrentStateInfo(layer).name; }
    Recorder machine;
};

}  // namespace

TEST_F(AnimatorStateMachineTest, ExitTimeTransitionHappensExactlyAtTheClipEndAndKeepsTheRest) {
    // The trigger is acted on at the start of the step, so the whole 0.25 s goes to the 0.5 s
    // click clip: normalized time 0.5. Its events at 0.0 and 0.25 s both fire, since the start of
    // a newly entered clip and the end of a step count as passed.
    machine.SetTrigger("Click");
    machine.Advance(0.25f);
    EXPECT_EQ(State(), "Click");
    EXPECT_FLOAT_EQ(machine.GetCurrentStateInfo(0).normalizedTime, 0.5f);
    machine.Advance(0.5f);  // the click ends 0.25 s into this step; idle gets the other 0.25 s
    EXPECT_EQ(State(), "Idle");
    EXPECT_FLOAT_EQ(machine.GetCurrentStateInfo(0).normalizedTime, 0.25f);
    EXPECT_EQ(machine.log, (std::vector<std::string>{"leave Idle", "enter Click", "event mouse_click",
                                                     "event MouseTake(2)", "leave Click", "enter Idle"}));
}

TEST_F(AnimatorStateMachineTest, TriggersAreConsumedByTheTransitionThatUsesThem) {
    machine.SetTrigger("Click");
    // A trigger can be read as a bool: true while it waits, false once a transition has used it.
    EXPECT_TRUE(machine.GetBool("Click"));
    // Exactly the length of the click clip, which brings the layer to the exit point. If the
    // trigger were still set, the next step would start a second click from Idle.
    machine.Advance(0.5f);
    EXPECT_FALSE(machine.GetBool("Click"));
    machine.Advance(0.1f);
    EXPECT_EQ(State(), "Idle");  // the click played once only
    // A trigger taken back before any step must leave no trace, even though it was set for a
    // moment.
    machine.SetTrigger("Click");
    machine.ResetTrigger("Click");
    machine.Advance(0.1f);
    EXPECT_EQ(State(), "Idle");
}

TEST_F(AnimatorStateMachineTest, ConditionsOnEachParameterType) {
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing and get their
        // machine as an argument.
        void (*set)(AnimatorStateMachine&);
        const char* expected;
    };
    // "Less" is strict, so an activity of 0.1 does not pass a threshold of 0.1, while 0.05 does.
    const Case cases[] = {
        {"float below threshold", [](AnimatorStateMachine& m) { m.SetFloat("activity", 0.05f); }, "Boring"},
        {"float at threshold", [](AnimatorStateMachine& m) { m.SetFloat("activity", 0.1f); }, "Idle"},
        {"int equal", [](AnimatorStateMachine& m) { m.SetInteger("imageIndex", 3); }, "Image"},
        {"int not equal", [](AnimatorStateMachine& m) { m.SetInteger("imageIndex", 2); }, "Idle"},
        {"any-state trigger", [](AnimatorStateMachine& m) { m.SetTrigger("Hit"); }, "Hit"},
    };
    for (const Case& c : cases) {
        Recorder m;
        m.SetController(Figure());
        // Set before the first step, so one Advance must both enter Idle and take the transition.
        // 0.1 s is too short to come back: Hit exits at 0.5 s, Image and Boring at 1 s.
        c.set(m);
        m.Advance(0.1f);
        EXPECT_EQ(m.GetCurrentStateInfo(0).name, c.expected) << c.name;
    }
}

// Conditions are tested again only when a parameter changed: a change after many quiet steps, one undone
// before the next step, a value set again unchanged, and a trigger a transition used must each read right.
TEST_F(AnimatorStateMachineTest, AParameterChangedAfterManyQuietStepsIsSeenAtTheNextStep) {
    struct Case {
        const char* name;
        void (*change)(AnimatorStateMachine&);
        const char* expected;
    };
    const Case cases[] = {
        {"float falls below its threshold", [](AnimatorStateMachine& m) { m.SetFloat("activity", 0.05f); },
         "Boring"},
        {"float set to the same value", [](AnimatorStateMachine& m) { m.SetFloat("activity", 0.5f); },
         "Idle"},
        {"float changed and changed back",
         [](AnimatorStateMachine& m) {
             // The value dips below 0.1 and returns with no step between. Only the value at the
             // time of the step may count, so Idle stays.
             m.SetFloat("activity", 0.05f);
             m.SetFloat("activity", 0.5f);
         },
         "Idle"},
        {"float through an id",
         [](AnimatorStateMachine& m) {
             // Setting through an id has to mark the parameter as changed just as setting by name
             // does, or the step would miss it.
             engine::AnimatorParameterId activity{"activity"};
             m.SetFloat(activity, 0.0f);
         },
         "Boring"},
        {"int reaches its value", [](AnimatorStateMachine& m) { m.SetInteger("imageIndex", 3); }, "Image"},
        {"trigger set and reset",
         [](AnimatorStateMachine& m) {
             m.SetTrigger("Hit");
             m.ResetTrigger("Hit");
         },
         "Idle"},
        {"any-state trigger", [](AnimatorStateMachine& m) { m.SetTrigger("Hit"); }, "Hit"},
        {"played to another state", [](AnimatorStateMachine& m) { m.Play("Boring"); }, "Boring"},
    };
    for (const Case& c : cases) {
        Recorder m;
        m.SetController(Figure());
        double clipTime = 0.0;  // the quiet steps still move the clip on, step by step, and pass its events
        // 100 steps make about 1.67 s. Idle passes its event at 0.5 and 1.5 s, hence two clicks,
        // and the second layer has moved from Open, which lasts 1.5 s, to Blink.
        for (int i = 0; i < 100; ++i) {
            m.Advance(1.0f / 60.0f);
            // The step is widened from float before adding, and in the same order as the machine's
            // steps, so the sum can be compared for equality. Idle's clip is 1 s long, which makes
            // seconds and normalized time the same number.
            clipTime += static_cast<double>(1.0f / 60.0f);
        }
        ASSERT_EQ(m.GetCurrentStateInfo(0).name, "Idle") << c.name;
        EXPECT_EQ(m.GetCurrentStateInfo(0).normalizedTime, static_cast<float>(clipTime)) << c.name;
        EXPECT_EQ(std::count(m.log.begin(), m.log.end(), "event keyb_click"), 2) << c.name;
        EXPECT_EQ(m.GetCurrentStateInfo(1).name, "Blink") << c.name;
        c.change(m);
        m.Advance(1.0f / 60.0f);
        EXPECT_EQ(m.GetCurrentStateInfo(0).name, c.expected) << c.name;
    }
    // A parameter the state's transitions do not read changes every step; one they read is still seen.
    {
        Recorder m;
        m.SetController(Figure());
        for (int i = 0; i < 60; ++i) {
            // IsBoring is read by the transition out of Boring, not by those out of Idle, so this
            // constant change must neither move Idle nor hide the later change of imageIndex.
            m.SetBool("IsBoring", i % 2 == 0);
            m.Advance(1.0f / 60.0f);
        }
        ASSERT_EQ(m.GetCurrentStateInfo(0).name, "Idle");
        m.SetInteger("imageIndex", 3);
        m.Advance(1.0f / 60.0f);
        EXPECT_EQ(m.GetCurrentStateInfo(0).name, "Image");
    }
    // A float the state's transitions read moves every step without crossing their threshold; the step
    // after it crosses sees it, and the way back is seen the same.
    {
        Recorder m;
        m.SetController(Figure());
        // Keeps Boring from being left once it is entered, since its transition asks for IsBoring
        // to be false.
        m.SetBool("IsBoring", true);
        for (int i = 0; i < 60; ++i) {
            // Falls from 0.5 to 0.205 over the loop and so stays above the threshold of 0.1
            // throughout.
            m.SetFloat("activity", 0.5f - 0.005f * static_cast<float>(i));
            m.Advance(1.0f / 60.0f);
        }
        ASSERT_EQ(m.GetCurrentStateInfo(0).name, "Idle");
        m.SetFloat("activity", 0.0999f);
        m.Advance(1.0f / 60.0f);
        EXPECT_EQ(m.GetCurrentStateInfo(0).name, "Boring");
        for (int i = 0; i < 20; ++i) {
            m.SetFloat("activity", 0.05f + 0.001f * static_cast<float>(i));
            // True for ten steps, then false for ten, so the condition to leave holds during the
            // second half. The state has had only 21 steps by the end, 0.35 s, and its exit point
            // is at 1 s.
            m.SetBool("IsBoring", i < 10);
            m.Advance(1.0f / 60.0f);
        }
        EXPECT_EQ(m.GetCurrentStateInfo(0).name, "Boring") << "left before the exit time";
        m.SetFloat("activity", 0.5f);  // or the rest of the step would be spent going back
        // From 0.35 s to 1.05 s, past the exit point at 1 s; the last 0.05 s goes to Idle.
        m.Advance(0.7f);
        EXPECT_EQ(m.GetCurrentStateInfo(0).name, "Idle");
        m.SetFloat("activity", 0.1f);
        m.Advance(1.0f / 60.0f);
        EXPECT_EQ(m.GetCurrentStateInfo(0).name, "Idle");
        m.SetFloat("activity", 0.09f);
        m.Advance(1.0f / 60.0f);
        EXPECT_EQ(m.GetCurrentStateInfo(0).name, "Boring");
    }
    // A trigger used by a transition is spent: the same state is not entered again until it is set again.
    machine.SetTrigger("Click");
    machine.Advance(0.6f);  // the click plays and returns to idle
    // Another half second in Idle, long enough for a trigger that was not really spent to show
    // itself as a second click.
    for (int i = 0; i < 30; ++i) machine.Advance(1.0f / 60.0f);
    EXPECT_EQ(State(), "Idle");
    EXPECT_FALSE(machine.GetBool("Click"));
    engine::AnimatorParameterId click{"Click"};
    machine.SetTrigger("Click");
    // Set by name, read by id: both must lead to the same value.
    EXPECT_TRUE(machine.GetBool(click));
    machine.Advance(1.0f / 60.0f);
    EXPECT_EQ(State(), "Click");
    EXPECT_EQ(machine.CurrentStateName(0), "Click");
    // The figure has two layers, so index 5 is out of range and gives an empty name instead of a
    // failure.
    EXPECT_EQ(machine.CurrentStateName(5), "");
    // The name follows a jump and a new start as well as a transition.
    ASSERT_TRUE(machine.Play("Boring"));
    EXPECT_EQ(machine.CurrentStateName(0), "Boring");
    // Right after SetController, before any step, the names are already those of the default
    // states. Eyes names no default, so its first state, Open, is used.
    machine.SetController(Figure());
    EXPECT_EQ(machine.CurrentStateName(0), "Idle");
    EXPECT_EQ(machine.CurrentStateName(1), "Open");
}

TEST_F(AnimatorStateMachineTest, ExitTimeOnALoopingStateWaitsForThatPointOfALoop) {
    // IsBoring is set so that Boring holds while the test enters it; activity 0 is what leads
    // there from Idle.
    machine.SetBool("IsBoring", true);
    machine.SetFloat("activity", 0.0f);
    machine.Advance(0.25f);
    ASSERT_EQ(State(), "Boring");
    machine.SetBool("IsBoring", false);
    machine.Advance(0.5f);  // 0.75 s into a 2 s loop: the exit point is at 1 s
    EXPECT_EQ(State(), "Boring");
    // Raised so that Idle, reached in the middle of the next step, does not go straight back to
    // Boring with the time left over.
    machine.SetFloat("activity", 1.0f);
    machine.Advance(0.75f);  // reaches 1 s after 0.25 s, then 0.5 s of idle
    EXPECT_EQ(State(), "Idle");
    EXPECT_FLOAT_EQ(machine.GetCurrentStateInfo(0).normalizedTime, 0.5f);
}

TEST_F(AnimatorStateMachineTest, ATransitionWithADurationLeavesTheOldStateWhenItEnds) {
    machine.SetInteger("imageIndex", 3);
    machine.Advance(0.5f);
    // Idle would return to Image if the index were still 3. The value can be changed now because
    // the way out of Image depends on the exit time alone.
    machine.SetInteger("imageIndex", 0);
    machine.log.clear();
    machine.Advance(0.5f);  // the image pose ends; its 0.25 s blend starts
    // While the blend runs, the state reported is already the one being entered. The old one is
    // left only when the blend ends, so here "enter" comes before "leave", the reverse of a
    // transition without a duration.
    EXPECT_EQ(State(), "Idle");
    EXPECT_TRUE(machine.IsInTransition(0));
    EXPECT_EQ(machine.log, std::vector<std::string>{"enter Idle"});
    machine.Advance(0.25f);
    EXPECT_FALSE(machine.IsInTransition(0));
    EXPECT_EQ(machine.log, (std::vector<std::string>{"enter Idle", "leave Image"}));
}

TEST_F(AnimatorStateMachineTest, LoopingClipEventsFireEveryLoopEvenWithinOneLongStep) {
    machine.Advance(2.75f);  // events at 0.5, 1.5 and 2.5 s; the eyes layer blinks at 1.5 s
    // The log runs layer by layer, not by time: the first layer goes through the whole step before
    // the second starts. That is why the click at 2.5 s stands before Open being left at 1.5 s.
    EXPECT_EQ(machine.log, (std::vector<std::string>{"event keyb_click", "event keyb_click",
                                                     "event keyb_click", "leave Open", "enter Blink"}));
    // Normalized time keeps counting whole loops: 2.75 means two full rounds and three quarters of
    // the third.
    EXPECT_FLOAT_EQ(machine.GetCurrentStateInfo(0).normalizedTime, 2.75f);
}

TEST_F(AnimatorStateMachineTest, LayersAdvanceIndependentlyAndKeepTheirWeights) {
    EXPECT_EQ(machine.layerCount(), 2);
    EXPECT_EQ(machine.GetLayerIndex("Eyes"), 1);
    EXPECT_EQ(machine.GetLayerIndex("Mouth"), -1);
    // Base gives no weight in the figure and reads as 1, while Eyes gives 0.5.
    EXPECT_FLOAT_EQ(machine.GetLayerWeight(0), 1.0f);
    EXPECT_FLOAT_EQ(machine.GetLayerWeight(1), 0.5f);
    // A weight of 0 does not stop a layer; Eyes must still reach Blink at the end of its 1.5 s.
    machine.SetLayerWeight(1, 0.0f);
    machine.Advance(1.5f);
    EXPECT_EQ(State(1), "Blink");
    EXPECT_EQ(State(0), "Idle");
    EXPECT_FLOAT_EQ(machine.GetLayerWeight(1), 0.0f);
    // A layer index out of range reads as weight 0.
    EXPECT_FLOAT_EQ(machine.GetLayerWeight(7), 0.0f);
}

TEST_F(AnimatorStateMachineTest, PlayJumpsAndSpeedScalesTime) {
    // Needed for the last check: the step below carries Boring across its exit point at 1 s, and
    // with IsBoring false it would leave there.
    machine.SetBool("IsBoring", true);
    EXPECT_TRUE(machine.Play("Boring", 0, 0.25f));
    // Play acts at once, so both records are there without a step, and the normalized time is the
    // one that was asked for.
    EXPECT_EQ(machine.log, (std::vector<std::string>{"leave Idle", "enter Boring"}));
    EXPECT_FLOAT_EQ(machine.GetCurrentStateInfo(0).normalizedTime, 0.25f);
    // An unknown state and an unknown layer are refused with false, and Boring plays on
    // undisturbed.
    EXPECT_FALSE(machine.Play("Dance"));
    EXPECT_FALSE(machine.Play("Idle", 5));
    machine.speed = 2.0f;
    // 0.5 s at double speed is 1 s of a 2 s state, which adds 0.5 to the starting 0.25.
    machine.Advance(0.5f);
    EXPECT_FLOAT_EQ(machine.GetCurrentStateInfo(0).normalizedTime, 0.75f);
}

TEST_F(AnimatorStateMachineTest, UnknownOrMistypedParametersWarnOnceAndReadAsZero) {
    testsupport::LogCapture log;
    // Two writes and one read of the same missing name give a single warning. The other two
    // warnings come from reading a Float as a bool and a Bool as an integer; HasParameter adds
    // none.
    machine.SetFloat("isCalm", 1.0f);
    machine.SetFloat("isCalm", 2.0f);
    EXPECT_FLOAT_EQ(machine.GetFloat("isCalm"), 0.0f);
    EXPECT_FALSE(machine.GetBool("activity"));
    EXPECT_EQ(machine.GetInteger("IsBoring"), 0);
    EXPECT_FALSE(machine.HasParameter("isCalm"));
    const std::vector<std::string> warnings = log.Texts(engine::LogType::Warning);
    ASSERT_EQ(warnings.size(), 3u);
    EXPECT_NE(warnings[0].find("'isCalm' does not exist"), std::string::npos);
    EXPECT_NE(warnings[1].find("'activity' has another type"), std::string::npos);

    // Setting a parameter, stepping and asking for the state must all work with no controller, and
    // the state's name is then empty.
    AnimatorStateMachine empty;  // no controller at all
    empty.SetBool("isCalm", true);
    empty.Advance(1.0f);
    EXPECT_EQ(empty.GetCurrentStateInfo(0).name, "");
}

// A parameter id is found once per machine and controller: it keeps to the machine it is used on, finds the
// parameter again in a new controller (where it may sit elsewhere), and warns about a missing or mistyped
// parameter as the name would.
TEST_F(AnimatorStateMachineTest, AParameterIdFollowsTheMachineAndTheControllerItIsUsedWith) {
    // One id object is used on two machines and two controllers below. Activity is the third
    // parameter in the figure but the second in the other controller, so a position remembered
    // from one would read the wrong value in the other.
    engine::AnimatorParameterId activity{"activity"};
    EXPECT_TRUE(machine.HasParameter(activity));
    EXPECT_FLOAT_EQ(machine.GetFloat(activity), 0.5f);
    machine.SetFloat(activity, 0.05f);
    // Written through the id and read by name, to show that both reach the same parameter.
    EXPECT_FLOAT_EQ(machine.GetFloat("activity"), 0.05f);
    machine.Advance(0.1f);
    EXPECT_EQ(State(), "Boring");

    std::string error;
    const auto other = AnimatorController::Parse(R"({
      "parameters": [{"name": "speed", "type": "Float", "default": 2},
                     {"name": "activity", "type": "Float", "default": 0.75}],
      "layers": [{"name": "Base", "states": [{"name": "Still", "duration": 1.0}]}]
    })",
                                                 "animators/Other", error);
    ASSERT_TRUE(other) << error;
    Recorder second;
    second.SetController(other);
    EXPECT_FLOAT_EQ(second.GetFloat(activity), 0.75f);
    second.SetFloat(activity, 0.9f);
    EXPECT_FLOAT_EQ(second.GetFloat("activity"), 0.9f);
    EXPECT_FLOAT_EQ(second.GetFloat("speed"), 2.0f);
    // The id was last used on the second machine; coming back to the first must not bring along
    // the second's 0.9 or its position.
    EXPECT_FLOAT_EQ(machine.GetFloat(activity), 0.05f) << "each machine keeps its own value";
    // Here the machine stays and its controller changes. The value becomes the new controller's
    // default, 0.75, so the 0.05 set earlier does not carry over.
    machine.SetController(other);
    EXPECT_FLOAT_EQ(machine.GetFloat(activity), 0.75f) << "found again in the new controller";

    testsupport::LogCapture log;
    engine::AnimatorParameterId missing{"isCalm"}, speed{"speed"};
    machine.SetFloat(missing, 1.0f);
    machine.SetFloat(missing, 2.0f);
    EXPECT_FALSE(machine.HasParameter(missing));
    EXPECT_FLOAT_EQ(machine.GetFloat(missing), 0.0f);
    EXPECT_FLOAT_EQ(machine.GetFloat(speed), 2.0f);
    machine.SetController(Figure());  // no "speed" there
    // This id was found in the previous controller. Asking for it now must answer no, and without
    // a warning, as the count below allows only two.
    EXPECT_FALSE(machine.HasParameter(speed));
    engine::AnimatorParameterId boring{"IsBoring"};
    EXPECT_FLOAT_EQ(machine.GetFloat(boring), 0.0f);
    // The texts are taken here, before the type checks further down, so the mistyped read made
    // there does not add to this count.
    const std::vector<std::string> warnings = log.Texts(engine::LogType::Warning);
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_NE(warnings[0].find("'isCalm' does not exist"), std::string::npos);
    EXPECT_NE(warnings[1].find("'IsBoring' has another type"), std::string::npos);

    // The same name may be another type in another controller: an id follows it there both ways.
    const auto typed = AnimatorController::Parse(R"({
      "parameters": [{"name": "IsBoring", "type": "Float", "default": 0.25}],
      "layers": [{"name": "Base", "states": [{"name": "Still", "duration": 1.0}]}]
    })",
                                                 "animators/Typed", error);
    ASSERT_TRUE(typed) << error;
    // A separate machine, so that one id can go back and forth between a Float and a Bool of the
    // same name.
    Recorder third;
    third.SetController(typed);
    engine::AnimatorParameterId isBoring{"IsBoring"};
    EXPECT_FLOAT_EQ(third.GetFloat(isBoring), 0.25f);
    machine.SetBool("IsBoring", true);
    EXPECT_TRUE(machine.GetBool(isBoring)) << "a bool in the figure's controller";
    // Asking for the wrong type gives 0 even though the bool is true; the value is not converted.
    EXPECT_FLOAT_EQ(machine.GetFloat(isBoring), 0.0f) << "not a float there";
    third.SetFloat(isBoring, 0.5f);
    EXPECT_FLOAT_EQ(third.GetFloat("IsBoring"), 0.5f) << "a float again in its own";
    EXPECT_TRUE(machine.GetBool("IsBoring"));

    AnimatorStateMachine empty;  // no controller at all
    // The id has already been found on other machines, which must not make an empty machine claim
    // the parameter.
    EXPECT_FALSE(empty.HasParameter(activity));
}

TEST(AnimatorController, BrokenControllersNameTheFileAndTheField) {
    struct Case {
        const char* json;
        // Path of the faulty value as the error writes it, with indices from 0. For text that is
        // not complete JSON there is no field, so the file name stands here.
        const char* field;
    };
    // Among the faults are names that lead nowhere (a clip, a default, a target state, a
    // parameter), a repeated state name, a transition with neither condition nor exit time, a mode
    // that does not suit a Float, and a number with a fraction where an integer is needed.
    const Case cases[] = {
        {"{", "animators/Bad"},
        {R"({"layers": []})", "layers"},
        {R"({"layers": [{"states": [{"name": "A", "clip": "nope"}]}]})", "layers[0].states[0].clip"},
        {R"({"layers": [{"states": [{"name": "A"}, {"name": "A"}]}]})", "layers[0].states[1].name"},
        {R"({"layers": [{"default": "B", "states": [{"name": "A"}]}]})", "layers[0].default"},
        {R"({"layers": [{"states": [{"name": "A", "duration": "long"}]}]})", "layers[0].states[0].duration"},
        {R"({"layers": [{"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "Z", "exitTime": 1}]}]})",
         "layers[0].transitions[0].to"},
        {R"({"layers": [{"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "A"}]}]})",
         "layers[0].transitions[0]"},
        {R"({"layers": [{"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "A",
            "conditions": [{"parameter": "x"}]}]}]})",
         "layers[0].transitions[0].conditions[0].parameter"},
        {R"({"parameters": [{"name": "f", "type": "Float"}], "layers": [{"states": [{"name": "A"}],
            "transitions": [{"from": "A", "to": "A", "conditions": [{"parameter": "f", "mode": "If"}]}]}]})",
         "layers[0].transitions[0].conditions[0].mode"},
        {R"({"parameters": [{"name": "f", "type": "Colour"}], "layers": [{"states": [{"name": "A"}]}]})",
         "parameters[0].type"},
        {R"({"clips": [{"name": "c", "events": [{"time": 0.1, "function": "F", "int": 1.5}]}],
            "layers": [{"states": [{"name": "A", "clip": "c"}]}]})",
         "clips[0].events[0].int"},
        {R"({"layers": [{"states": [{"name": "A", "behaviours": [{"emotion": 1}]}]}]})",
         "layers[0].states[0].behaviours[0].type"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(AnimatorController::Parse(c.json, "animators/Bad", error), nullptr) << c.json;
        EXPECT_NE(error.find("animators/Bad"), std::string::npos) << error;
        // A search for part of the text, so the wording around the path may change freely. It
        // would also accept a longer path that begins with the expected one.
        EXPECT_NE(error.find(c.field), std::string::npos) << error;
    }
}

TEST(AnimatorController, BehavioursKeepTheirFieldsAndEventsAreSorted) {
    std::string error;
    // The later event is written first on purpose; stepping through a clip relies on time order,
    // so the parser has to put A at 0.5 s before B at 1.5 s.
    auto c = AnimatorController::Parse(R"({
      "clips": [{"name": "c", "length": 2, "events": [{"time": 1.5, "function": "B"}, {"time": 0.5, "function": "A", "int": -4}]}],
      "layers": [{"states": [{"name": "S", "clip": "c", "behaviours": [{"type": "TransitionBehaviour", "transitionType": 2}]}]}]
    })",
                                       "animators/Ok", error);
    ASSERT_TRUE(c) << error;
    const auto& state = c->layers[0].states[0];
    ASSERT_EQ(state.behaviours.size(), 1u);
    EXPECT_EQ(state.behaviours[0].type, "TransitionBehaviour");
    // The type is taken out into its own member, and only the remaining keys stay in fields.
    EXPECT_EQ(state.behaviours[0].fields.dump(), R"({"transitionType":2})");
    ASSERT_EQ(state.clip.events.size(), 2u);
    EXPECT_EQ(state.clip.events[0].functionName, "A");
    EXPECT_EQ(state.clip.events[0].intParameter, -4);
    // B gave no number. hasInt tells that apart from an event that gave 0.
    EXPECT_FALSE(state.clip.events[1].hasInt);
}

TEST(AnimatorController, ACycleOfZeroLengthStatesCannotHangAStep) {
    std::string error;
    auto c = AnimatorController::Parse(R"({"layers": [{"states": [{"name": "A"}, {"name": "B"}],
      "transitions": [{"from": "A", "to": "B", "exitTime": 1}, {"from": "B", "to": "A", "exitTime": 1}]}]})",
                                       "animators/Cycle", error);
    ASSERT_TRUE(c) << error;
    Recorder m;
    m.SetController(c);
    m.Advance(1.0f);  // returns: the layer stops switching after a bounded number of transitions
    m.Advance(1.0f);
    EXPECT_FALSE(m.log.empty());
    // Each switch writes a leave and an enter, so fewer than 400 records mean fewer than 200
    // switches over both steps. The exact bound is left open.
    EXPECT_LT(m.log.size(), 400u);
}

namespace {

// A machine whose clips have no events: once nothing is left to test, its steps only move the clips on.
constexpr const char* kStill = R"({
  "parameters": [
    {"name": "Go", "type": "Bool"},
    {"name": "level", "type": "Float", "default": 0.5}
  ],
  "clips": [{"name": "still", "length": 1.0, "loop": true}],
  "layers": [
    {"name": "Base",
     "states": [{"name": "Rest", "clip": "still"}, {"name": "Run", "duration": 1.0}],
     "transitions": [
       {"from": "Run", "to": "Rest", "exitTime": 1.0},
       {"from": "Rest", "to": "Run", "conditions": [{"parameter": "Go"}]},
       {"from": "Rest", "to": "Run", "conditions": [{"parameter": "level", "mode": "Less", "threshold": 0.1}]}
     ]},
    {"name": "Other", "states": [{"name": "Still", "clip": "still"}]}
  ]
})";

// Gives a new controller object on each call, which the case that sets the controller again relies
// on to start the machine over.
std::shared_ptr<const AnimatorController> Still() {
    std::string error;
    auto c = AnimatorController::Parse(kStill, "animators/Still", error);
    EXPECT_TRUE(c) << error;
    return c;
}

}  // namespace

// Many steps with nothing to test let every layer stand still; whatever could move one afterwards is seen at
// the next step, and the clips' times stay the sums of the steps.
TEST(AnimatorStateMachineStill, WhatMovesAStillMachineIsSeenAtTheNextStep) {
    struct Case {
        const char* name;
        // Takes the Recorder rather than its base class, as the changes include Play,
        // SetController and the public speed.
        void (*change)(Recorder&);
        const char* expected;
        std::vector<std::string> log;  // told from the change to the end of the next step
        float speed;                   // the machine's speed for that step
    };
    // Run played at 0.995 of 1 s ends 0.005 s into the step and the rest goes to Rest, so one step
    // records four changes. Setting the controller again writes two enters and no leave: the old
    // states are dropped without a word.
    const Case cases[] = {
        {"nothing", [](Recorder&) {}, "Rest", {}, 1.0f},
        {"a bool its transition reads",
         [](Recorder& m) { m.SetBool("Go", true); },
         "Run",
         {"leave Rest", "enter Run"},
         1.0f},
        {"a float moved short of its threshold",
         [](Recorder& m) { m.SetFloat("level", 0.3f); },
         "Rest",
         {},
         1.0f},
        {"a float past its threshold",
         [](Recorder& m) { m.SetFloat("level", 0.05f); },
         "Run",
         {"leave Rest", "enter Run"},
         1.0f},
        {"a state played near its end",
         [](Recorder& m) { m.Play("Run", 0, 0.995f); },
         "Rest",
         {"leave Rest", "enter Run", "leave Run", "enter Rest"},
         1.0f},
        {"the controller set again",
         [](Recorder& m) { m.SetController(Still()); },
         "Rest",
         {"enter Rest", "enter Still"},
         1.0f},
        {"the speed doubled", [](Recorder& m) { m.speed = 2.0f; }, "Rest", {}, 2.0f},
    };
    constexpr float kStep = 1.0f / 60.0f;
    for (const Case& c : cases) {
        Recorder m;
        m.SetController(Still());
        double clipTime = 0.0;
        // Enough steps for the machine to settle into only moving its clips, with nothing pending
        // when the change comes.
        for (int i = 0; i < 100; ++i) {
            m.Advance(kStep);
            clipTime += static_cast<double>(kStep);
        }
        ASSERT_EQ(m.GetCurrentStateInfo(0).name, "Rest") << c.name;
        EXPECT_EQ(m.GetCurrentStateInfo(0).normalizedTime, static_cast<float>(clipTime)) << c.name;
        // Cleared before the change, not after it, because Play writes its records at once.
        m.log.clear();
        c.change(m);
        m.Advance(kStep);
        EXPECT_EQ(m.GetCurrentStateInfo(0).name, c.expected) << c.name;
        EXPECT_EQ(m.log, c.log) << c.name;
        // The other layer goes on as before, unless the machine started over.
        const double other = std::string(c.name) == "the controller set again"
                                 ? static_cast<double>(kStep)
                                 : clipTime + static_cast<double>(kStep) * static_cast<double>(c.speed);
        EXPECT_EQ(m.GetCurrentStateInfo(1).normalizedTime, static_cast<float>(other)) << c.name;
    }
}

namespace {

// One layer playing one clip with events, nothing to leave it: whatever the machine skips between events,
// each step must fire what the clip's own walk over that step's interval fires.
constexpr const char* kCuedLoop = R"({
  "clips": [{"name": "cued", "length": 1.0, "loop": true,
             "events": [{"time": 0.0, "function": "start"}, {"time": 0.25, "function": "quarter"},
                        {"time": 0.5, "function": "half"}, {"time": 1.0, "function": "end"}]}],
  "layers": [{"name": "Base", "states": [{"name": "Cued", "clip": "cued"}]}]
})";
// Does not loop: once 0.75 s is passed, later steps have no events to fire until the state is
// played again.
constexpr const char* kCuedOnce = R"({
  "clips": [{"name": "cued", "length": 0.75,
             "events": [{"time": 0.125, "function": "early"}, {"time": 0.5, "function": "late"}]}],
  "layers": [{"name": "Base", "states": [{"name": "Cued", "clip": "cued"}]}]
})";
// Two layers with events and one without, so a step may pass an event on one layer only.
constexpr const char* kCuedLayers = R"({
  "clips": [{"name": "fast", "length": 0.2, "loop": true, "events": [{"time": 0.05, "function": "fast"}]},
            {"name": "slow", "length": 3.0, "loop": true, "events": [{"time": 2.0, "function": "slow"}]},
            {"name": "plain", "length": 1.0, "loop": true}],
  "layers": [{"name": "A", "states": [{"name": "Fast", "clip": "fast"}]},
             {"name": "B", "states": [{"name": "Plain", "clip": "plain"}]},
             {"name": "C", "states": [{"name": "Slow", "clip": "slow"}]}]
})";

}  // namespace

TEST(AnimatorStateMachineEvents, EachStepFiresTheEventsItsIntervalPasses) {
    // A step of `dt` seconds, or (dt < 0) a Play of the layer's state at normalized time `play`.
    struct Action {
        // The sign chooses the kind of action, so 0 is still a real step, one that takes no time.
        float dt;
        float play = 0.0f;
        int layer = 0;
    };
    struct Case {
        const char* name;
        const char* controller;
        float speed;
        std::vector<Action> actions;
    };
    // 400 steps are about 6.7 s, several rounds of the 1 s loop. Their ends fall beside the events
    // rather than on them.
    std::vector<Action> sixtieths(400, Action{1.0f / 60.0f});
    // 0.125 has an exact binary form, so the sums have no rounding and steps end precisely on
    // 0.25, 0.5 and 1.0 s. An event there has to fire in one step only, not in both that touch it.
    std::vector<Action> eighths(40, Action{0.125f});  // lands exactly on the events
    std::vector<Action> replayed = sixtieths;
    // The inserts go from front to back, so each later one leaves the earlier ones in place and
    // the plays stand at actions 100, 200 and 300.
    replayed.insert(replayed.begin() + 100, Action{-1.0f, 0.1f});     // back before events already passed
    replayed.insert(replayed.begin() + 200, Action{-1.0f, 3.4999f});  // far on, just short of an event
    replayed.insert(replayed.begin() + 300, Action{-1.0f, 0.5f});     // onto an event
    std::vector<Action> mixed;
    // Every seventh step, the first included, is empty, which also wins where 5 divides the index
    // too, as at 35. Steps of 0.3 s are longer than the 0.2 s clip, so one step can pass a whole
    // loop of it.
    for (int i = 0; i < 300; ++i) mixed.push_back(Action{i % 7 == 0 ? 0.0f : (i % 5 == 0 ? 0.3f : 0.01f)});
    std::vector<Action> layered = sixtieths;
    // After 150 steps, 2.5 s, the slow clip has already passed its event at 2 s. Played from the
    // start it must fire it again, while the other two layers go on unmoved.
    layered.insert(layered.begin() + 150, Action{-1.0f, 0.0f, 2});
    const Case cases[] = {
        {"a loop in sixtieths", kCuedLoop, 1.0f, sixtieths},
        {"a loop in exact eighths", kCuedLoop, 1.0f, eighths},
        {"a loop at one and a half speed", kCuedLoop, 1.5f, sixtieths},
        {"a loop played again and again", kCuedLoop, 1.0f, replayed},
        {"a loop in uneven steps and empty ones", kCuedLoop, 1.0f, mixed},
        {"a clip played once", kCuedOnce, 1.0f, sixtieths},
        {"a clip played once in eighths and again", kCuedOnce, 1.0f, replayed},
        {"three layers, one played again", kCuedLayers, 1.0f, layered},
        {"three layers in uneven steps", kCuedLayers, 0.7f, mixed},
    };
    for (const Case& c : cases) {
        std::string error;
        auto controller = AnimatorController::Parse(c.controller, "animators/Cued", error);
        ASSERT_TRUE(controller) << error;
        Recorder m;
        m.SetController(controller);
        m.speed = c.speed;
        const std::size_t layers = controller->layers.size();
        // A model of the machine kept beside it: seconds played by each layer's only state, never
        // wrapped at the loop's end.
        std::vector<double> time(layers, 0.0);
        std::vector<bool> fresh(layers, true);  // the next step includes the clip's start
        for (std::size_t i = 0; i < c.actions.size(); ++i) {
            const Action& a = c.actions[i];
            m.log.clear();
            std::vector<std::string> expected;
            // A play writes leave and enter at once, even though the state is the same one. Its
            // events wait for the next step, so none are expected here.
            if (a.dt < 0.0f) {
                const auto li = static_cast<std::size_t>(a.layer);
                ASSERT_TRUE(m.Play(controller->layers[li].states[0].name, a.layer, a.play)) << c.name;
                const auto& clip = controller->layers[li].states[0].clip;
                // Play takes normalized time while the model counts seconds, so the value is
                // scaled by the clip's length: 0.5 in the 0.75 s clip is 0.375 s.
                time[li] = static_cast<double>(a.play) * clip.length;
                // Makes the next interval include its own starting point. Played onto 0.5 in the
                // loop, the "half" event at 0.5 s fires in the following step.
                fresh[li] = true;
                expected.push_back("leave " + controller->layers[li].states[0].name);
                expected.push_back("enter " + controller->layers[li].states[0].name);
            } else {
                m.Advance(a.dt);
                // Both factors are widened before the product; multiplying as floats would round
                // differently and could fail the exact comparison at the end.
                const double step = static_cast<double>(a.dt) * static_cast<double>(c.speed);
                for (std::size_t li = 0; li < layers; ++li) {
                    // The lists begin with a step, so the default states are entered during action
                    // 0. A layer's enter stands directly before its own events, ahead of the next
                    // layer's records.
                    if (i == 0) expected.push_back("enter " + controller->layers[li].states[0].name);
                    const auto& clip = controller->layers[li].states[0].clip;
                    const double from = time[li];
                    time[li] += step;
                    // Walks the clip over the full interval of this step, without any shortcut,
                    // and so gives the events the machine has to match in the same order.
                    engine::ForEachPassedEvent(clip, from, time[li], fresh[li],
                                               [&](const engine::AnimationEvent& e) {
                                                   expected.push_back("event " + e.functionName);
                                               });
                    // Cleared even after an empty step. With the first step of the mixed list
                    // being 0 s, "start" fires there and must not fire again in the next one.
                    fresh[li] = false;
                }
            }
            // Stops at the first wrong step, as the model and the machine would differ from there
            // on and bury the cause.
            ASSERT_EQ(m.log, expected) << c.name << ", action " << i;
        }
        for (std::size_t li = 0; li < layers; ++li) {
            const auto& clip = controller->layers[li].states[0].clip;
            // Events could all be right while the time drifts, so the end position is compared
            // too, exactly, after hundreds of additions in the uneven and sixtieth cases.
            EXPECT_EQ(m.GetCurrentStateInfo(static_cast<int>(li)).normalizedTime,
                      static_cast<float>(time[li] / clip.length))
                << c.name << ", layer " << li;
        }
    }
}
