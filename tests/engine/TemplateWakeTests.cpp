// How a tree built from templates wakes: in hierarchy order, a template built inside an Awake (a scene's
// initializer building the main UI) waking whole before the rest of the outer tree, and hooks that destroy
// parts of the tree being woken leaving the rest sound.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/Instantiate.h"
#include "engine/Math.h"
#include "engine/ObjectStore.h"
#include "engine/ReflectComponent.h"
#include "engine/Runtime.h"
#include "engine/Template.h"

using namespace engine;

namespace {

std::vector<std::string>& Log() {
    static std::vector<std::string> log;
    return log;
}

// Writes its hooks to the log under its label; may build a template, or destroy what it points at, on Awake
// or on OnEnable.
class WakeStep : public Component {
  public:
    std::string label;
    std::string buildOnAwake;
    Ref<GameObject> destroyOnAwake;
    bool destroySelfOnEnable = false;
    Ref<GameObject> peer;

    void Awake() override {
        Log().push_back("Awake " + label + (peer.get() ? " sees " + peer->name() : ""));
        if (!buildOnAwake.empty() && Instantiate(buildOnAwake) == nullptr) Log().push_back("build failed");
        if (GameObject* doomed = destroyOnAwake.get()) DestroyImmediate(doomed);
    }
    void OnEnable() override {
        Log().push_back("OnEnable " + label);
        if (destroySelfOnEnable) DestroyImmediate(this);
    }
    void Start() override { Log().push_back("Start " + label); }
    void OnDisable() override { Log().push_back("OnDisable " + label); }

    TAPCAST_FIELDS(WakeStep, engine::Component, label, buildOnAwake, destroyOnAwake, destroySelfOnEnable,
                   peer)
};

class TemplateWakeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/tapcast-wake-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        std::filesystem::create_directories(dir_ + "/templates");
        Application::SetAssetsPath(dir_);
        RegisterEngineComponents();
        reflect::ComponentRegistry::Register<WakeStep>();
        Templates::ClearCache();
        Log().clear();
    }
    void TearDown() override {
        ObjectStore::ResetForTests();
        std::filesystem::remove_all(dir_);
    }
    void Write(const std::string& name, const std::string& text) {
        std::ofstream(dir_ + "/templates/" + name + ".json") << text;
    }
    std::string dir_;
};

TEST_F(TemplateWakeTest, ATemplateBuiltInAnAwakeWakesWholeBeforeTheRestAndEachReferenceFindsItsOwnTree) {
    // Both trees hold an object named Peer: each reference must find the one of its own template, also
    // after the inner template was built between the outer one's objects.
    Write("Inner",
          R"({"name": "Inner", "components": [{"type": "WakeStep", "label": "inner", "peer": "@Peer"}],
        "children": [{"name": "Peer", "components": [{"type": "WakeStep", "label": "inner-peer"}]}]})");
    Write("Outer", R"({"name": "Outer", "components": [
        {"type": "WakeStep", "label": "outer", "buildOnAwake": "Inner", "peer": "@Peer"}],
        "children": [
          {"name": "Peer", "components": [{"type": "WakeStep", "label": "outer-peer", "peer": "@Last"}]},
          {"name": "Last", "components": [{"type": "WakeStep", "label": "last", "peer": "@"}]}]})");
    GameObject* outer = Instantiate("Outer");
    ASSERT_NE(outer, nullptr);
    Runtime::Step(1.0 / 60.0);
    const std::vector<std::string> expected = {
        "Awake outer sees Peer", "Awake inner sees Peer", "OnEnable inner", "Awake inner-peer",
        "OnEnable inner-peer", "OnEnable outer", "Awake outer-peer sees Last", "OnEnable outer-peer",
        "Awake last sees Outer", "OnEnable last",
        // Starts follow the hierarchy: the outer tree's root came first, the inner one after it.
        "Start outer", "Start outer-peer", "Start last", "Start inner", "Start inner-peer"};
    EXPECT_EQ(Log(), expected);
    auto* outerStep = outer->GetComponent<WakeStep>();
    auto* innerPeer = outerStep->peer.get();
    ASSERT_NE(innerPeer, nullptr);
    EXPECT_EQ(innerPeer->transform()->parent(), outer->transform());
    EXPECT_TRUE(ObjectStore::OrderProblemsForTests().empty()) << ObjectStore::OrderProblemsForTests();
}

