/*
 * Formats amounts of money as short text, splits delimited text into ints and does two small
 * pieces of 2D vector geometry. The functions keep no state between calls.
 */
#include "gamedata/GameMath.h"

#include "gamedata/CSVParser.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>

// Digits below a thousand are cut, not rounded, once n passes 999999: 1234567 gives "1,234k",
// while 12345 gives "12,345".
std::string GameMath::getMoneyFormatStr(int n) {
    char buf[48];
    if (n > 999999) std::snprintf(buf, sizeof buf, "%d,%03dk", n / 1000000, (n / 1000) % 1000);
    else if (n / 1000 != 0) std::snprintf(buf, sizeof buf, "%d,%03d", n / 1000, n % 1000);
    else std::snprintf(buf, sizeof buf, "%d", n);
    return buf;
}

std::string GameMath::getMoneyFormatStr2(int n) {
    char buf[48];
    if (n < 1000) {
        std::snprintf(buf, sizeof buf, "%d", n);
    } else {
        int t = n / 1000;
        // Up to 10 thousands one digit of hundreds is kept: 1234 gives "1,2k", 11900 gives "11k".
        if (t > 10) std::snprintf(buf, sizeof buf, "%dk", t);
        else std::snprintf(buf, sizeof buf, "%d,%dk", t, (n % 1000) / 100);
    }
    return buf;
}

// When the separators run out, text is left as it is, so the last piece fills the remaining
// outputs: "80|50" with count 3 gives 80, 50, 50. A null output skips its piece.
void GameMath::splitStrToNum(std::string text, char separator, int count, int** outs) {
    for (int i = 0; i < count; ++i) {
        size_t p = text.find(separator);
        if (p == std::string::npos) {
            if (outs[i]) *outs[i] = CSVParser::Csv::toInt(text);
            continue;
        }
        if (outs[i]) *outs[i] = CSVParser::Csv::toInt(text.substr(0, p));
        text = text.substr(p + 1);
    }
}

// The arguments after count must be exactly count values of type int*, since va_arg cannot check
// them.
void GameMath::splitStrToNum(std::string text, char separator, int count, ...) {
    if (count <= 0) return;
    std::vector<int*> outs(static_cast<size_t>(count));
    va_list ap;
    va_start(ap, count);
    for (int i = 0; i < count; ++i) outs[static_cast<size_t>(i)] = va_arg(ap, int*);
    va_end(ap);
    splitStrToNum(std::move(text), separator, count, outs.data());
}

// Appends to list without clearing it; text without a '|' still adds one number.
void GameMath::splitStrToNum(std::string text, char /*separator*/, std::vector<int>& list) {
    size_t p;
    while ((p = text.find('|')) != std::string::npos) {
        list.push_back(CSVParser::Csv::toInt(text.substr(0, p)));
        text = text.substr(p + 1);
    }
    list.push_back(CSVParser::Csv::toInt(text));
}

// The angle is in radians: (1, 0) turned by pi/2 about the origin gives (0, 1).
eng::Vec2 GameMath::getRotatePosition(eng::Vec2 point, eng::Vec2 centre, float angle) {
    double dx = static_cast<double>(point.x) - centre.x;
    double dy = static_cast<double>(point.y) - centre.y;
    double c = std::cos(static_cast<double>(angle)), s = std::sin(static_cast<double>(angle));
    return {static_cast<float>(dx * c - dy * s + centre.x), static_cast<float>(dx * s + dy * c + centre.y)};
}

// n must have unit length. With d = (1, -1) and n = (0, 1), k is -2 and the result (1, 1).
eng::Vec2 GameMath::getReflectDir(eng::Vec2 d, eng::Vec2 n) {
    float k = 2.0f * (d.x * n.x + d.y * n.y);
    return {d.x - k * n.x, d.y - k * n.y};
}
