#include "engine/Event.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "support/LogCapture.h"

using engine::Event;

namespace {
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
    EXPECT_FALSE(e.Remove(&a, &Listener::OnValue));
    EXPECT_TRUE(e.Contains(&a, &Listener::Other));
    e.Invoke(2);
    EXPECT_EQ(log, (std::vector<std::string>{"aother2", "b2"}));
    e.RemoveAll(&b);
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
    e.Add([](int) { throw std::logic_error("lambda gave up"); });
    e.Add(broken, &Reactor::Fail);
    e.Add([&calls](int v) { calls.push_back("after " + std::to_string(v)); });
    e.Invoke(7);
    EXPECT_EQ(calls, (std::vector<std::string>{"after 7"}));
    EXPECT_FALSE(broken->enabled());
    EXPECT_TRUE(log.Has(engine::LogType::Error, "lambda gave up"));
    EXPECT_TRUE(log.Has(engine::LogType::Error, "of 'broken' (")) << ::testing::PrintToString(log.Texts());
    EXPECT_TRUE(log.Has(engine::LogType::Error, "Reactor)")) << "the component's type is named";
    EXPECT_TRUE(log.Has(engine::LogType::Error, "broken reaction"));
    engine::DestroyImmediate(go);
}
