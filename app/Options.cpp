/*
 * Turns the command-line arguments into an Options record or an error sentence. parseOptions walks
 * the arguments once and sets a field for each switch; which switches may stand together is
 * checked after the walk, so their order on the line makes no difference. Numbers go through
 * toInt, which holds each to the range its switch allows, and the list of --shot-frames goes
 * through parseFrameList. The first failure ends the parse, and the result then has ok = false
 * beside the fields set so far.
 */
#include "app/Options.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace {
// 64-bit on every platform: a seed reaches 2^32 - 1, past a 32-bit long (the browser's).
bool toInt(const std::string& s, long long lo, long long hi, long long& out) {
    // strtoll reads an empty string as 0 with nothing left over, so without this an empty --seed
    // value would pass as seed 0.
    if (s.empty()) return false;
    char* end = nullptr;
    // strtoll sets errno on overflow but does not clear it on success, so an older error would
    // make a good number fail.
    errno = 0;
    long long v = std::strtoll(s.c_str(), &end, 10);
    // The number must reach the end of the text: "12x" leaves end at the x and fails. out is
    // written only on success.
    if (errno || *end || v < lo || v > hi) return false;
    out = v;
    return true;
}
} // namespace

// Expands the list item by item into single frames. An empty item fails in toInt, so empty text
// and "1,,2" are refused. After a failure out may still hold the frames of the items before the
// bad one.
bool parseFrameList(const std::string& text, std::vector<int>& out) {
    out.clear();
    size_t at = 0;
    // With <=, a trailing comma leads to one more, empty item, which is how "100," comes to fail.
    while (at <= text.size()) {
        size_t end = text.find(',', at);
        if (end == std::string::npos) end = text.size();
        const std::string item = text.substr(at, end - at);
        std::string range = item, stepText = "1";
        if (size_t slash = item.find('/'); slash != std::string::npos) {
            range = item.substr(0, slash);
            stepText = item.substr(slash + 1);
        }
        std::string first = range, last = range;
        if (size_t dash = range.find('-'); dash != std::string::npos) {
            first = range.substr(0, dash);
            last = range.substr(dash + 1);
        }
        long long a = 0, b = 0, step = 0;
        // The lower bound of the last frame is the first one, so "260-200" fails here, and a step
        // of at least 1 keeps the loop below moving.
        if (!toInt(first, 1, INT_MAX, a) || !toInt(last, a, INT_MAX, b) || !toInt(stepText, 1, INT_MAX, step))
            return false;
        // A list that names a million frames is a typing slip, not a sequence to write.
        if ((b - a) / step > 100000) return false;
        // 200-260/4 gives 200, 204 and so on to 260, 16 frames. f is 64-bit, so a step past
        // INT_MAX ends the loop instead of overflowing.
        for (long long f = a; f <= b; f += step) {
            // The comparison reaches back into earlier items, so "1-5,5" is refused as well.
            if (!out.empty() && f <= out.back()) return false;
            out.push_back(int(f));
        }
        at = end + 1;
    }
    return !out.empty();
}

std::string usageText() {
    return "usage: skarnwell [switches]\n"
           "  --headless          no window (offscreen drawing, or none)\n"
           "  --frames N          stop after N frames (1/60 s of game time each)\n"
           "  --screenshot FILE   write the last frame as a PNG, whatever ends the run\n"
           "  --level N           start story level N (1-25) directly\n"
           "  --challenge         start a challenge run directly\n"
           "  --autoplay          a simple bot holds the finger and steers\n"
           "  --gallery           the object gallery: battle objects side by side (swipe or arrow keys)\n"
           "  --seed N            seed the shared random generator (replays a run)\n"
           "  --fullscreen        start fullscreen (F11 or Alt+Enter toggles it)\n"
           "  --record FILE       write the run's recording (seed, saves, every input by frame)\n"
           "  --replay FILE       play a recording back, headless or in a window\n"
           "  --save-dir DIR      where the save files live\n"
           "  --assets DIR        the asset folder to read\n"
           "  --shots DIR         write the frames of --shot-frames as DIR/frame_NNNNN.png\n"
           "  --shot-frames LIST  frames to write: A, A-B or A-B/STEP, comma-separated (100,200-260/4)\n"
           "  --help, --version\n";
}

ParseResult parseOptions(const std::vector<std::string>& args) {
    ParseResult r;
    Options& o = r.options;
    auto fail = [&](const std::string& why) {
        r.ok = false;
        r.error = why;
        return r;
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument as the switch's value and moves i past it, so that the loop does
        // not read it as a switch. Something starting with "--" is not taken: "--record
        // --headless" reports the missing file name.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0) return false;
            out = args[++i];
            return true;
        };
        std::string v;
        long long n = 0;
        if (a == "--headless") o.headless = true;
        else if (a == "--challenge") o.challenge = true;
        else if (a == "--autoplay") o.autoplay = true;
        else if (a == "--gallery") o.gallery = true;
        else if (a == "--fullscreen") o.fullscreen = true;
        else if (a == "--help" || a == "-h") o.help = true;
        else if (a == "--version") o.version = true;
        else if (a == "--frames") {
            if (!value(v) || !toInt(v, 1, INT_MAX, n)) return fail("--frames needs a whole number of frames above 0");
            o.frames = int(n);
        } else if (a == "--level") {
            if (!value(v) || !toInt(v, 1, 25, n)) return fail("--level needs a level from 1 to 25");
            o.level = int(n);
        } else if (a == "--seed") {
            if (!value(v) || !toInt(v, 0, 4294967295LL, n)) return fail("--seed needs a whole number from 0 to 4294967295");
            // The range check makes this cast exact. seed is an optional, so --seed 0 still counts
            // as given in the --replay check below.
            o.seed = uint32_t(n);
        } else if (a == "--screenshot") {
            if (!value(v)) return fail("--screenshot needs a file name");
            o.screenshot = v;
        } else if (a == "--record") {
            if (!value(v)) return fail("--record needs a file name");
            o.recordFile = v;
        } else if (a == "--replay") {
            if (!value(v)) return fail("--replay needs a file name");
            o.replayFile = v;
        } else if (a == "--save-dir") {
            if (!value(v)) return fail("--save-dir needs a folder");
            o.saveDir = v;
        } else if (a == "--shots") {
            if (!value(v)) return fail("--shots needs a folder");
            o.shotDir = v;
        } else if (a == "--shot-frames") {
            if (!value(v) || !parseFrameList(v, o.shotFrames))
                return fail("--shot-frames needs ascending frames like 100,200-260/4");
        } else if (a == "--assets") {
            if (!value(v)) return fail("--assets needs a folder");
            o.assetsDir = v;
        } else {
            return fail("unknown switch: " + a);
        }
    }
    if (o.gallery && (o.level > 0 || o.challenge)) return fail("--gallery cannot be combined with --level or --challenge");
    // A recording says how its run starts and plays; nothing may steer it elsewhere.
    if (!o.replayFile.empty() && (o.level || o.challenge || o.seed || o.autoplay || !o.recordFile.empty()))
        return fail("--replay plays what the recording holds: it takes no --level, --challenge, --seed, --autoplay or --record");
    if (o.gallery && (!o.recordFile.empty() || !o.replayFile.empty()))
        return fail("--gallery is not recorded or replayed");
    // Unequal flags mean that just one of the two was given.
    if (o.shotDir.empty() != o.shotFrames.empty()) return fail("--shots and --shot-frames go together");
    return r;
}
