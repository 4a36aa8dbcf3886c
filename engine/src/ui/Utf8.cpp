/*
 * Decodes UTF-8 into code points, dropping malformed input instead of reporting it or inserting a
 * replacement character.
 */
#include "engine/ui/TextTypes.h"

namespace eng {

std::vector<uint32_t> decodeUtf8(std::string_view s) {
    std::vector<uint32_t> out;
    decodeUtf8(s, out);
    return out;
}

void decodeUtf8(std::string_view s, std::vector<uint32_t>& out) {
    out.clear();
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        int extra;
        uint32_t cp;
        if (c < 0x80) { out.push_back(c); ++i; continue; }
        if ((c & 0xE0) == 0xC0) { extra = 1; cp = c & 0x1F; }
        else if ((c & 0xF0) == 0xE0) { extra = 2; cp = c & 0x0F; }
        else if ((c & 0xF8) == 0xF0) { extra = 3; cp = c & 0x07; }
        else { ++i; continue; } // stray continuation byte or invalid lead
        // Also guarantees that the reads of s[i + k] below stay inside the string.
        if (i + size_t(extra) >= s.size()) break; // truncated at the end
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            const auto cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80) { ok = false; break; }
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Only the lead byte is skipped, so C3 41 still yields 'A'.
        if (!ok) { ++i; continue; }
        // Smallest value allowed per count of extra bytes; C0 80 decodes to 0, below 0x80, and is
        // dropped as overlong.
        static constexpr uint32_t kMin[4] = {0, 0x80, 0x800, 0x10000};
        if (cp >= kMin[extra] && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF)) out.push_back(cp);
        i += size_t(extra) + 1;
    }
}

} // namespace eng
