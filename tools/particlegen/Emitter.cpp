/*
 * Builds a particle emitter from defaults plus recipe lines and writes it out as a plist. The
 * three steps share the numbers map: defaultEmitter fills it, parseEmitter overwrites entries, and
 * writePlist turns each entry into a key with its value. The map's keys are also the vocabulary of
 * the recipe, so parseEmitter needs an Emitter that defaultEmitter has filled.
 */
#include "Emitter.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <sstream>
#include <vector>

namespace pgen {
namespace {

// Keys that writePlist rounds and writes as integer elements; the other numbers become real
// elements. A new whole-number key has to be added here as well as to the defaults.
const std::set<std::string>& integerKeys() {
    static const std::set<std::string> k{"emitterType", "maxParticles", "blendFuncSource", "blendFuncDestination", "positionType"};
    return k;
}

// Gives a real with up to six significant digits and keeps it recognisable as one: 50 prints as
// "50" and becomes "50.0", while 0.25 and 1e+06 already hold a point or an exponent and stay as
// they are.
std::string formatReal(double v) {
    if (v == 0.0) v = 0.0; // no "-0"
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.6g", v);
    std::string s = buf;
    if (s.find_first_of(".e") == std::string::npos) s += ".0";
    return s;
}

} // namespace

Emitter defaultEmitter() {
    Emitter e;
    const char* zeroKeys[] = {
        "angle", "angleVariance", "speed", "speedVariance", "sourcePositionx", "sourcePositiony",
        "sourcePositionVariancex", "sourcePositionVariancey", "gravityx", "gravityy", "radialAcceleration",
        "radialAccelVariance", "tangentialAcceleration", "tangentialAccelVariance", "maxRadius", "maxRadiusVariance",
        "minRadius", "minRadiusVariance", "rotatePerSecond", "rotatePerSecondVariance", "particleLifespanVariance",
        "startParticleSizeVariance", "finishParticleSizeVariance", "rotationStart", "rotationStartVariance", "rotationEnd",
        "rotationEndVariance", "startColorVarianceRed", "startColorVarianceGreen", "startColorVarianceBlue",
        "startColorVarianceAlpha", "finishColorVarianceRed", "finishColorVarianceGreen", "finishColorVarianceBlue",
        "finishColorVarianceAlpha", "emitterType", "positionType"};
    // A key missing from the defaults is refused by parseEmitter as unknown, so even the keys that
    // start at zero must be listed.
    for (const char* k : zeroKeys) e.numbers[k] = 0.0;
    e.numbers["maxParticles"] = 50;
    e.numbers["duration"] = -1;
    e.numbers["particleLifespan"] = 1.0;
    e.numbers["startParticleSize"] = 32;
    e.numbers["finishParticleSize"] = 8;
    for (const char* c : {"Red", "Green", "Blue", "Alpha"}) {
        e.numbers[std::string("startColor") + c] = 1.0;
        // The final alpha is 0 while the colours stay at 1, so by default particles fade out
        // without changing tint.
        e.numbers[std::string("finishColor") + c] = std::string(c) == "Alpha" ? 0.0 : 1.0;
    }
    e.numbers["blendFuncSource"] = 770;   // SRC_ALPHA
    e.numbers["blendFuncDestination"] = 1; // ONE: additive, the usual glow
    return e;
}

bool parseEmitter(const std::string& text, Emitter& out, std::string& error) {
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        const size_t hash = line.find('#');
        // A # cuts the line wherever it stands, so no value, not even a texture name, can contain
        // one.
        if (hash != std::string::npos) line.erase(hash);
        std::istringstream ls(line);
        std::string key;
        // Blank lines and lines that held only a comment end here; they still count in the line
        // numbers.
        if (!(ls >> key)) continue;
        std::vector<std::string> v;
        for (std::string w; ls >> w;) v.push_back(w);
        auto fail = [&](const std::string& why) {
            error = "line " + std::to_string(number) + ": " + why;
            return false;
        };
        // Handled before the number loop, which would refuse a file name.
        if (key == "texture") {
            if (v.size() != 1) return fail("texture takes one file name");
            out.texture = v[0];
            continue;
        }
        std::vector<double> nums;
        for (const std::string& w : v) {
            char* end = nullptr;
            const double d = std::strtod(w.c_str(), &end);
            // Trailing characters, as in "3px", are refused, and so are inf and nan, which strtod
            // itself accepts.
            if (!end || *end || !std::isfinite(d)) return fail("not a number: " + w);
            nums.push_back(d);
        }
        if (key == "startColor" || key == "finishColor" || key == "startColorVariance" || key == "finishColorVariance") {
            if (nums.size() != 4) return fail(key + " takes r g b a");
            const bool variance = key.size() > 11 && key.find("Variance") != std::string::npos;
            // Rebuilds the plist prefix: for finishColorVariance, "Color" starts at 6, so the
            // first 11 characters plus "Variance" plus "Red" give finishColorVarianceRed. The four
            // numbers fill Red, Green, Blue and Alpha in that order.
            const std::string stem = key.substr(0, key.find("Color") + 5) + (variance ? "Variance" : "");
            const char* parts[] = {"Red", "Green", "Blue", "Alpha"};
            for (int i = 0; i < 4; ++i) {
                if (nums[static_cast<size_t>(i)] < 0.0 || nums[static_cast<size_t>(i)] > 1.0) return fail("colour parts lie in 0..1");
                out.numbers[stem + parts[i]] = nums[static_cast<size_t>(i)];
            }
            continue;
        }
        // Tested with count, because operator[] would add the unknown key to the map and so to the
        // plist.
        if (!out.numbers.count(key)) return fail("unknown key " + key);
        if (nums.size() != 1) return fail(key + " takes one number");
        out.numbers[key] = nums[0];
    }
    if (out.texture.empty()) {
        error = "no texture";
        return false;
    }
    // Checked on the merged values, so the defaults of 50 particles and 1 second satisfy it when
    // the recipe names neither.
    if (out.numbers["maxParticles"] < 1 || out.numbers["particleLifespan"] <= 0) {
        error = "maxParticles must be at least 1 and particleLifespan above 0";
        return false;
    }
    return true;
}

std::string writePlist(const Emitter& e) {
    // A second sorted map lets the two string entries fall into their alphabetical place among the
    // numbers.
    std::map<std::string, std::string> entries;
    for (const auto& [k, v] : e.numbers) {
        if (integerKeys().count(k))
            entries[k] = "<integer>" + std::to_string(std::lround(v)) + "</integer>";
        else
            entries[k] = "<real>" + formatReal(v) + "</real>";
    }
    entries["configName"] = "<string>" + e.name + "</string>";
    entries["textureFileName"] = "<string>" + e.texture + "</string>";
    std::ostringstream o;
    o << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
         "<plist version=\"1.0\">\n<dict>\n";
    for (const auto& [k, v] : entries) o << "\t<key>" << k << "</key>\n\t" << v << "\n";
    o << "</dict>\n</plist>\n";
    return o.str();
}

} // namespace pgen
