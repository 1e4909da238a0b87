/*
 * Exercises Event and Subscription: handlers are added as lambdas or as object and member pairs,
 * raised with Invoke, and removed by token, by pair, by owner or by dropping a Subscription. The
 * handlers write to a log, and the tests compare that log with the expected order of calls. Much
 * of it concerns changes made while a raise is running, such as adding, removing, clearing,
 * raising again or destroying the event itself. The rest covers listeners that are components,
 * which may be destroyed, throw, or be switched on and off.
 */
#include "engine/Event.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Runtime.h"
#include "support/LogCapture.h"

using engine::Event;

namespace {
// A plain object, not a component. The log pointer has to be set before a handler runs, and the
// name tells the listeners apart in the shared log.
struct Listener {
    std::vector<std::string>* log = nullptr;
    std::string name;
    void OnValue(int v) { log->push_back(name + std::to_string(v)); }
    void Other(int v) { log->push_back(name + "other" + std::to_string(v)); }
};
}  // namespace

TEST(Event, HandlersRunInOrderOfAddition) {
    std::vector<std::string> log;
    Event<int> e;
    Listener a{&log, "a"};
    Listener b{&log, "b"};
    e.Add(&a, &Listener::OnValue);
    e.Add([&](int v) { log.push_back("lambda" + std::to_string(v)); });
    e.Add(&b, &Listener::OnValue);
    e.Invoke(1);
    EXPECT_EQ(log, (std::vector<std::string>{"a1", "lambda1", "b1"}));
}

TEST(Event, RaiseUsesTheHandlersPresentWhenItBegan) {
    std::vector<std::string> log;
    Event<int> e;
    Listener late{&log, "late"};
    // Declared ahead of the first handler, which captures it by reference; the real token arrives
    // with the second Add, before the raise reads it.
    Event<int>::Token second = 0;
    e.Add([&](int) {
        log.push_back("first");
        e.Remove(second);
        e.Add(&late, &Listener::OnValue);
    });
    second = e.Add([&](int) { log.push_back("second"); });
    e.Invoke(7);
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second"}));
    log.clear();
    // The first handler runs again and adds "late" a second time, yet "late8" shows up once,
    // because that new entry waits for the raise after this one.
    e.Invoke(8);
    EXPECT_EQ(log, (std::vector<std::string>{"first", "late8"}));
}

TEST(Event, RemoveByMemberPairTakesOnlyThatPair) {
    std::vector<std::string> log;
    Event<int> e;
    Listener a{&log, "a"};
    Listener b{&log, "b"};
    e.Add(&a, &Listener::OnValue);
    e.Add(&a, &Listener::Other);
    e.Add(&b, &Listener::OnValue);
    EXPECT_TRUE(e.Remove(&a, &Listener::OnValue));
    // The pair went with the call above, so a second removal finds nothing and says so.
    EXPECT_FALSE(e.Remove(&a, &Listener::OnValue));
    EXPECT_TRUE(e.Contains(&a, &Listener::Other));
    e.Invoke(2);
    EXPECT_EQ(log, (std::vector<std::string>{"aother2", "b2"}));
    e.RemoveAll(&b);
    // Three pairs were added; one went by Remove and b's by RemoveAll, which leaves a's Other.
    EXPECT_EQ(e.Count(), 1u);
}

TEST(Event, RaiseWithoutHandlersDoesNothing) {
    Event<> e;
    e.Invoke();
    EXPECT_TRUE(e.Empty());
    const auto token = e.Add([] {});
    EXPECT_TRUE(e.Remove(token));
    EXPECT_FALSE(e.Remove(token));
}

namespace {

// Shared by the tests below and not reset by itself, so a test that reads it clears it first.
std::vector<std::string> g_reactions;

// A component that reacts to a raise. Destroy takes another object down during the raise; Note touches
// nothing of the object, so a call on a freed one would still show in g_reactions.
class Reactor : public engine::Component {
  public:
    void Destroy(int) {
        g_reactions.push_back("destroy");
        engine::DestroyImmediate(victim);
    }
    void Note(int v) { g_reactions.push_back("note " + std::to_string(v)); }
    void Fail(int) { throw std::runtime_error("broken reaction"); }
    engine::GameObject* victim = nullptr;
};

}  // namespace

