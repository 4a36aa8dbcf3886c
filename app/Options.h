#pragma once
// The program's command-line switches.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct Options {
    bool headless = false;
    int frames = 0;             ///< stop after this many frames (0 = play until closed)
    std::string screenshot;     ///< PNG written after the last frame
    std::optional<uint32_t> seed;
    std::string saveDir;
    std::string assetsDir;
    int level = 0;              ///< start this battle directly (1..25)
    bool challenge = false;
    bool autoplay = false;
    bool gallery = false;      ///< open the object gallery instead of the title
    bool fullscreen = false;
    std::string recordFile;     ///< write the run's recording here
    std::string replayFile;     ///< play this recording back
    /// Frames written as DIR/frame_NNNNN.png (a frame sequence to look at or animate).
    std::string shotDir;
    /// Which frames go to shotDir: "A", "A-B" or "A-B/STEP", comma-separated, ascending.
    std::vector<int> shotFrames;
    bool help = false;
    bool version = false;
};

struct ParseResult {
    bool ok = true;
    std::string error;
    Options options;
};

/// The frames of a list like "100,200-260/4": false for a malformed list.
bool parseFrameList(const std::string& text, std::vector<int>& out);
ParseResult parseOptions(const std::vector<std::string>& args);
std::string usageText();
