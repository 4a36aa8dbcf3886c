#include "engine/Texture2D.h"

#include <cstddef>

namespace eng {

namespace {

constexpr int kMaxSide = 1 << 15; // beyond any texture a device takes: let the decoder refuse it

uint32_t be16(const uint8_t* p) { return uint32_t(p[0]) << 8 | p[1]; }
uint32_t be32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

bool accept(uint32_t w, uint32_t h, int& width, int& height) {
    if (w == 0 || h == 0 || w > uint32_t(kMaxSide) || h > uint32_t(kMaxSide)) return false;
    width = int(w);
    height = int(h);
    return true;
}

// PNG: the signature, then the IHDR chunk, which the format requires first.
bool pngSize(const std::vector<uint8_t>& b, int& width, int& height) {
    static const uint8_t kSig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (b.size() < 24) return false;
    for (size_t i = 0; i < 8; ++i)
        if (b[i] != kSig[i]) return false;
    if (be32(&b[8]) != 13 || b[12] != 'I' || b[13] != 'H' || b[14] != 'D' || b[15] != 'R') return false;
    return accept(be32(&b[16]), be32(&b[20]), width, height);
}

// JPEG: walk the marker segments to the first start-of-frame.
bool jpegSize(const std::vector<uint8_t>& b, int& width, int& height) {
    if (b.size() < 4 || b[0] != 0xFF || b[1] != 0xD8) return false;
    size_t i = 2;
    while (i + 4 <= b.size()) {
        if (b[i] != 0xFF) return false;
        uint8_t marker = b[i + 1];
        if (marker == 0xFF) { // fill byte
            ++i;
            continue;
        }
        i += 2;
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue; // no length
        if (marker == 0xD9 || marker == 0xDA) return false;                 // end or scan: no frame
        if (i + 2 > b.size()) return false;
        size_t len = be16(&b[i]);
        if (len < 2 || i + len > b.size()) return false;
        bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) return len >= 7 && accept(be16(&b[i + 5]), be16(&b[i + 3]), width, height);
        i += len;
    }
    return false;
}

} // namespace

bool readImageSize(const std::vector<uint8_t>& bytes, int& width, int& height) {
    return pngSize(bytes, width, height) || jpegSize(bytes, width, height);
}

} // namespace eng
