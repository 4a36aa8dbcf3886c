// libFuzzer: the text atlas reader (pages, regions, both field forms, quarter turns).
#include "engine/TextAtlas.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    eng::TextAtlasData atlas;
    std::string error;
    if (!eng::parseTextAtlas(text, atlas, error)) {
        if (error.empty()) std::abort(); // a rejection always says why
        return 0;
    }
    for (eng::TextAtlasRegion& r : atlas.regions) {
        if (r.page < 0 || size_t(r.page) >= atlas.pages.size()) std::abort();
        // Pages without a size take the picture's; use a stand-in size like the loader does.
        const eng::TextAtlasPage& p = atlas.pages[size_t(r.page)];
        eng::computeRegionUVs(r, p.width > 0 ? p.width : 64, p.height > 0 ? p.height : 64);
        for (float v : {r.uvTL[0], r.uvTL[1], r.uvBR[0], r.uvBR[1]})
            if (!std::isfinite(v)) std::abort();
    }
    return 0;
}
