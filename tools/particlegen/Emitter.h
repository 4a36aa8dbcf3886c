#pragma once
// Particle emitter recipes (assets/particles/*.particle) and their Apple XML plist form.
// A recipe names only what differs from the defaults; the plist always carries every common key.
#include <map>
#include <string>

namespace pgen {

struct Emitter {
    std::map<std::string, double> numbers; ///< plist key → value
    std::string texture;                   ///< texture file name, relative to the plist
    std::string name;                      ///< configName
};

/// The defaults: every key of the common emitter format with a neutral value.
Emitter defaultEmitter();

/// Reads "key value" lines (plus the shorthands "startColor r g b a" and friends and
/// "texture FILE") over the defaults. False with `error` on an unknown key or a bad number.
bool parseEmitter(const std::string& text, Emitter& out, std::string& error);

/// The plist text: keys sorted, integers where the format means whole numbers.
std::string writePlist(const Emitter& e);

} // namespace pgen
