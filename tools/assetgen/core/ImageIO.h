#pragma once
// Encoders for the generator's outputs. Both are deterministic: no time stamps, fixed settings.
#include "Canvas.h"
#include <cstdint>
#include <string>
#include <vector>

namespace ag {

/// PNG bytes of the canvas (straight alpha, as PNG requires).
std::vector<uint8_t> encodePng(const Canvas& c);
/// Baseline JPEG bytes of the canvas flattened on black, quality 1..100.
std::vector<uint8_t> encodeJpeg(const Canvas& c, int quality);
/// Writes the bytes only when the file's content differs (keeps time stamps of unchanged files),
/// through a temporary file and a rename so a reader never sees half a file.
void writeFileIfChanged(const std::string& path, const std::vector<uint8_t>& bytes);

} // namespace ag
