/*
 * Turns a plist dictionary into checked emitter settings, and unpacks the picture such a file may
 * embed. parseParticleConfig reads its numbers through a Reader, which remembers the first fault
 * and lets reading run on with zeros, so success is decided once at the end. The embedded picture
 * stays base64 text at that stage; unpackParticleTexture turns it into PNG or TIFF bytes as a
 * separate step.
 */
#include "engine/ParticleConfig.h"

#include "engine/Plist.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace eng {

namespace {

// A phone draws a few thousand particles at most; more in one file is damage.
constexpr int kMaxParticles = 20000;
// Also keeps the later casts from float to int in range, since 1e7 fits in 32 bits.
constexpr float kMaxMagnitude = 1e7f;

// Refers to the dictionary and to the caller's error string, so it must not outlive either.
struct Reader {
    const ValueMap& d;
    std::string& error;
    bool ok = true;

    // An absent key gives the default without a range check; a present one must be a number, or a
    // string that is wholly a number.
    float num(const char* key, float def) {
        const Value& v = valueAt(d, key);
        if (v.isNull()) return def;
        if (v.getType() == Value::Type::String) {
            // Some tools write numbers as strings; anything else in a string is a fault.
            const std::string s = v.asString();
            char* end = nullptr;
            double x = std::strtod(s.c_str(), &end);
            // strtod stops at the first character it cannot use: "12px" leaves end after the 2,
            // short of the string's end, and is refused.
            if (s.empty() || end != s.c_str() + s.size()) return bad(key, "is not a number");
            return check(key, float(x));
        }
        if (v.getType() != Value::Type::Integer && v.getType() != Value::Type::Real && v.getType() != Value::Type::Bool)
            return bad(key, "is not a number");
        return check(key, v.asFloat());
    }

    float check(const char* key, float x) {
        // NaN compares false with the limit, so it needs the separate finite test.
        if (!std::isfinite(x) || std::fabs(x) > kMaxMagnitude) return bad(key, "is out of range");
        return x;
    }

    float bad(const char* key, const char* what) {
        // Later faults keep the first message, which is the one nearest the cause.
        if (ok) error = std::string("'") + key + "' " + what;
        ok = false;
        return 0;
    }

    // The stem "startColor" reads startColorRed and so on. A missing channel counts as 1, so a
    // colour left out is opaque white.
    Color4F color(const std::string& stem) {
        return {num((stem + "Red").c_str(), 1), num((stem + "Green").c_str(), 1), num((stem + "Blue").c_str(), 1),
                num((stem + "Alpha").c_str(), 1)};
    }
    // Here the stem "startColor" reads startColorVarianceRed and so on; a missing channel means no
    // spread.
    Color4F colorVar(const std::string& stem) {
        return {num((stem + "VarianceRed").c_str(), 0), num((stem + "VarianceGreen").c_str(), 0),
                num((stem + "VarianceBlue").c_str(), 0), num((stem + "VarianceAlpha").c_str(), 0)};
    }
};

bool knownBlend(uint32_t f) {
    // GL_ZERO, GL_ONE and the SRC/DST colour and alpha factors.
    return f == 0 || f == 1 || (f >= 0x0300 && f <= 0x0308);
}

} // namespace

float ParticleConfig::emissionRate() const {
    // An infinite rate lets the emitter fill up at once. Otherwise 100 particles living 2 seconds
    // give 50 a second, which keeps the count near its maximum.
    if (life <= 0) return std::numeric_limits<float>::infinity();
    return float(maxParticles) / life;
}

