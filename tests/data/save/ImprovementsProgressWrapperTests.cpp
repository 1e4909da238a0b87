/*
 * Checks that an improvement can be owned once, that its price decides whether it can be bought,
 * and that a purchase raises the income. Listeners hear of the purchase while the old income still
 * stands; the recalculation follows within the same AddImprovement call.
 */
#include "data/save/ImprovementsProgressWrapper.h"

#include <gtest/gtest.h>

#include "data/SaveTestEnvironment.h"

using Data::ImprovementsType;

using ImprovementsProgressWrapperTest = PlayerStateTest;

TEST_F(ImprovementsProgressWrapperTest, PurchaseAnnouncesItselfBeforeTheIncomeChanges) {
    InstallStandardTables("1.5");
    // Brings the income in line with the tables just installed, so the baseline is not a stale
    // figure.
    Economics().RecalculateIncome();
    const double before = Economics().CurrentActiveIncome();
    double seenIncome = -1;
    std::vector<ImprovementsType> bought;
    auto& improvements = Progress().Improvements();
    improvements.NewImprovementEvent.Add([&](ImprovementsType t) {
        bought.push_back(t);
        // Samples the income inside the handler, the one moment that shows whether the event comes
        // before the recalculation.
        seenIncome = Economics().CurrentActiveIncome();
    });
    EXPECT_TRUE(improvements.AddImprovement(ImprovementsType::Lamp));
    EXPECT_FALSE(improvements.AddImprovement(ImprovementsType::Lamp)) << "owned once";
    EXPECT_EQ(bought, std::vector<ImprovementsType>{ImprovementsType::Lamp});
    EXPECT_EQ(seenIncome, before);
    EXPECT_EQ(Economics().CurrentActiveIncome(), 15) << "base 10 x (1 + 0.5)";
    EXPECT_EQ(improvements.ImprovementList().size(), 1u);
}

TEST_F(ImprovementsProgressWrapperTest, CanBuyOnlyWhatIsNotOwnedAndAffordable) {
    auto& improvements = Progress().Improvements();
    const double price = improvements.GetImprovementPrice(ImprovementsType::Poster);
    EXPECT_EQ(price, 200);
    EXPECT_FALSE(improvements.CanBuyImprovement(ImprovementsType::Poster));
    // Exactly the price, 200, is added, so a balance equal to the price must count as affordable.
    Resources().AddCurrency(Data::CurrencyType::Soft, price);
    EXPECT_TRUE(improvements.CanBuyImprovement(ImprovementsType::Poster));
    improvements.AddImprovement(ImprovementsType::Poster);
    EXPECT_FALSE(improvements.CanBuyImprovement(ImprovementsType::Poster));
}
