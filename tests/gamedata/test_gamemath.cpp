/*
 * Pins the exact results of the GameMath helpers: two money formats, two ways to split a string
 * into numbers, and the turning and mirroring of vectors. The tests use literal inputs and share
 * no state, so each can be read alone.
 */
#include "gamedata/GameMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>

TEST(GameMath, MoneyFormat) {
    // From 1000000 on the last three digits are cut, not rounded, and replaced by k: 1234567 gives
    // 1,234k, while 999999 is still written in full.
    const std::pair<int, const char*> cases[] = {{0, "0"},           {999, "999"},         {1000, "1,000"},
                                                 {1005, "1,005"},    {12345, "12,345"},    {999999, "999,999"},
                                                 {1000000, "1,000k"}, {1234567, "1,234k"}, {90000000, "90,000k"}};
    for (auto [n, text] : cases) EXPECT_EQ(GameMath::getMoneyFormatStr(n), text) << n;
}

TEST(GameMath, MoneyFormat2) {
    // One decimal, cut and not rounded, is kept up to 10999, which gives 10,9k. From 11000 on only
    // whole thousands are left.
    const std::pair<int, const char*> cases[] = {{999, "999"},     {1000, "1,0k"},   {1500, "1,5k"}, {10000, "10,0k"},
                                                 {10999, "10,9k"}, {11000, "11k"}, {12345, "12k"}};
    for (auto [n, text] : cases) EXPECT_EQ(GameMath::getMoneyFormatStr2(n), text) << n;
}

TEST(GameMath, SplitIntoCountRepeatsTheLastNumber) {
    int a = -1, b = -1, c = -1;
    GameMath::splitStrToNum("5|8", '|', 2, &a, &b);
    EXPECT_EQ(a, 5);
    EXPECT_EQ(b, 8);
    // b still holds 8 from the call before, so reading 5 proves it was overwritten.
    GameMath::splitStrToNum("5", '|', 2, &a, &b);
    EXPECT_EQ(a, 5);
    EXPECT_EQ(b, 5);
    GameMath::splitStrToNum("1|2", '|', 3, &a, &b, &c);
    EXPECT_EQ(c, 2);
    // Numbers beyond the requested count are dropped.
    GameMath::splitStrToNum("4|9|7", '|', 2, &a, &b);
    EXPECT_EQ(b, 9);
}

TEST(GameMath, SplitIntoList) {
    std::vector<int> v;
    GameMath::splitStrToNum("3|1|2", '|', v);
    EXPECT_EQ(v, (std::vector<int>{3, 1, 2}));
    v.clear();
    GameMath::splitStrToNum("42", '|', v);
    EXPECT_EQ(v, (std::vector<int>{42}));
    v.clear();
    // An empty string gives one zero, not an empty list.
    GameMath::splitStrToNum("", ',', v);
    EXPECT_EQ(v, (std::vector<int>{0}));
    v.clear();
    // The list form always splits at "|".
    GameMath::splitStrToNum("1|2", ',', v);
    EXPECT_EQ(v, (std::vector<int>{1, 2}));
}

TEST(GameMath, RotateAndReflect) {
    eng::Vec2 p = GameMath::getRotatePosition({1, 0}, {0, 0}, static_cast<float>(M_PI / 2));
    EXPECT_NEAR(p.x, 0.0f, 1e-6);
    EXPECT_NEAR(p.y, 1.0f, 1e-6);
    // The offset from the centre, (2, 0), turns to (-2, 0) and is added back to (10, 10).
    eng::Vec2 q = GameMath::getRotatePosition({12, 10}, {10, 10}, static_cast<float>(M_PI));
    EXPECT_NEAR(q.x, 8.0f, 1e-5);
    EXPECT_NEAR(q.y, 10.0f, 1e-5);
    eng::Vec2 r = GameMath::getReflectDir({1, -1}, {0, 1});
    EXPECT_FLOAT_EQ(r.x, 1.0f);
    EXPECT_FLOAT_EQ(r.y, 1.0f);
}