TEST(Event, AMemberHandlerWhoseObjectWasDestroyedInTheSameRaiseIsSkipped) {
    g_reactions.clear();
    Event<int> e;
    engine::GameObject* killer = engine::GameObject::Create("killer");
    auto* first = killer->AddComponent<Reactor>();
    // It sits on an object of its own, so destroying that object leaves the killer and its running
    // handler alone.
    auto* second = engine::GameObject::Create("second")->AddComponent<Reactor>();
    first->victim = second->gameObject();
    e.Add(first, &Reactor::Destroy);
    e.Add(second, &Reactor::Note);
    e.Add([](int v) { g_reactions.push_back("lambda " + std::to_string(v)); });
    e.Invoke(1);  // second is freed by the time its turn comes
    EXPECT_EQ(g_reactions, (std::vector<std::string>{"destroy", "lambda 1"}));
    engine::DestroyImmediate(killer);
}

TEST(Event, AThrowingHandlerIsLoggedItsComponentDisabledAndTheRaiseGoesOn) {
    testsupport::LogCapture log;
    Event<int> e;
    engine::GameObject* go = engine::GameObject::Create("broken");
    auto* broken = go->AddComponent<Reactor>();
    std::vector<std::string> calls;
    // A lambda has no component behind it, so the log entry is the one trace its exception leaves;
    // the raise still reaches the two handlers after it.
    e.Add([](int) { throw std::logic_error("lambda gave up"); });
    e.Add(broken, &Reactor::Fail);
    e.Add([&calls](int v) { calls.push_back("after " + std::to_string(v)); });
    e.Invoke(7);
    EXPECT_EQ(calls, (std::vector<std::string>{"after 7"}));
    EXPECT_FALSE(broken->enabled());
    EXPECT_TRUE(log.Has(engine::LogType::Error, "lambda gave up"));
    EXPECT_TRUE(log.Has(engine::LogType::Error, "of 'broken' (")) << ::testing::PrintToString(log.Texts());
    // Matching just the closing part leaves open what the logged type name puts before the class
    // name.
    EXPECT_TRUE(log.Has(engine::LogType::Error, "Reactor)")) << "the component's type is named";
    EXPECT_TRUE(log.Has(engine::LogType::Error, "broken reaction"));
    engine::DestroyImmediate(go);
}

TEST(Event, TheEntriesOfDestroyedListenersAreDropped) {
    g_reactions.clear();
    Event<int> e;
    for (int i = 0; i < 100; ++i) {
        engine::GameObject* go = engine::GameObject::Create("listener");
        e.Add(go->AddComponent<Reactor>(), &Reactor::Note);
        engine::DestroyImmediate(go);
    }
    const auto kept = e.Add([](int) {});
    // Without the pruning the count would be 101: the hundred dead entries and the new one.
    EXPECT_EQ(e.Count(), 1u) << "an add forgets the dead";

    auto* alive = engine::GameObject::Create("alive")->AddComponent<Reactor>();
    engine::GameObject* doomed = engine::GameObject::Create("doomed");
    e.Add(doomed->AddComponent<Reactor>(), &Reactor::Note);
    e.Add(alive, &Reactor::Note);
    engine::DestroyImmediate(doomed);
    e.Invoke(3);
    EXPECT_EQ(g_reactions, (std::vector<std::string>{"note 3"}));
    // What remains is the kept lambda and the handler of "alive"; the entry of "doomed" was
    // dropped by the raise that skipped it.
    EXPECT_EQ(e.Count(), 2u) << "a raise forgets the dead";
    EXPECT_TRUE(e.Remove(kept));
    EXPECT_TRUE(e.Remove(alive, &Reactor::Note));
    EXPECT_TRUE(e.Empty());
}

namespace {
// Holds its handlers the way a component keeps them for its lifetime.
class HeldListener : public engine::Component {
  public:
    // Being a member, it is destroyed together with the component, and that takes the handler out
    // of the event without any OnDestroy code.
    engine::Subscription held;
    void Note(int v) { g_reactions.push_back("held " + std::to_string(v)); }
};
}  // namespace

TEST(Event, ASubscriptionRemovesItsHandlerWhenItsOwnerDies) {
    g_reactions.clear();
    Event<int> e;
    engine::GameObject* go = engine::GameObject::Create("owner");
    auto* owner = go->AddComponent<HeldListener>();
    owner->held = e.Connect(owner, &HeldListener::Note);
    engine::Subscription lambda =
        e.Connect([](int v) { g_reactions.push_back("lambda " + std::to_string(v)); });
    e.Invoke(1);
    EXPECT_EQ(g_reactions, (std::vector<std::string>{"held 1", "lambda 1"}));
    EXPECT_EQ(e.Count(), 2u);

    // Destroy waits for the end of the frame, so a Step is needed before the component and its
    // subscription are gone.
    engine::Destroy(go);
    engine::Runtime::Step(1.0 / 60);
    EXPECT_EQ(e.Count(), 1u) << "the owner's destruction took its handler";

    // Moved, it still holds the one handler; reset, it holds none and a second reset is harmless.
    engine::Subscription moved = std::move(lambda);
    // Moving hands the handler over, so the source must let go of it; otherwise two subscriptions
    // would both claim to remove it.
    EXPECT_FALSE(lambda.active());
    EXPECT_TRUE(moved.active());
    moved.Reset();
    moved.Reset();
    EXPECT_TRUE(e.Empty());
}

