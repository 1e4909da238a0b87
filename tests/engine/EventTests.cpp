#include "engine/Event.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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
