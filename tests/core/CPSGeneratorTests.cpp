/*
 * Checks the floating numbers that appear when soft currency is gained. Build makes a small scene
 * with a CPSGenerator and its pool of CPSObject copies, and Add then pays currency through the
 * player data, which is how the generator learns of a gain. A copy moves from passive to active
 * when shown and goes back once its rise ends, within the 1.2 seconds the tests wait. The pool
 * keeps its size throughout, so a gain that finds no passive copy shows nothing.
 */
#include "core/CPSGenerator.h"

#include <functional>

#include <gtest/gtest.h>

#include "core/CPSObject.h"

#include "core/CoreTestEnvironment.h"
#include "core/MainController.h"
#include "data/localization/Localizator.h"
#include "data/save/PlayerData.h"
#include "data/save/ResourcesDataWrapper.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"

namespace {

class CPSGeneratorTest : public CoreTestEnvironment {
  protected:
    void SetUp() override {
        CoreTestEnvironment::SetUp();
        // The save must be loaded before a test starts, because Add pays into the wrapper that
        // PlayerData hands out.
        ASSERT_TRUE(PlayerData::Load());
    }

    // Returns a generator whose pool is already filled. The count has to be set before the frame
    // step, since the copies exist by the time that step is over, and the generator must be in
    // place under the root before the MainController is added.
    CPSGenerator* Build(int prewarmCount) {
        auto* root = engine::GameObject::Create("MainGame");
        auto* cps = engine::GameObject::Create("CPS", root->transform())->AddComponent<CPSGenerator>();
        cps->prewarmCount = prewarmCount;
        root->AddComponent<MainController>();
        engine::Runtime::Step(1.0 / 60.0);
        return cps;
    }

    static void Add(Data::CurrencyType type, double amount) {
        (void)PlayerData::ResourcesWrapper()->AddCurrency(type, amount);
    }
};

TEST_F(CPSGeneratorTest, SoftGainsTakeCopiesFromAFixedPoolThatReturnWhenTheirRiseEnds) {
    CPSGenerator* cps = Build(2);
    EXPECT_EQ(cps->passiveCount(), 2);
    Add(Data::CurrencyType::Hard, 5);
    Add(Data::CurrencyType::Spin, 1);
    EXPECT_EQ(cps->activeCount(), 0) << "only soft currency shows numbers";
    // Three gains against two copies: the third finds the pool empty and is dropped, not queued.
    for (int i = 0; i < 3; ++i) Add(Data::CurrencyType::Soft, 10);
    EXPECT_EQ(cps->activeCount(), 2) << "a busy pool shows nothing more and never grows";
    EXPECT_EQ(cps->passiveCount(), 0);
    Run(1.2);
    EXPECT_EQ(cps->activeCount(), 0);
    EXPECT_EQ(cps->passiveCount(), 2);
    // A copy that came back can be shown again, so the pool does not run dry after its first use.
    Add(Data::CurrencyType::Soft, 10);
    EXPECT_EQ(cps->activeCount(), 1);
}

TEST_F(CPSGeneratorTest, AnEmptyPoolShowsNothing) {
    CPSGenerator* cps = Build(0);
    Add(Data::CurrencyType::Soft, 10);
    // The sum is checked because a generator that made a copy on demand would show up in one count
    // or the other.
    EXPECT_EQ(cps->activeCount() + cps->passiveCount(), 0);
}

TEST_F(CPSGeneratorTest, EachNumberShowsItsOwnAmountInTheLanguageOfTheMoment) {
    using Kestrova::Localization::Localizator;
    using Kestrova::Localization::SystemLanguage;
    CPSGenerator* cps = Build(1);
    CPSObject* number = nullptr;
    // The argument true includes inactive objects, which is needed because the copy still waits in
    // the pool. With a pool of one, the loop ends on that single copy.
    for (CPSObject* candidate : cps->gameObject()->GetComponentsInChildren<CPSObject>(true))
        number = candidate;
    ASSERT_NE(number, nullptr);
    ASSERT_TRUE(number->label);
    struct Shown {
        SystemLanguage language;
        double amount;
        const char* text;
    };
    // The one number of the pool shows every gain in turn: the same amount again, another amount, the same
    // amount in a language with a decimal comma, and back.
    const Shown shown[] = {
        {SystemLanguage::English, 1500, "1.5K"}, {SystemLanguage::English, 1500, "1.5K"},
        {SystemLanguage::English, 2500, "2.5K"}, {SystemLanguage::French, 2500, "2,5K"},
        {SystemLanguage::French, 1500, "1,5K"},  {SystemLanguage::English, 1500, "1.5K"},
        {SystemLanguage::English, 12, "12"},
    };
    // Repeating an amount, changing it and changing only the language catch a text kept from the
    // previous gain: 2500 must turn from 2.5K into 2,5K although the amount stayed the same.
    for (const Shown& s : shown) {
        Localizator::SetLanguage(s.language);
        Add(Data::CurrencyType::Soft, s.amount);
        ASSERT_EQ(cps->activeCount(), 1);
        EXPECT_EQ(number->label->text, s.text) << s.amount;
        // The copy has to be back before the next gain, or the busy pool would drop that gain and
        // leave the old text standing.
        Run(1.2);
        ASSERT_EQ(cps->passiveCount(), 1);
    }
}

TEST_F(CPSGeneratorTest, AShownNumberKeepsFacingTheCameraWhateverTurns) {
    auto* camera = engine::GameObject::Create("MainCamera")->AddComponent<engine::Camera>();
    camera->isMainCamera = true;
    camera->transform()->SetRotation(engine::Quaternion::Euler(10.0f, 20.0f, 0.0f));
    CPSGenerator* cps = Build(1);
    Add(Data::CurrencyType::Soft, 10);
    ASSERT_EQ(cps->activeCount(), 1);
    CPSObject* number = nullptr;
    for (CPSObject* candidate : cps->gameObject()->GetComponentsInChildren<CPSObject>(false))
        number = candidate;
    ASSERT_NE(number, nullptr);
    // Compares world rotations by angle, so a small rounding error passes and the parent's own
    // turn is included.
    const auto faces = [&] {
        return engine::Quaternion::Angle(number->transform()->rotation(), camera->transform()->rotation()) <
               0.01f;
    };
    struct Turn {
        const char* what;
        std::function<void()> apply;
    };
    // The turns add up: the camera keeps its new rotation while the parent and then the number are
    // turned. A number that corrected itself only when the camera moved would fail the last two.
    const Turn turns[] = {
        {"nothing", [] {}},
        {"the camera",
         [&] { camera->transform()->SetRotation(engine::Quaternion::Euler(0.0f, 60.0f, 5.0f)); }},
        {"the parent", [&] { cps->transform()->SetRotation(engine::Quaternion::Euler(30.0f, 0.0f, 45.0f)); }},
        {"the number itself",
         [&] { number->transform()->SetRotation(engine::Quaternion::Euler(0.0f, 0.0f, 90.0f)); }},
    };
    for (const Turn& turn : turns) {
        turn.apply();
        engine::Runtime::Step(1.0 / 60.0);
        EXPECT_TRUE(faces()) << "after turning " << turn.what;
    }
}

}  // namespace