TEST_F(TemplateWakeTest, HooksThatDestroyPartsOfTheWakingTreeLeaveTheRestWakingInOrder) {
    // First wakes and destroys a later sibling before it wakes; Quitter goes in its own OnEnable; the
    // rest wakes, starts and runs as if neither had been there.
    Write("Room", R"({"name": "Room", "children": [
        {"name": "First", "components": [{"type": "WakeStep", "label": "first", "destroyOnAwake": "@Doomed"}]},
        {"name": "Doomed", "components": [{"type": "WakeStep", "label": "doomed"}],
         "children": [{"name": "Below", "components": [{"type": "WakeStep", "label": "below"}]}]},
        {"name": "Quitter", "components": [{"type": "WakeStep", "label": "quitter", "destroySelfOnEnable": true},
                                          {"type": "WakeStep", "label": "quitter-2"}]},
        {"name": "Rest", "components": [{"type": "WakeStep", "label": "rest"}]}]})");
    GameObject* room = Instantiate("Room");
    ASSERT_NE(room, nullptr);
    Runtime::Step(1.0 / 60.0);
    room->SetActive(false);
    const std::vector<std::string> expected = {"Awake first",        "OnEnable first",      "Awake quitter",
                                               "OnEnable quitter",   "OnDisable quitter",   "Awake quitter-2",
                                               "OnEnable quitter-2", "Awake rest",          "OnEnable rest",
                                               "Start first",        "Start quitter-2",     "Start rest",
                                               "OnDisable first",    "OnDisable quitter-2", "OnDisable rest"};
    EXPECT_EQ(Log(), expected);
    EXPECT_EQ(room->transform()->Find("Doomed"), nullptr);
    ASSERT_NE(room->transform()->Find("Quitter"), nullptr);
    EXPECT_EQ(room->transform()->Find("Quitter")->gameObject()->GetComponents<WakeStep>().size(), 1u);
    EXPECT_TRUE(ObjectStore::OrderProblemsForTests().empty()) << ObjectStore::OrderProblemsForTests();
}

TEST_F(TemplateWakeTest, PosesWithAndWithoutATurnGiveTheRotationTheirAnglesGive) {
    // An unturned pose leaves a new transform as setting its angles would; an instance that takes the turn
    // of its template away is unturned again; turned ones keep their turn.
    const Quaternion unturned = Quaternion::Euler(Vector3{0.0f, 0.0f, 0.0f});
    const Quaternion made{};
    EXPECT_EQ(std::memcmp(&unturned, &made, sizeof made), 0);
    Write("Turned", R"({"name": "Turned", "transform": {"localEulerAngles": [0, 0, 30]}})");
    Write("Holder", R"({"name": "Holder", "rect": {}, "children": [
        {"template": "Turned", "name": "Straightened", "transform": {"localEulerAngles": [0, 0, 0]}},
        {"template": "Turned", "name": "Kept"},
        {"name": "Plain", "transform": {"localPosition": [1, 0, 0]}},
        {"name": "Flat", "rect": {"localEulerAngles": [0, 0, 0]}},
        {"name": "Tilted", "rect": {"localEulerAngles": [10, 0, 0]}}]})");
    GameObject* holder = Instantiate("Holder");
    ASSERT_NE(holder, nullptr);
    const auto rotationOf = [holder](const char* name) {
        Transform* t = holder->transform()->Find(name);
        return t ? t->localRotation() : Quaternion{9.0f, 9.0f, 9.0f, 9.0f};
    };
    const auto same = [](Quaternion a, Quaternion b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    EXPECT_TRUE(same(rotationOf("Straightened"), unturned));
    EXPECT_TRUE(same(rotationOf("Kept"), Quaternion::Euler(Vector3{0.0f, 0.0f, 30.0f})));
    EXPECT_TRUE(same(rotationOf("Plain"), unturned));
    EXPECT_TRUE(same(rotationOf("Flat"), unturned));
    EXPECT_TRUE(same(rotationOf("Tilted"), Quaternion::Euler(Vector3{10.0f, 0.0f, 0.0f})));
    EXPECT_TRUE(
        same(holder->transform()->Find("Tilted")->rotation(), Quaternion::Euler(Vector3{10.0f, 0.0f, 0.0f})));
}

}  // namespace
