#include <gtest/gtest.h>

#include <cstdint>

#include "state/coin_math.h"
#include "state/visitor_rules.h"

namespace {

using namespace visitor_rules;

TEST(VisitorRules, RewardsOfATappedVisitor) {
    const struct {
        double income;
        uint64_t princess, angryPrincess, devil;
    } cases[] = {
        {0, 100, 100, 100},
        // Half a coin a second is no whole coin: the minimum, which stands in for nothing only.
        {0.5, 100, 100, 100},
        {1.9, 100, 1, 10},
        {6, 600, 6, 60},
        {12.7, 1200, 12, 120},
        {250, 25000, 250, 2500},
        {1e30, coin::LIMIT, coin::LIMIT, coin::LIMIT},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(princessReward(c.income, false), c.princess) << c.income;
        EXPECT_EQ(princessReward(c.income, true), c.angryPrincess) << c.income;
        EXPECT_EQ(devilReward(c.income), c.devil) << c.income;
    }
}

TEST(VisitorRules, ThePrincessTakesThirtyPercentByThePlaceHerVisitEnds) {
    const struct {
        uint64_t coins;
        uint64_t onField, offField, whileAway;
    } cases[] = {
        {0, 100, 0, 0},
        // The castle screen's minimum is what she asks; what she can take is the robbery's business.
        {3, 100, 0, 0},
        {19, 5, 5, 5},
        {50, 15, 15, 15},
        {1000, 300, 300, 300},
        {1000000, 300000, 300000, 300000},
        // Beyond 2^53 the double parts way with the whole numbers.
        {99999999999999999u, 29999999999999999u, 30000000000000000u, 30000000000000000u},
        {123456789012345678u, 37037036703703703u, 37037036703703704u, 37037036703703704u},
        {coin::LIMIT, 5534023222112865484u, 5534023222112865280u, 5534023222112865280u},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(princessTakeOnField(c.coins), c.onField) << c.coins;
        EXPECT_EQ(princessTakeOffField(c.coins), c.offField) << c.coins;
        EXPECT_EQ(princessTakeWhileAway(c.coins), c.whileAway) << c.coins;
    }
}

TEST(VisitorRules, TheDevilTakesTenSecondsOfIncome) {
    const struct {
        double income;
        uint64_t onField, offField;
    } cases[] = {
        {0, 100, 0}, {0.5, 100, 0},  {1, 10, 10},
        {6, 60, 60}, {6.99, 60, 60}, {1e30, coin::LIMIT, coin::LIMIT},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(devilTakeOnField(c.income), c.onField) << c.income;
        EXPECT_EQ(devilTakeOffField(c.income), c.offField) << c.income;
    }
}

}  // namespace
