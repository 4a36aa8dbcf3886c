/*
 * Holds the current device pointer without owning it, and builds the shared index table for
 * drawing quads as triangle pairs.
 */
#include "engine/RenderDevice.h"

#include <array>

namespace eng {

static RenderDevice* s_device = nullptr;

RenderDevice* currentDevice() { return s_device; }
void setCurrentDevice(RenderDevice* dev) { s_device = dev; }

const uint16_t* quadIndexPattern() {
    using Pattern = std::array<uint16_t, size_t(kMaxBatchQuads) * 6>;
    // Built once, on first use. Quad 1 starts at vertex 4 and gets 4, 5, 6 and 6, 5, 7.
    static const Pattern pattern = [] {
        Pattern p;
        for (size_t q = 0; q < size_t(kMaxBatchQuads); ++q) {
            uint16_t b = uint16_t(q * 4);
            uint16_t* o = &p[q * 6];
            o[0] = b, o[1] = uint16_t(b + 1), o[2] = uint16_t(b + 2);
            o[3] = uint16_t(b + 2), o[4] = uint16_t(b + 1), o[5] = uint16_t(b + 3);
        }
        return p;
    }();
    return pattern.data();
}

} // namespace eng