TEST(Event, ASubscriptionMayOutliveItsEvent) {
    engine::Subscription held;
    {
        // The inner scope ends the event's life before the subscription's. The subscription then
        // has to read as inactive, and Reset must not reach for the event that is gone.
        Event<int> e;
        held = e.Connect([](int) {});
        EXPECT_TRUE(held.active());
    }
    EXPECT_FALSE(held.active());
    held.Reset();
}

namespace {
// What the first handler of a raise does to the list it is called from.
struct DuringRaiseCase {
    const char* name;
    // Called once, from the acting handler in the first raise. At that point tokens holds a, b and
    // c at indices 0, 1 and 2, and whatever Logger adds follows from index 3.
    void (*act)(Event<int>& e, std::vector<Event<int>::Token>& tokens, std::vector<std::string>& log);
    std::vector<std::string> firstRaise;
    std::vector<std::string> secondRaise;
};

void Logger(Event<int>& e, std::vector<std::string>& log, const std::string& name,
            std::vector<Event<int>::Token>& tokens) {
    // The name is captured by value because the handler outlives this call, while the log is
    // captured by reference and has to stay alive as long as the handler can be raised.
    tokens.push_back(e.Add([&log, name](int v) { log.push_back(name + std::to_string(v)); }));
}
}  // namespace

TEST(Event, AddsAndRemovalsDuringARaiseChangeOnlyLaterRaises) {
    const DuringRaiseCase cases[] = {
        {"removes a later handler by token",
         [](Event<int>& e, std::vector<Event<int>::Token>& t, std::vector<std::string>&) { e.Remove(t[2]); },
         {"a1", "b1", "c1"},
         {"a2", "b2"}},
        {"removes itself and an earlier handler",
         [](Event<int>& e, std::vector<Event<int>::Token>& t, std::vector<std::string>&) {
             // Both removed handlers still run in the current raise, a included, since the raise
             // keeps the list it began with; in the next one just c is left.
             e.Remove(t[1]);
             e.Remove(t[0]);
         },
         {"a1", "b1", "c1"},
         {"c2"}},
        {"adds a handler, which waits for the next raise",
         [](Event<int>& e, std::vector<Event<int>::Token>& t, std::vector<std::string>& log) {
             if (t.size() == 3) Logger(e, log, "new", t);
         },
         {"a1", "b1", "c1"},
         {"a2", "b2", "c2", "new2"}},
        {"adds many handlers, moving the list under the raise",
         [](Event<int>& e, std::vector<Event<int>::Token>& t, std::vector<std::string>& log) {
             if (t.size() != 3) return;
             for (int i = 0; i < 64; ++i) Logger(e, log, "n", t);
             // The 64 additions take indices 3 to 66. Removing from index 4 on leaves a single "n"
             // handler, hence the one "n2" in the second raise.
             for (std::size_t i = 4; i < t.size(); ++i) e.Remove(t[i]);
         },
         {"a1", "b1", "c1"},
         {"a2", "b2", "c2", "n2"}},
        {"adds a handler and removes it again",
         [](Event<int>& e, std::vector<Event<int>::Token>& t, std::vector<std::string>& log) {
             if (t.size() != 3) return;
             Logger(e, log, "gone", t);
             EXPECT_TRUE(e.Remove(t[3]));
             EXPECT_FALSE(e.Remove(t[3]));
         },
         {"a1", "b1", "c1"},
         {"a2", "b2", "c2"}},
        {"clears the event",
         [](Event<int>& e, std::vector<Event<int>::Token>&, std::vector<std::string>&) { e.Clear(); },
         {"a1", "b1", "c1"},
         {}},
        {"clears the event and adds a handler",
         [](Event<int>& e, std::vector<Event<int>::Token>& t, std::vector<std::string>& log) {
             e.Clear();
             Logger(e, log, "fresh", t);
         },
         {"a1", "b1", "c1"},
         {"fresh2"}},
        {"raises the event again, which sees the removal",
         [](Event<int>& e, std::vector<Event<int>::Token>& t, std::vector<std::string>& log) {
             // The nested raise starts after c is removed, so it calls a and b with 9. The outer
             // raise then goes on with its own list, which still has c, giving "c1" at the end.
             if (!e.Remove(t[2])) return;
             log.push_back("[");
             e.Invoke(9);
             log.push_back("]");
         },
         {"[", "a9", "b9", "]", "a1", "b1", "c1"},
         {"a2", "b2"}},
    };
    for (const DuringRaiseCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> log;
        std::vector<Event<int>::Token> tokens;
        Event<int> e;
        // Keeps the action to one run. In the case that raises again, it also makes the acting
        // handler return at once inside the nested raise instead of recursing.
        bool acted = false;
        // This first token is taken out of the list before c is added, so that the indices used by
        // the cases begin at a.
        tokens.push_back(e.Add([&](int) {
            if (acted) return;
            acted = true;
            c.act(e, tokens, log);
        }));
        Logger(e, log, "a", tokens);
        Logger(e, log, "b", tokens);
        // The acting handler sits first; "a", "b", "c" follow it.
        tokens.erase(tokens.begin());
        Logger(e, log, "c", tokens);
        e.Invoke(1);
        EXPECT_EQ(log, c.firstRaise);
        log.clear();
        e.Invoke(2);
        EXPECT_EQ(log, c.secondRaise);
    }
}

