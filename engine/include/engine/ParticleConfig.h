#pragma once
// The settings of one particle emitter, as particle plists store them (see
// docs/formats/particles.md). Angles are degrees counter-clockwise from +x with y up, as the
// files write them; particle spin (rotationStart/End) is degrees clockwise.
#include "engine/RenderDevice.h"
#include "engine/Types.h"
#include "engine/Value.h"

#include <cstdint>
#include <string>
#include <vector>

namespace eng {

enum class ParticleEmitterMode : uint8_t { Gravity = 0, Radius = 1 };
/// Free: particles stay where they were emitted in the world. Relative: they move with the
/// emitter's parent. Grouped: they move with the emitter itself.
enum class ParticlePositionType : uint8_t { Free = 0, Relative = 1, Grouped = 2 };

struct ParticleConfig {
    ParticleEmitterMode mode = ParticleEmitterMode::Gravity;
    int maxParticles = 0;
    float duration = -1; ///< seconds of emission; -1 forever
    float life = 1, lifeVar = 0;
    float angle = 90, angleVar = 0;
    float speed = 0, speedVar = 0;
    Vec2 sourceVar;
    // gravity mode
    Vec2 gravity;
    float radialAccel = 0, radialAccelVar = 0;
    float tangentialAccel = 0, tangentialAccelVar = 0;
    // radius mode
    float startRadius = 0, startRadiusVar = 0;
    float endRadius = 0, endRadiusVar = 0;
    float rotatePerSecond = 0, rotatePerSecondVar = 0;
    // look
    float startSize = 0, startSizeVar = 0;
    float endSize = 0, endSizeVar = 0; ///< endSize -1: keep the start size
    float startSpin = 0, startSpinVar = 0, endSpin = 0, endSpinVar = 0;
    Color4F startColor, startColorVar{0, 0, 0, 0}, endColor, endColorVar{0, 0, 0, 0};
    BlendFunc blend = BlendFunc::alpha();
    ParticlePositionType positionType = ParticlePositionType::Free;
    std::string textureFileName;
    std::string textureImageData; ///< base64 of gzip of the picture, "" when absent

    /// maxParticles / life: a full system replaces each particle as it dies.
    float emissionRate() const;
};

/// Reads the settings from a plist dictionary. False, with `error` saying what was wrong, when
/// a value is out of range (negative counts, absurd sizes, non-finite numbers).
bool parseParticleConfig(const ValueMap& dict, ParticleConfig& out, std::string& error);

/// Unpacks `textureImageData` to picture bytes (base64, then gzip or zlib, or neither). The
/// picture is a PNG or a TIFF, for the installed image decoder; false with `error` when the data
/// is damaged or holds anything else.
bool unpackParticleTexture(const std::string& base64, std::vector<uint8_t>& picture, std::string& error);

} // namespace eng
