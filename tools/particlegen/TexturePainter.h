#pragma once
// The small white particle pictures that emitters tint: soft glow, spark, smoke puff, flame.
#include <string>

namespace pgen {

/// Paints `kind` ("glow", "spark", "smoke", "flame") as a `size` × `size` PNG at `path`.
/// False with `error` for an unknown kind or a file that cannot be written.
bool paintTexture(const std::string& kind, int size, const std::string& path, std::string& error);

} // namespace pgen
