/*
 * Checks how a singleton component comes into being: found on an existing object, built from a
 * registered template, or created from scratch, with duplicates removed and nothing created after
 * quitting. One more test runs a coroutine across a scene load. Outcomes that the return value
 * doesn't show are read from log messages through temporary handlers, and time passes only when a
 * test steps the runtime.
 */
#include "data/helpers/SingletonBehaviour.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/Template.h"

#include "data/helpers/CoroutineBehaviour.h"
#include "data/helpers/WaitFor.h"
#include "engine/Runtime.h"
#include "engine/SceneManager.h"

namespace {
class Service : public Kestrova::Helpers::Singletons::SingletonBehaviour<Service> {
  public:
    static constexpr const char* TypeName = "Service";
};

// Counts duplicate warnings for as long as it lives. The handler captures this, so the object must
// stay where it was made and its destructor must unregister the handler.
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
    engine::Runtime::Step(0.02);
    // The component added first stays the instance; the later one is warned about once and is gone
    // after a single frame step.
    EXPECT_EQ(warnings.count, 1);
    EXPECT_EQ(Service::Instance(), first);
    EXPECT_EQ(engine::GameObject::FindObjectsOfType<Service>().size(), 1u);
}

TEST(SingletonBehaviour, NothingIsCreatedOnceTheApplicationQuits) {
    // Instance() supplies a live object to receive the quit call. After that the same accessor
    // returns null instead of making a replacement.
    Service::Instance()->OnApplicationQuit();
    EXPECT_EQ(Service::Instance(), nullptr);
}

TEST(CoroutineBehaviour, RunsRoutinesAcrossSceneLoads) {
    engine::SceneManager::RegisterScene("One", [] {});
    engine::SceneManager::RegisterScene("Two", [] {});
    engine::SceneManager::LoadScene("One");
    engine::Runtime::Step(0.02);
    int seconds = 0;
    // The counter is passed as a parameter because a coroutine copies its parameters into its own
    // frame. A capture would live in the temporary lambda, which is destroyed at the end of this
    // statement while the routine is still waiting.
    Kestrova::Helpers::Utils::CoroutineBehaviour::Run([](int* count) -> engine::Routine {
        while (true) {
            co_await Kestrova::Helpers::WaitFor::Second();
            ++*count;
        }
    }(&seconds));
    engine::SceneManager::LoadScene("Two");
    // 130 steps of 0.02 are 2.6 seconds, enough for two full one-second waits but not a third.
    for (int i = 0; i < 130; ++i) engine::Runtime::Step(0.02);
    EXPECT_EQ(seconds, 2);
}

namespace {
class Themed : public Kestrova::Helpers::Singletons::SingletonBehaviour<Themed> {
  public:
    static constexpr const char* TypeName = "Themed";
    // The dots become slashes in the asset path, so the template is looked up as
    // Tests/Singletons/Themed. Service declares no full name and its path is just TypeName.
    static constexpr const char* FullTypeName = "Tests.Singletons.Themed";
    int volume = 0;
};
}  // namespace

TEST(SingletonBehaviour, AShippedTemplateBuildsTheInstance) {
    engine::Debug::MarkMainThread();
    std::vector<std::string> logs;
    const int token =
        engine::Debug::AddHandler([&](std::string_view m, engine::LogType) { logs.emplace_back(m); });
    EXPECT_EQ(Themed::AssetPath(), "Tests/Singletons/Themed");
    EXPECT_EQ(Service::AssetPath(), "Service");
    int built = 0;
    engine::Templates::RegisterBuilder("Tests/Singletons/Themed", [&built](engine::Transform* parent) {
        ++built;
        // The name differs from the type on purpose, so the later name check proves that the
        // instance is renamed. The child added below shows that the template's hierarchy is kept.
        engine::GameObject* root = engine::GameObject::Create("ThemedTemplate", parent);
        root->AddComponent<Themed>()->volume = 7;
        engine::GameObject::Create("Child", root->transform());
        return root;
    });
    Themed* themed = Themed::Instance();
    // Removed before the assertions because a failing ASSERT leaves the function at once, and the
    // handler refers to the local log list.
    engine::Debug::RemoveHandler(token);
    ASSERT_NE(themed, nullptr);
    EXPECT_EQ(built, 1);
    EXPECT_EQ(themed->volume, 7) << "the template's values, not a blank component";
    EXPECT_EQ(themed->gameObject()->name(), "Themed");
    EXPECT_EQ(themed->transform()->childCount(), 1);
    EXPECT_EQ(Themed::Instance(), themed);
    // The second Instance() call returned the existing object, so the builder did not run again.
    EXPECT_EQ(built, 1);
    EXPECT_NE(std::find(logs.begin(), logs.end(), "Themed instanced from resource."), logs.end());
    EXPECT_EQ(std::find(logs.begin(), logs.end(), "Themed instanced from scratch."), logs.end());
}

TEST(SingletonBehaviour, WithoutATemplateNothingIsLoggedAsAnError) {
    engine::Debug::MarkMainThread();
    int errors = 0;
    // Adds 1 for an error and 0 for other messages, so ordinary logs about creating the instance
    // don't count.
    const int token = engine::Debug::AddHandler(
        [&](std::string_view, engine::LogType t) { errors += t == engine::LogType::Error; });
    ASSERT_NE(Themed::Instance(), nullptr);
    engine::Debug::RemoveHandler(token);
    EXPECT_EQ(errors, 0);
}
