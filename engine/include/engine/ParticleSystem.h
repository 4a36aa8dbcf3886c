#pragma once
// A particle emitter node made from a particle plist. It emits at maxParticles / life per
// second for its duration (-1: forever), moves every particle each frame and draws them all
// as one batch of textured quads (one draw call per system). Random numbers come only from the
// shared engine generator, so a seed replays every effect.
#include "engine/Node.h"
#include "engine/ParticleConfig.h"
#include "engine/Renderer.h"

#include <string>
#include <vector>

namespace eng {

class SpriteFrame;

class Texture2D;

class ParticleSystem : public Node {
public:
    /// Loads a particle plist through the file utilities. A missing or malformed file is logged
    /// once with its name and gives an inactive system that draws nothing (never null).
    static ParticleSystem* create(const std::string& plistFile);
    /// From settings in memory; `texture` may be null (the white stand-in is used).
    static ParticleSystem* createWithConfig(const ParticleConfig& config, Texture2D* texture);
    ~ParticleSystem() override;

    bool initWithFile(const std::string& plistFile);
    /// Forgets the files parsed so far (each file is read once per process otherwise).
    static void purgeParsedFiles();
    bool initWithConfig(const ParticleConfig& config, Texture2D* texture);

    const ParticleConfig& getConfig() const { return config_; }
    const std::string& getFile() const { return file_; }
    /// False for a file that failed to load.
    bool isLoaded() const { return loaded_; }

    /// Removes the node from its parent once emission is over and the last particle has died.
    void setAutoRemoveOnFinish(bool on) { autoRemove_ = on; }
    bool isAutoRemoveOnFinish() const { return autoRemove_; }
    /// Stops emitting; live particles play out.
    void stopSystem();
    /// Clears every particle and emits again from the start of its duration.
    void resetSystem();
    /// Emitting (its duration not yet over, not stopped).
    bool isActive() const { return active_; }
    int getParticleCount() const { return int(particles_.size()); }
    float getDuration() const { return config_.duration; }
    void setDuration(float d) { config_.duration = d; }
    float getElapsed() const { return elapsed_; }
    void setPositionType(ParticlePositionType t) { config_.positionType = t; }
    ParticlePositionType getPositionType() const { return config_.positionType; }
    void setBlendFunc(BlendFunc b) { config_.blend = b; }
    BlendFunc getBlendFunc() const { return config_.blend; }
    void setTexture(Texture2D* tex);
    /// Draws each particle with a sprite frame: part of a texture (a picture on a shared page).
    void setSpriteFrame(SpriteFrame* frame);
    Texture2D* getTexture() const { return texture_; }
    void setEmissionRate(float perSecond) { emissionRate_ = perSecond; }
    float getEmissionRate() const { return emissionRate_; }
    int getTotalParticles() const { return config_.maxParticles; }

    void onEnter() override;
    void update(float dt) override;
    void draw(const Affine& transform) override;
    /// The quads the particles would draw through `transform` (tests, benchmarks).
    void buildQuads(const Affine& transform, std::vector<Quad>& out) const;

private:
    struct Particle {
        Vec2 pos;       ///< offset from where it was emitted, node units
        Vec2 start;     ///< emission point: world (free) or parent space (relative); unused when grouped
        Color4F color, deltaColor;
        float size, deltaSize;
        float spin, deltaSpin;
        float life;
        // gravity mode
        Vec2 dir;
        float radialAccel, tangentialAccel;
        // radius mode
        float angle, degreesPerSecond, radius, deltaRadius;
    };
    void emit(Vec2 origin);
    Vec2 emitterPoint() const;

    ParticleConfig config_;
    std::string file_;
    bool loaded_ = false;
    Texture2D* texture_ = nullptr;
    // Texture coordinates of a particle's corners: bottom-left, bottom-right, top-left, top-right.
    float uv_[4][2] = {{0, 1}, {1, 1}, {0, 0}, {1, 0}};
    std::vector<Particle> particles_;
    float emissionRate_ = 0;
    float emitCounter_ = 0;
    float elapsed_ = 0;
    bool active_ = false;
    bool autoRemove_ = false;
    mutable std::vector<Quad> quads_;
};

} // namespace eng
