// libFuzzer: the BMFont text reader, and laying a text out with whatever it accepted.
#include "engine/ui/BMFont.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    eng::BMFontData font;
    std::string error;
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (eng::parseBMFont(text, font, error)) {
        // Walk what a label would read: glyph lookups and kerning over the input's own bytes.
        long long pen = 0;
        uint32_t prev = 0;
        for (size_t i = 0; i < size && i < 256; ++i) {
            if (const eng::BMFontGlyph* g = font.glyph(data[i])) {
                pen += g->xadvance + font.kerning(prev, g->id);
                prev = g->id;
            }
        }
        if (pen == 0x7fffffffffffLL) return 1;
    }
    return 0;
}
