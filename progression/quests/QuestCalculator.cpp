/*
 * Turns random draws and the player's live income into the numbers a quest carries. A draw between
 * two configured bounds is used as it is, times ten, or times the whole part of the income. Money
 * results go through Saturate before they leave as targets or rewards. Nothing is remembered
 * between calls, so asking twice for the same task type can give two different values.
 */
#include "progression/quests/QuestCalculator.h"

#include <cmath>
#include <limits>

#include "data/config/Constants.h"
#include "data/save/PlayerData.h"
#include "engine/Debug.h"
#include "engine/Random.h"

using Data::Constants;

// Missing resources, a negative income, NaN and infinity all become 0, so the products built on
// this value are finite and not negative.
double QuestCalculator::Income() {
    auto* resources = PlayerData::ResourcesWrapper();
    if (resources == nullptr) return 0.0;
    const double income = resources->Economics().CurrentActiveIncome();
    return std::isfinite(income) && income > 0.0 ? income : 0.0;
}

int64_t QuestCalculator::Saturate(double x) {
    // Written as a negated comparison so that NaN, which fails every comparison, also ends up as 0
    // instead of reaching the cast.
    if (!(x > 0.0)) return 0;
    // 2^63 is the first double past the range.
    if (x >= 9.2233720368547758e18) return std::numeric_limits<int64_t>::max();
    return static_cast<int64_t>(x);
}

double QuestCalculator::GetTargetValue(QuestTaskType taskType) {
    auto r = [](int a, int b) { return static_cast<double>(engine::Random::Range(a, b)); };
    switch (taskType) {
        case QuestTaskType::GetMoney:
            // The income loses its fraction before the multiplication: a draw of 3 with an income
            // of 12.7 gives 3 * 12 = 36, not 38. An income below 1 gives a target of 0.
            return static_cast<double>(Saturate(
                r(Constants::GetMoneyTargetMin(), Constants::GetMoneyTargetMax()) * std::trunc(Income())));
        case QuestTaskType::GetCorrectInRateGame:
            return r(Constants::GetCorrectTargetMin(), Constants::GetCorrectTargetMax());
        case QuestTaskType::GetBanInRateGame:
            return r(Constants::GetBanTargetMin(), Constants::GetBanTargetMax());
        case QuestTaskType::GetLikeInRateGame:
            return r(Constants::GetLikeTargetMin(), Constants::GetLikeTargetMax());
        case QuestTaskType::GetQuestion:
            return r(Constants::GetQuestionTargetMin(), Constants::GetQuestionTargetMax());
        case QuestTaskType::GetDonate:
            return r(Constants::GetDonateTargetMin(), Constants::GetDonateTargetMax());
        case QuestTaskType::GetSubscriber:
            return r(Constants::GetSubscriberTargetMin(), Constants::GetSubscriberTargetMax());
        case QuestTaskType::GetTapCount:
            // Tap targets move in steps of ten: a draw of 7 asks for 70 taps.
            return r(Constants::GetTapTargetMin(), Constants::GetTapTargetMax()) * 10.0;
        case QuestTaskType::GetNewDevice:
        case QuestTaskType::GetNewVisual:
        case QuestTaskType::GetNewImprovement:
        case QuestTaskType::GetConference:
        case QuestTaskType::GetNewLevel:
        case QuestTaskType::GetStreamEvent:
        case QuestTaskType::GetSponsor:
            return 1.0;
        // These two take their targets from the main-quest catalogue, so a request for a drawn one
        // is logged.
        case QuestTaskType::GetRank:
        case QuestTaskType::GetLocation:
            break;
    }
    engine::Debug::LogError("Quest controller: unknown MainQuest type");
    return 0.0;
}

int64_t QuestCalculator::GetRewardValue(QuestTaskType taskType) {
    const bool mainKind = taskType == QuestTaskType::GetRank || taskType == QuestTaskType::GetLocation;
    const int m = mainKind ? engine::Random::Range(Constants::QuestRewardMultiplyMin(),
                                                   Constants::QuestRewardMultiplyMax())
                           : engine::Random::Range(Constants::ChellangeRewardMultiplyMin(),
                                                   Constants::ChellangeRewardMultiplyMax());
    return Saturate(static_cast<double>(m) * std::trunc(Income()));
}
