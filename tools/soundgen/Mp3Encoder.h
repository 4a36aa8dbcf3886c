#pragma once
// MP3 encoding through libmp3lame, with the LAME/Info tag in the first frame: it records the
// encoder delay and padding, so gapless decoders (mpg123, which SDL2_mixer uses) return exactly
// the samples that went in and a loop joins without a gap.
#include <cstdint>
#include <string>
#include <vector>

namespace sgen {

/// `right` empty: mono. Returns false with `error` set when the encoder refuses.
bool encodeMp3(const std::vector<float>& left, const std::vector<float>& right, int kbps,
               std::vector<uint8_t>& out, std::string& error);

} // namespace sgen
