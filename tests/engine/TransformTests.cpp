/*
 * Builds small transform hierarchies and checks how local and world poses follow from each other.
 * Positions, rotations and scales are set on one level and read on another, through reparenting,
 * turning about a point and reordering siblings. Most results are compared with a tolerance; the
 * last test compares exactly, because there a world rotation that is kept between reads must match
 * one multiplied out afresh.
 */
#include "engine/Transform.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Math.h"

using namespace engine;

namespace {

// Each component is checked on its own, so a failure shows which axis is off.
void ExpectNear(Vector3 a, Vector3 b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

// An angle compared on the circle (359.99 equals 0).
void ExpectAngleNear(float a, float b, float tol = 1e-2f) {
    EXPECT_NEAR(Mathf::DeltaAngle(a, b), 0.0f, tol);
}

}  // namespace

TEST(TransformTest, WorldPoseComposesParentTranslationRotationAndScale) {
    Transform* parent = GameObject::Create("parent")->transform();
    Transform* child = GameObject::Create("child", parent)->transform();
    parent->SetLocalPosition({10, 0, 0});
    parent->SetLocalEulerAngles({0, 0, 90});
    parent->SetLocalScale({2, 2, 2});
    child->SetLocalPosition({1, 0, 0});

    // The child's (1, 0, 0) is scaled first to (2, 0, 0), turned 90 degrees about z to (0, 2, 0),
    // and only then moved by the parent's 10 along x.
    ExpectNear(child->position(), {10, 2, 0});
    ExpectAngleNear(child->eulerAngles().z, 90);
    ExpectNear(child->lossyScale(), {2, 2, 2});

    // World (10, 0, 0) is the parent's own origin, so the local position must come out as zero
    // whatever the parent's turn and scale.
    child->SetPosition({10, 0, 0});
    ExpectNear(child->localPosition(), {0, 0, 0});
    ExpectNear(parent->InverseTransformPoint(parent->TransformPoint({3, -4, 5})), {3, -4, 5});
}

TEST(TransformTest, EulerAnglesRoundTripThroughQuaternions) {
    const Vector3 cases[] = {{0, 0, 0},    {30, 0, 0},   {0, 45, 0},    {0, 0, 300},
                             {10, 20, 30}, {80, 170, 5}, {350, 10, 200}};
    for (const Vector3& e : cases) {
        // One rotation can be written as several angle triples, so the angles read back may differ
        // from those put in. The test compares the rotations they stand for instead.
        const Vector3 back = Quaternion::Euler(e).eulerAngles();
        const Quaternion q1 = Quaternion::Euler(e), q2 = Quaternion::Euler(back);
        EXPECT_LT(Quaternion::Angle(q1, q2), 0.05f) << e.x << "," << e.y << "," << e.z;
        // Angles read back lie in the half-open range from 0 to 360, so a full turn must read as
        // 0.
        for (float v : {back.x, back.y, back.z}) {
            EXPECT_GE(v, 0.0f);
            EXPECT_LT(v, 360.0f);
        }
    }
    // Rotation order: z first, then x, then y.
    const Vector3 v = Quaternion::Euler(90, 90, 0) * Vector3::forward();
    // The x turn takes forward (0, 0, 1) to (0, -1, 0), which the y turn then leaves alone. With y
    // before x the result would be (1, 0, 0).
    ExpectNear(v, {0, -1, 0});
    ExpectNear(Quaternion::Euler(0, 90, 0) * Vector3::forward(), {1, 0, 0});
}

TEST(TransformTest, RotateAroundMovesAndTurns) {
    Transform* t = GameObject::Create("t")->transform();
    t->SetPosition({2, 0, 0});
    t->RotateAround({1, 0, 0}, Vector3::up(), 90);
    // The offset from the pivot is (1, 0, 0). A quarter turn about up takes it to (0, 0, -1), and
    // adding the pivot back gives (1, 0, -1).
    ExpectNear(t->position(), {1, 0, -1});
    ExpectAngleNear(t->eulerAngles().y, 90);

    t->Rotate(Vector3::up(), 270, Space::World);
    // 90 and 270 make a full turn, which rounding may leave just below 360, hence the comparison
    // on the circle.
    ExpectAngleNear(t->eulerAngles().y, 0);
}

TEST(TransformTest, ReparentKeepsOrResetsWorldPose) {
    Transform* a = GameObject::Create("a")->transform();
    Transform* b = GameObject::Create("b")->transform();
    a->SetPosition({5, 5, 0});
    a->SetLocalScale({2, 2, 2});
    b->SetPosition({1, 2, 3});
    b->SetEulerAngles({0, 30, 0});

    b->SetParent(a, true);
    ExpectNear(b->position(), {1, 2, 3});
    ExpectAngleNear(b->eulerAngles().y, 30);
    ExpectNear(b->lossyScale(), {1, 1, 1});
    // Keeping the world scale at 1 under a parent scaled by 2 needs a local scale of one half.
    ExpectNear(b->localScale(), {0.5f, 0.5f, 0.5f});

    b->SetParent(nullptr, true);
    ExpectNear(b->position(), {1, 2, 3});
    // With no parent the local position is the world position, so this puts b at the world origin
    // before it is attached again.
    b->SetLocalPosition({0, 0, 0});
    b->SetParent(a, false);  // keeps the local values: now at the parent's origin
    ExpectNear(b->position(), {5, 5, 0});
    EXPECT_EQ(b->parent(), a);
}

TEST(TransformTest, HierarchyIndexFindAndRefusedCycles) {
    Transform* root = GameObject::Create("root")->transform();
    Transform* panel = GameObject::Create("Panel", root)->transform();
    Transform* ok = GameObject::Create("OkButton", panel)->transform();
    Transform* cancel = GameObject::Create("Cancel", panel)->transform();

    EXPECT_EQ(root->Find("Panel/OkButton"), ok);
    EXPECT_EQ(panel->Find("Cancel"), cancel);
    EXPECT_EQ(root->Find("Panel/Missing"), nullptr);
    EXPECT_EQ(root->Find("OkButton"), nullptr) << "names match direct children only";
    EXPECT_EQ(root->Find(""), nullptr);
    // The root has depth 0, the panel 1 and the button 2.
    EXPECT_EQ(ok->depth(), 2);
    EXPECT_EQ(ok->root(), root);
    EXPECT_TRUE(ok->IsChildOf(root));

    EXPECT_EQ(cancel->GetSiblingIndex(), 1);
    cancel->SetSiblingIndex(0);
    EXPECT_EQ(panel->GetChild(0), cancel);
    EXPECT_EQ(ok->GetSiblingIndex(), 1);
    // An index past the end is held to the last place, which is 1 among two children.
    cancel->SetSiblingIndex(99);
    EXPECT_EQ(cancel->GetSiblingIndex(), 1);
    cancel->SetAsFirstSibling();
    EXPECT_EQ(cancel->GetSiblingIndex(), 0);

    // ok is a grandchild of root, so the check has to look further up than the direct parent.
    root->SetParent(ok);  // a cycle: refused
    EXPECT_EQ(root->parent(), nullptr);
    // A transform as its own parent is refused too, and the refusal leaves the old parent in
    // place.
    panel->SetParent(panel);
    EXPECT_EQ(panel->parent(), root);
}

// A Transform subclass in place of the plain one, as the UI uses.
class WideTransform : public Transform {
  public:
    float width = 100.0f;
};

TEST(TransformTest, ObjectsCanBeCreatedWithATransformSubclass) {
    GameObject* go = GameObject::Create<WideTransform>("ui");
    ASSERT_NE(go->GetComponent<WideTransform>(), nullptr);
    EXPECT_EQ(go->GetComponent<WideTransform>()->width, 100.0f);
    // The subclass instance is the object's one transform, not a component added beside a plain
    // one.
    EXPECT_EQ(static_cast<Transform*>(go->GetComponent<WideTransform>()), go->transform());
}

// The world rotation is kept between reads; every way the chain above can turn or change must show at once.
TEST(TransformTest, WorldRotationFollowsEveryChangeAlongTheChain) {
    Transform* grand = GameObject::Create("grand")->transform();
    Transform* parent = GameObject::Create("parent", grand)->transform();
    Transform* child = GameObject::Create("child", parent)->transform();
    Transform* other = GameObject::Create("other")->transform();
    child->SetLocalEulerAngles({0, 0, 10});
    // The product worked out level by level, as an uncached read would.
    auto expected = [](const Transform* t) {
        // Collects the chain from the child up to the root, then multiplies from the root down.
        // The order of the factors and the normalising after each level matter to the last bit,
        // since the results are compared exactly.
        std::vector<const Transform*> chain;
        for (; t != nullptr; t = t->parent()) chain.push_back(t);
        Quaternion q = chain.back()->localRotation();
        // Starts one past the root, whose local rotation is already in q.
        for (auto it = chain.rbegin() + 1; it != chain.rend(); ++it)
            q = (q * (*it)->localRotation()).normalized();
        return q;
    };
    // The steps act on one hierarchy in turn and build on each other: the parent must have moved
    // under the other root before the step that brings it back means anything. A new step has to
    // fit the state left by those before it.
    struct Step {
        const char* what;
        std::function<void()> apply;
    };
    const Step steps[] = {
        {"grand's local euler angles",
         [&] {
             grand->SetLocalEulerAngles({0, 90, 0});
         }},
        {"parent's local rotation", [&] { parent->SetLocalRotation(Quaternion::Euler(30, 0, 0)); }},
        {"parent rotated about itself",
         [&] {
             parent->Rotate(Vector3{0, 0, 45});
         }},
        {"parent rotated about an axis", [&] { parent->Rotate(Vector3::up(), 20.0f); }},
        {"grand rotated in the world",
         [&] {
             grand->Rotate(Vector3{15, 0, 0}, Space::World);
         }},
        {"grand's world rotation", [&] { grand->SetRotation(Quaternion::Euler(0, 0, 70)); }},
        {"grand turned around a point",
         [&] {
             grand->RotateAround({1, 0, 0}, Vector3::forward(), 33.0f);
         }},
        {"grand looking elsewhere",
         [&] {
             grand->LookAt({3, 4, 5});
         }},
        {"parent moved to another root, local pose kept", [&] { parent->SetParent(other, false); }},
        {"the new root turned",
         [&] {
             other->SetLocalEulerAngles({5, 6, 7});
         }},
        {"parent back, world pose kept", [&] { parent->SetParent(grand, true); }},
        {"the child's own world rotation", [&] { child->SetRotation(Quaternion::Euler(1, 2, 3)); }},
        {"parent made a root", [&] { parent->SetParent(nullptr, false); }},
    };
    for (const Step& step : steps) {
        (void)child->rotation();  // kept from before the step
        step.apply();
        const Quaternion got = child->rotation(), want = expected(child);
        // Exact equality, with no tolerance: after a step that turns the chain only slightly, a
        // stale value could still pass a loose comparison.
        EXPECT_EQ(got.x, want.x) << step.what;
        EXPECT_EQ(got.y, want.y) << step.what;
        EXPECT_EQ(got.z, want.z) << step.what;
        EXPECT_EQ(got.w, want.w) << step.what;
    }
}
