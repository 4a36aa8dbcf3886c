#pragma once
// Stateless helpers shared by many screens and battle objects: compact money texts,
// splitters for the "|"-separated lists of the data tables, and two vector operations.
#include "engine/Types.h"

#include <string>
#include <vector>

class GameMath {
public:
    /// Header and menu counters: 12345 -> "12,345", 1234567 -> "1,234k".
    static std::string getMoneyFormatStr(int n);
    /// Upgrade prices: 12345 -> "12k", 1500 -> "1,5k" (the comma is a decimal mark).
    static std::string getMoneyFormatStr2(int n);

    /// Fills `count` ints from `text` split at `separator`; once the separators run out
    /// every remaining int gets the last number ("7" into two gives 7 and 7).
    static void splitStrToNum(std::string text, char separator, int count, ...);
    /// Same rule into an array (the variadic form forwards here).
    static void splitStrToNum(std::string text, char separator, int count, int** outs);
    /// Appends every number of `text` split at "|" (the separator argument is not
    /// consulted: every table uses "|"). An empty text appends one 0.
    static void splitStrToNum(std::string text, char separator, std::vector<int>& list);

    /// `point` turned about `centre` by `angle` radians counter-clockwise.
    static eng::Vec2 getRotatePosition(eng::Vec2 point, eng::Vec2 centre, float angle);
    /// `direction` reflected at a surface with the unit `normal`: d - 2(d.n)n.
    static eng::Vec2 getReflectDir(eng::Vec2 direction, eng::Vec2 normal);
};
