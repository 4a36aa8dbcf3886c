/*
 * Turns a window's place into a small ini text and back. load reads the file and hands it to
 * parse, which starts from the defaults and overwrites what it can read; save writes the text that
 * format builds. parse and format touch no files, and a key renamed in one must be renamed in the
 * other.
 */
#include "app/WindowSettings.h"

#include "engine/FileUtils.h"
#include "engine/Log.h"

#include <cerrno>
#include <cstdlib>
#include <sstream>

namespace window_settings {

namespace {

// Accepts a whole decimal number within lo..hi and otherwise leaves out unchanged. The empty check
// is needed because strtol would give 0 with end at the terminator, which looks like a valid
// number; "800px" stops at the p and is refused.
bool toInt(const std::string& s, long lo, long hi, int& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(s.c_str(), &end, 10);
    if (errno || *end || v < lo || v > hi) return false;
    out = int(v);
    return true;
}

std::string trim(const std::string& s) {
    // Dropping \r lets files with CRLF line ends parse, since getline cuts at \n alone.
    const size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return "";
    const size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

} // namespace

SavedWindow parse(const std::string& text) {
    SavedWindow p;
    int x = 0, y = 0, w = 0, h = 0;
    bool haveX = false, haveY = false, haveW = false, haveH = false;
    std::istringstream in(text);
    std::string line, section;
    while (std::getline(in, line)) {
        line = trim(line);
        if (line.empty() || line[0] == '#' || line[0] == ';') continue;
        if (line.front() == '[' && line.back() == ']') {
            section = trim(line.substr(1, line.size() - 2));
            continue;
        }
        const size_t eq = line.find('=');
        if (section != "window" || eq == std::string::npos) continue;
        const std::string key = trim(line.substr(0, eq)), value = trim(line.substr(eq + 1));
        // The last line for a key decides: width = 800 followed by width = 5 clears haveW, though
        // w still holds 800.
        if (key == "x") haveX = toInt(value, -kMaxOffset, kMaxOffset, x);
        else if (key == "y") haveY = toInt(value, -kMaxOffset, kMaxOffset, y);
        else if (key == "width") haveW = toInt(value, kMinSide, kMaxSide, w);
        else if (key == "height") haveH = toInt(value, kMinSide, kMaxSide, h);
        else if (key == "fullscreen") p.fullscreen = value == "true" || value == "1";
    }
    // A place needs both coordinates and a size both sides; half of either is no use.
    if (haveW && haveH) {
        // With width 800 and height 100, the height is under kMinSide (160), so valid x and y are
        // dropped along with the size.
        p.width = w;
        p.height = h;
        if (haveX && haveY) {
            p.x = x;
            p.y = y;
        }
    }
    return p;
}

std::string format(const SavedWindow& p) {
    std::ostringstream out;
    out << "# Skarnwell settings, rewritten when the game closes.\n[window]\n";
    if (p.x != SavedWindow::kUnset && p.y != SavedWindow::kUnset)
        out << "x = " << p.x << "\ny = " << p.y << "\n";
    if (p.width > 0 && p.height > 0) out << "width = " << p.width << "\nheight = " << p.height << "\n";
    out << "fullscreen = " << (p.fullscreen ? "true" : "false") << "\n";
    return out.str();
}

SavedWindow load(const std::string& path) {
    std::vector<uint8_t> bytes;
    if (!eng::FileUtils::getInstance()->readWholeFile(path, bytes, 64u << 10)) return {};
    return parse(std::string(bytes.begin(), bytes.end()));
}

bool save(const std::string& path, const SavedWindow& place) {
    const std::string text = format(place);
    return eng::FileUtils::getInstance()->writeFileAtomically(path, text.data(), text.size());
}

} // namespace window_settings