// Resets c first and fills it even after a fault, so its contents count only when the result is
// true.
bool parseParticleConfig(const ValueMap& dict, ParticleConfig& c, std::string& error) {
    c = ParticleConfig();
    if (dict.empty()) {
        error = "empty or not a dictionary";
        return false;
    }
    Reader r{dict, error};
    // The default of -1 makes a missing key fail the same test as a negative number.
    float mp = r.num("maxParticles", -1);
    if (r.ok && mp < 0) r.bad("maxParticles", "is missing or negative");
    if (r.ok && mp > kMaxParticles) r.bad("maxParticles", "is larger than 20000");
    c.maxParticles = int(mp);
    int type = int(r.num("emitterType", 0));
    if (r.ok && type != 0 && type != 1) r.bad("emitterType", "is neither 0 (gravity) nor 1 (radius)");
    c.mode = type == 1 ? ParticleEmitterMode::Radius : ParticleEmitterMode::Gravity;
    c.duration = r.num("duration", -1);
    // Every negative duration becomes -1, which the particle system treats as endless.
    if (c.duration < 0) c.duration = -1;
    c.life = std::max(0.0f, r.num("particleLifespan", 1));
    c.lifeVar = r.num("particleLifespanVariance", 0);
    c.angle = r.num("angle", 90);
    c.angleVar = r.num("angleVariance", 0);
    c.speed = r.num("speed", 0);
    c.speedVar = r.num("speedVariance", 0);
    c.sourceVar = {r.num("sourcePositionVariancex", 0), r.num("sourcePositionVariancey", 0)};
    c.gravity = {r.num("gravityx", 0), r.num("gravityy", 0)};
    c.radialAccel = r.num("radialAcceleration", 0);
    c.radialAccelVar = r.num("radialAccelVariance", 0);
    c.tangentialAccel = r.num("tangentialAcceleration", 0);
    c.tangentialAccelVar = r.num("tangentialAccelVariance", 0);
    // The radius runs from maxRadius at birth to minRadius at the end of life.
    c.startRadius = r.num("maxRadius", 0);
    c.startRadiusVar = r.num("maxRadiusVariance", 0);
    c.endRadius = r.num("minRadius", 0);
    c.endRadiusVar = r.num("minRadiusVariance", 0);
    c.rotatePerSecond = r.num("rotatePerSecond", 0);
    c.rotatePerSecondVar = r.num("rotatePerSecondVariance", 0);
    c.startSize = r.num("startParticleSize", 0);
    c.startSizeVar = r.num("startParticleSizeVariance", 0);
    // An end size of exactly -1 makes a particle keep its starting size.
    c.endSize = r.num("finishParticleSize", -1);
    c.endSizeVar = r.num("finishParticleSizeVariance", 0);
    c.startSpin = r.num("rotationStart", 0);
    c.startSpinVar = r.num("rotationStartVariance", 0);
    c.endSpin = r.num("rotationEnd", 0);
    c.endSpinVar = r.num("rotationEndVariance", 0);
    c.startColor = r.color("startColor");
    c.startColorVar = r.colorVar("startColor");
    c.endColor = r.color("finishColor");
    c.endColorVar = r.colorVar("finishColor");
    float src = r.num("blendFuncSource", 0x0302), dst = r.num("blendFuncDestination", 0x0303);
    // Converting a negative float to unsigned is undefined, hence the clamp. The signs are tested
    // again below, or -1 would pass as 0, a valid factor.
    c.blend = {uint32_t(std::max(0.0f, src)), uint32_t(std::max(0.0f, dst))};
    if (r.ok && (!knownBlend(c.blend.src) || !knownBlend(c.blend.dst) || src < 0 || dst < 0))
        r.bad("blendFuncSource", "or blendFuncDestination is not a GL blend factor");
    int pos = int(r.num("positionType", 0));
    if (r.ok && (pos < 0 || pos > 2)) r.bad("positionType", "is not 0, 1 or 2");
    // Clamped so that the enum holds a listed value even when the file is refused.
    c.positionType = ParticlePositionType(std::clamp(pos, 0, 2));
    c.textureFileName = valueAt(dict, "textureFileName").asString();
    c.textureImageData = valueAt(dict, "textureImageData").asString();
    return r.ok;
}

// Accepts base64 text holding either a bare picture or a gzip or zlib stream of one. The caller
// may use the bytes only when the result is true.
bool unpackParticleTexture(const std::string& base64, std::vector<uint8_t>& picture, std::string& error) {
    picture.clear();
    std::vector<uint8_t> packed;
    if (!decodeBase64(base64, packed) || packed.empty()) {
        error = "embedded texture is not base64";
        return false;
    }
    static const uint8_t kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    static const uint8_t kTiffLE[4] = {'I', 'I', 42, 0}, kTiffBE[4] = {'M', 'M', 0, 42};
    auto starts = [](const std::vector<uint8_t>& b, const uint8_t* m, size_t n) {
        // The length is tested first so that short data is not read past its end.
        return b.size() >= n && std::equal(m, m + n, b.begin());
    };
    auto isPicture = [&](const std::vector<uint8_t>& b) {
        return starts(b, kPng, 8) || starts(b, kTiffLE, 4) || starts(b, kTiffBE, 4);
    };
    // Some tools embed the picture without compressing it: look before inflating.
    if (isPicture(packed)) {
        picture = std::move(packed);
        return true;
    }
    if (!inflateData(packed, picture)) {
        error = "embedded texture is not gzip or zlib data, or is damaged";
        return false;
    }
    // Successful inflation shows only that the stream was sound, so the result must still start
    // like a picture.
    if (!isPicture(picture)) {
        error = "embedded texture is not a PNG or TIFF";
        picture.clear();
        return false;
    }
    return true;
}

} // namespace eng
