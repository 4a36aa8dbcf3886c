/*
 * Turns recipe text into a FontRecipe one keyword line at a time and stops at the first bad line,
 * with its number in the error. parseFontRecipe splits a line into words and tests key, word count
 * and range together, while the small helpers read colours, numbers and UTF-8. Rules that span
 * lines, such as a required face, are checked only after the last line.
 */
#include "FontRecipe.h"

#include <cstdlib>
#include <sstream>
#include <vector>

namespace fgen {
namespace {

// Maps each pair of hex digits to 0..1; without a fourth pair alpha is 1. "#FF8000" gives r 1, g
// 128/255 (about 0.502), b 0, a 1. A refused string leaves c untouched.
bool parseColor(const std::string& s, Rgba& c) {
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
    // strtol would accept a sign or stop early at a bad digit, so every character is checked
    // first.
    for (size_t i = 1; i < s.size(); ++i)
        if (!std::isxdigit(static_cast<unsigned char>(s[i]))) return false;
    auto byte = [&](size_t i) { return std::strtol(s.substr(i, 2).c_str(), nullptr, 16) / 255.0; };
    c.r = byte(1);
    c.g = byte(3);
    c.b = byte(5);
    c.a = s.size() == 9 ? byte(7) : 1.0;
    return true;
}

bool parseNumber(const std::string& s, double& v) {
    char* end = nullptr;
    v = std::strtod(s.c_str(), &end);
    // The whole string has to be consumed, so "12px" is refused, though v has been overwritten by
    // then.
    return !s.empty() && end && *end == '\0';
}

/// Decodes UTF-8; false on a malformed sequence.
bool decodeUtf8(const std::string& s, std::u32string& out) {
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        // n is the number of continuation bytes the lead byte announces; -1 marks a byte that
        // cannot start a character. For C3 A9, C3 >> 5 is 6, so n is 1, and (3 << 6) | 0x29 gives
        // U+00E9.
        int n = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        // A sequence cut off by the end of the string is refused here, before the loop below reads
        // past it.
        if (n < 0 || i + static_cast<size_t>(n) >= s.size() + (n == 0 ? 1 : 0)) return false;
        char32_t cp = n == 0 ? c : n == 1 ? (c & 0x1F) : n == 2 ? (c & 0x0F) : (c & 0x07);
        for (int k = 1; k <= n; ++k) {
            const unsigned char d = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
            if ((d >> 6) != 2) return false;
            cp = (cp << 6) | (d & 0x3F);
        }
        out.push_back(cp);
        i += static_cast<size_t>(n) + 1;
    }
    return true;
}

} // namespace

bool parseFontRecipe(const std::string& text, FontRecipe& out, std::string& error) {
    out = FontRecipe{};
    std::istringstream in(text);
    std::string line;
    int number = 0;
    bool haveChars = false;
    while (std::getline(in, line)) {
        ++number;
        // With CRLF text the carriage return would otherwise become one of the literal characters
        // of a chars line.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Only a # in the first column starts a comment, so colours such as #FFCC00 further along
        // survive.
        if (line.empty() || line[0] == '#') continue;
        std::istringstream ls(line);
        std::string key;
        ls >> key;
        std::vector<std::string> v;
        for (std::string w; ls >> w;) v.push_back(w);
        auto fail = [&](const std::string& why) {
            error = "line " + std::to_string(number) + ": " + why;
            return false;
        };
        double d = 0;
        // A wrong word count or an out-of-range number makes its condition false, and the line
        // falls through to the last else, which reports it.
        if (key == "face" && v.size() == 1) {
            out.face = v[0];
        } else if (key == "size" && v.size() == 1 && parseNumber(v[0], d) && d >= 6 && d <= 256) {
            // The cast drops the fraction: 12.9 becomes 12.
            out.size = static_cast<int>(d);
        } else if (key == "chars") {
            // Everything after "chars " is taken literally, spaces included.
            const size_t at = line.find("chars") + 5;
            // Exactly one separator is skipped, so a second space after the key is itself a
            // character to bake.
            std::string rest = at < line.size() ? line.substr(at + 1) : std::string();
            out.chars.clear();
            if (!decodeUtf8(rest, out.chars) || out.chars.empty()) return fail("bad chars");
            haveChars = true;
        } else if (key == "fill" && v.size() == 2) {
            if (!parseColor(v[0], out.fillTop) || !parseColor(v[1], out.fillBottom)) return fail("bad fill colours");
        } else if (key == "outline" && v.size() == 2 && parseNumber(v[0], d) && d >= 0 && d <= 20) {
            out.outline = d;
            if (!parseColor(v[1], out.outlineColor)) return fail("bad outline colour");
        } else if (key == "shadow" && v.size() == 3) {
            if (!parseNumber(v[0], out.shadowX) || !parseNumber(v[1], out.shadowY) || !parseColor(v[2], out.shadowColor))
                return fail("bad shadow");
        } else if (key == "padding" && v.size() == 1 && parseNumber(v[0], d) && d >= 0 && d <= 32) {
            out.padding = static_cast<int>(d);
        } else if (key == "spacing" && v.size() == 1 && parseNumber(v[0], d) && d >= 0 && d <= 32) {
            out.spacing = static_cast<int>(d);
        } else if (key == "advance" && v.size() == 1 && parseNumber(v[0], d) && d >= -64 && d <= 64) {
            out.extraAdvance = static_cast<int>(d);
        } else if (key == "draw" && v.size() == 2) {
            std::u32string code, as;
            if (!decodeUtf8(v[0], code) || code.size() != 1 || !decodeUtf8(v[1], as) || as.empty()) return fail("bad draw");
            // Codes add up over several draw lines; a repeated code keeps its last run.
            out.drawAs[code[0]] = as;
        } else {
            return fail("unknown or malformed line: " + line);
        }
    }
    if (out.face.empty()) {
        error = "no face";
        return false;
    }
    if (!haveChars) {
        error = "no chars";
        return false;
    }
    // Checked after the loop so that a draw line may stand before the chars line.
    for (const auto& [code, as] : out.drawAs)
        if (out.chars.find(code) == std::u32string::npos) {
            error = "draw names a character that is not baked";
            return false;
        }
    return true;
}

} // namespace fgen
