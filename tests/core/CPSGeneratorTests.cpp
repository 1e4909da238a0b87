#include "core/CPSGenerator.h"

#include <gtest/gtest.h>

#include "core/CoreTestEnvironment.h"
#include "core/MainController.h"
#include "data/save/PlayerData.h"
#include "data/save/ResourcesDataWrapper.h"
#include "engine/GameObject.h"

namespace {

class CPSGeneratorTest : public CoreTestEnvironment {
  protected:
    void SetUp() override {
        CoreTestEnvironment::SetUp();
        ASSERT_TRUE(PlayerData::Load());
    }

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
    for (int i = 0; i < 3; ++i) Add(Data::CurrencyType::Soft, 10);
    EXPECT_EQ(cps->activeCount(), 2) << "a busy pool shows nothing more and never grows";
    EXPECT_EQ(cps->passiveCount(), 0);
    Run(1.2);
    EXPECT_EQ(cps->activeCount(), 0);
    EXPECT_EQ(cps->passiveCount(), 2);
    Add(Data::CurrencyType::Soft, 10);
    EXPECT_EQ(cps->activeCount(), 1);
}

TEST_F(CPSGeneratorTest, AnEmptyPoolShowsNothing) {
    CPSGenerator* cps = Build(0);
    Add(Data::CurrencyType::Soft, 10);
    EXPECT_EQ(cps->activeCount() + cps->passiveCount(), 0);
}

}  // namespace
