/*
 * Tests a singleton base through a small local subclass, and a shared coroutine runner across a
 * scene change. The static accessor creates the object on demand, adopts one that was added by
 * hand, and returns null after the instance was told that the application quits. Time moves by
 * hand in steps of 0.02 s, so waits and removals finish inside the test.
 */
#include "data/SingletonBehaviour.h"

#include <gtest/gtest.h>

#include "data/CoroutineBehaviour.h"
#include "data/WaitFor.h"
#include "engine/Runtime.h"
#include "engine/SceneManager.h"

namespace {
class Service : public Kestrova::Helpers::Singletons::SingletonBehaviour<Service> {
public:
    static constexpr const char* TypeName = "Service";
};

// The handler captures this, so the destructor has to remove it before the object goes away.
struct WarningCount {
    WarningCount() {
        engine::Debug::MarkMainThread();
        token = engine::Debug::AddHandler([this](std::string_view m, engine::LogType t) {
            if (t == engine::LogType::Warning && m == "Service instance duplication.") ++count;
        });
    }
    ~WarningCount() { engine::Debug::RemoveHandler(token); }
    int token = 0;
    int count = 0;
};
}  // namespace

TEST(SingletonBehaviour, WithoutAnObjectOneIsCreatedAndNamedAfterTheType) {
    Service* service = Service::Instance();
    ASSERT_NE(service, nullptr);
    EXPECT_EQ(service->gameObject()->name(), "Service");
    EXPECT_EQ(Service::Instance(), service);
    EXPECT_TRUE(Service::IsInstanced());
}

TEST(SingletonBehaviour, ASecondOneIsDestroyed) {
    WarningCount warnings;
    Service* first = engine::GameObject::Create("a")->AddComponent<Service>();
    engine::GameObject::Create("b")->AddComponent<Service>();
    // Gives the engine a frame to finish removing the duplicate before the objects are counted.
    engine::Runtime::Step(0.02);
    EXPECT_EQ(warnings.count, 1);
    EXPECT_EQ(Service::Instance(), first);
    EXPECT_EQ(engine::GameObject::FindObjectsOfType<Service>().size(), 1u);
}

TEST(SingletonBehaviour, NothingIsCreatedOnceTheApplicationQuits) {
    Service::Instance()->OnApplicationQuit();
    EXPECT_EQ(Service::Instance(), nullptr);
}

TEST(CoroutineBehaviour, RunsRoutinesAcrossSceneLoads) {
    engine::SceneManager::RegisterScene("One", [] {});
    engine::SceneManager::RegisterScene("Two", [] {});
    engine::SceneManager::LoadScene("One");
    engine::Runtime::Step(0.02);
    int seconds = 0;
    // The counter goes in as a parameter because parameters are copied into the coroutine frame,
    // while captures would die with the temporary lambda.
    Kestrova::Helpers::Utils::CoroutineBehaviour::Run([](int* count) -> engine::Routine {
        while (true) {
            co_await Kestrova::Helpers::WaitFor::Second();
            ++*count;
        }
    }(&seconds));
    engine::SceneManager::LoadScene("Two");
    // 130 steps of 0.02 s make 2.6 s: two full seconds pass and the third wait is still open.
    for (int i = 0; i < 130; ++i) engine::Runtime::Step(0.02);
    EXPECT_EQ(seconds, 2);
}
