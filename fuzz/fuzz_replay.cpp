// Feeds arbitrary bytes to the recording reader (a recording is outside input: players send
// them in bug reports) and to the window settings reader. A recording that is accepted holds
// only values a run can hold and writes back to the same recording; settings always come out
// in range.
#include "app/ReplayFile.h"
#include "app/WindowSettings.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> bytes(data, data + size);
    Replay r;
    std::string why;
    if (decodeReplay(bytes, "0.1.0", r, why)) {
        if (r.level < 0 || r.level > 25 || (r.mode != 1 && r.mode != 2)) std::abort();
        for (const Replay::Event& e : r.events) {
            if (e.frame > r.endFrame) std::abort();
            if (!std::isfinite(e.input.location.x) || !std::isfinite(e.input.location.y)) std::abort();
        }
        ReplayWriter w;
        w.begin(r);
        for (const Replay::Event& e : r.events) w.add(e.frame, e.input);
        Replay again;
        if (!decodeReplay(w.finish(r.endFrame, r.endDigest), "0.1.0", again, why)) std::abort();
        if (again.events != r.events || again.saves != r.saves || again.endFrame != r.endFrame) std::abort();
    } else if (why.empty()) {
        std::abort(); // a refusal always says why
    }

    const SavedWindow w = window_settings::parse(std::string(data, data + size));
    if (w.width != 0 && (w.width < window_settings::kMinSide || w.width > window_settings::kMaxSide)) std::abort();
    if ((w.width == 0) != (w.height == 0)) std::abort();
    if ((w.x == SavedWindow::kUnset) != (w.y == SavedWindow::kUnset)) std::abort();
    return 0;
}