TEST(Event, AHandlerMayDestroyItsOwnEvent) {
    std::vector<std::string> log;
    auto e = std::make_unique<Event<int>>();
    // The event is freed while this handler is still executing, so the raise has to keep the
    // handlers it calls alive by itself; the second one still runs after the reset.
    e->Add([&](int v) {
        log.push_back("first" + std::to_string(v));
        e.reset();
    });
    e->Add([&](int v) { log.push_back("second" + std::to_string(v)); });
    e->Invoke(4);
    EXPECT_EQ(log, (std::vector<std::string>{"first4", "second4"}));
    EXPECT_EQ(e, nullptr);
}

namespace {
// A text that listens while it is enabled, the way localized texts follow the language.
class Text : public engine::Component {
  public:
    Event<>* source = nullptr;
    std::vector<int>* heard = nullptr;
    int number = 0;
    bool forgets = false;  // leaves its handler behind when it goes
    // Reads source, so the component must be given its event before it is first enabled. The test
    // therefore adds it to an inactive object.
    void OnEnable() override { source->Add(this, &Text::Refresh); }
    void OnDisable() override {
        // When skipped, the entry of a destroyed text stays in the event, which then has to leave
        // it out of the raise and drop it.
        if (!forgets) source->Remove(this, &Text::Refresh);
    }
    void Refresh() { heard->push_back(number); }
};
}  // namespace

TEST(Event, ManyTextsSwitchedOnAndOffAreCalledInTheOrderTheyListened) {
    Event<> language;
    std::vector<int> heard;
    std::vector<engine::GameObject*> objects;
    std::vector<Text*> texts;
    std::vector<int> expected;  // the texts listening, in the order they began
    constexpr int kTexts = 200;
    for (int i = 0; i < kTexts; ++i) {
        engine::GameObject* go = engine::GameObject::Create("text");
        go->SetActive(false);
        auto* text = go->AddComponent<Text>();
        text->source = &language;
        text->heard = &heard;
        text->number = i;
        objects.push_back(go);
        texts.push_back(text);
    }
    // Rounds of switching: some on, some off, some destroyed while listening without letting go.
    unsigned state = 12345;
    // A small generator with a fixed seed, so a failing round comes out the same on the next run.
    // The unsigned arithmetic wraps around by definition, and the upper 16 bits are used.
    const auto next = [&state] { return (state = state * 1103515245u + 12345u) >> 16; };
    for (int round = 0; round < 30; ++round) {
        for (int k = 0; k < 40; ++k) {
            const int i = static_cast<int>(next() % kTexts);
            if (!objects[i]) continue;
            const bool on = objects[i]->activeSelf();
            // Holds in rounds 6, 13, 20 and 27, for up to eight picks in each, so at most 32 of
            // the 200 texts are destroyed this way.
            if (round % 7 == 6 && on && k % 5 == 0) {
                texts[i]->forgets = true;
                engine::DestroyImmediate(objects[i]);
                objects[i] = nullptr;
                std::erase(expected, i);
                continue;
            }
            objects[i]->SetActive(!on);
            if (on) {
                std::erase(expected, i);
            } else {
                // A text switched on again joins at the back, whatever place it had before,
                // because enabling is a fresh Add.
                expected.push_back(i);
            }
        }
        heard.clear();
        language.Invoke();
        ASSERT_EQ(heard, expected) << "round " << round;
        // Checked after the raise, by which time the entries of texts destroyed while listening
        // have to be gone from the count too.
        ASSERT_EQ(language.Count(), expected.size());
    }
    for (engine::GameObject* go : objects) {
        // The texts left here have forgets unset, so going away removes their handlers and the
        // event ends up empty.
        if (go) engine::DestroyImmediate(go);
    }
    EXPECT_TRUE(language.Empty());
}
