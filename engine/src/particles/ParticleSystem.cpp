/*
 * Loads particle emitters, spawns and ages their particles on each update, and turns them into
 * quads for the renderer. Creation from a file or from ready settings ends in initWithConfig,
 * which copies the settings, takes a texture and empties the particle list. A sprite frame has to
 * be applied after that, because setTexture goes back to the whole picture. Parsed files are
 * shared through one map for the process, and pictures loaded for a file are shared through
 * TextureCache.
 */
#include "engine/ParticleSystem.h"
#include "engine/SpriteFrameCache.h"
#include "engine/SpriteFrame.h"

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Plist.h"
#include "engine/Random.h"
#include "engine/Texture2D.h"
#include "engine/TextureCache.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace eng {

namespace {

float rnd() { return Random::minus1To1(); }
float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
// The added half rounds to nearest: 0.5 becomes 127.5, then 128.
uint8_t byte(float v) { return uint8_t(clamp01(v) * 255.0f + 0.5f); }

// Gives the cached texture under the key, or makes a placeholder and caches it there, so repeated
// failures share one texture. The name only picks its colour.
Texture2D* standIn(const std::string& key, const std::string& name) {
    TextureCache* tc = TextureCache::getInstance();
    if (Texture2D* t = tc->getTextureForKey(key)) return t;
    Texture2D* t = Texture2D::createWithImage(TextureCache::placeholderImage(name, 32, 32), key);
    if (t) {
        t->setPlaceholder(true);
        tc->addTexture(key, t);
    }
    return t;
}

} // namespace

ParticleSystem* ParticleSystem::create(const std::string& plistFile) {
    auto* p = new ParticleSystem();
    // The result needs no check: initWithFile turns a bad file into an idle emitter and returns
    // true.
    p->initWithFile(plistFile);
    p->autorelease();
    return p;
}

ParticleSystem* ParticleSystem::createWithConfig(const ParticleConfig& config, Texture2D* texture) {
    auto* p = new ParticleSystem();
    p->initWithConfig(config, texture);
    p->autorelease();
    return p;
}

ParticleSystem::~ParticleSystem() {
    if (texture_) texture_->release();
}

namespace {

// A parsed emitter file. The embedded picture's text is kept beside the settings rather than in
// them, so each system made from the file copies only the small settings.
struct ParsedParticleFile {
    // Its textureImageData is empty here, the text having been moved to imageData.
    ParticleConfig config;
    std::string imageData;
};

// Files are parsed once per process: a hit effect can make several systems a frame, and
// reading and parsing the plist each time dominated the frame. Keyed by the resolved path, so
// two search paths holding one relative name never share an entry. Failures are not kept.
std::map<std::string, ParsedParticleFile>& parsedFiles() {
    // Allocated once and not deleted, so it stays usable while other statics are destroyed at
    // exit.
    static auto* files = new std::map<std::string, ParsedParticleFile>();
    return *files;
}

} // namespace

// Systems already made hold their own copy of the settings and carry on; the next one made from a
// file parses it again.
void ParticleSystem::purgeParsedFiles() { parsedFiles().clear(); }

bool ParticleSystem::initWithFile(const std::string& plistFile) {
    file_ = plistFile;
    FileUtils* fu = FileUtils::getInstance();
    auto reject = [&](const std::string& why) {
        logOnce("particles:" + plistFile, "particles " + plistFile + ": " + why);
        // The flags must be cleared after this call, which sets both. With loaded_ false,
        // resetSystem cannot start the emitter either.
        initWithConfig(ParticleConfig(), nullptr);
        loaded_ = false;
        active_ = false;
        return true; // a visible nothing rather than a crash in the caller
    };
    const std::string resolved = fu->fullPathForFilename(plistFile);
    if (resolved.empty()) return reject("file not found");
    auto& files = parsedFiles();
    auto found = files.find(resolved);
    if (found == files.end()) {
        PlistResult pr = parsePlist(fu->getStringFromFile(plistFile), plistFile);
        if (!pr.ok) return reject(pr.error);
        if (pr.root.getType() != Value::Type::Map) return reject("the root is not a dictionary");
        ParsedParticleFile parsed;
        std::string err;
        if (!parseParticleConfig(pr.root.asValueMap(), parsed.config, err)) return reject(err);
        parsed.imageData = std::move(parsed.config.textureImageData);
        parsed.config.textureImageData.clear();
        found = files.emplace(resolved, std::move(parsed)).first;
    }
    // std::map keeps references to its entries valid while other files are added; purging the map
    // ends them.
    const ParticleConfig& cfg = found->second.config;
    const std::string& imageData = found->second.imageData;

    // Picture names are relative to the folder of the plist.
    std::string dir = FileUtils::directoryOf(plistFile);
    TextureCache* tc = TextureCache::getInstance();
    Texture2D* tex = nullptr;
    // A loaded sheet may hold the picture as a frame of that name (the generator puts the
    // particles' pictures on the battle's shared page, so they batch with what is around them).
    SpriteFrame* frame = cfg.textureFileName.empty()
                             ? nullptr
                             : SpriteFrameCache::getInstance()->getSpriteFrameByName(dir + cfg.textureFileName);
    if (frame) {
        initWithConfig(cfg, frame->getTexture());
        // Has to come after initWithConfig, which would otherwise reset the corners to the whole
        // page.
        setSpriteFrame(frame);
        return true;
    }
    // A picture file on disk wins over the embedded one, and the embedded one over a name that
    // leads nowhere.
    if (!cfg.textureFileName.empty() && fu->isFileExist(dir + cfg.textureFileName)) {
        tex = tc->addImage(dir + cfg.textureFileName);
    } else if (!imageData.empty()) {
        // Embedded pictures are cached per file: two emitters may embed different pictures
        // under the same name.
        std::string key = plistFile + "#" + cfg.textureFileName;
        tex = tc->getTextureForKey(key);
        if (!tex) {
            std::vector<uint8_t> picture;
            Image img;
            std::string err;
            if (!unpackParticleTexture(imageData, picture, err) || !tc->decode(picture, img, err)) {
                logOnce("particles-texture:" + plistFile, "particles " + plistFile + ": " + err);
                tex = standIn(key, plistFile);
            } else if ((tex = Texture2D::createWithImage(img, key))) {
                // The cache's own retain keeps the texture for later systems after the autorelease
                // has run.
                tc->addTexture(key, tex);
            }
        }
    } else if (!cfg.textureFileName.empty()) {
        tex = tc->addImage(dir + cfg.textureFileName); // logs the missing picture, gives the stand-in
    } else {
        logOnce("particles-texture:" + plistFile, "particles " + plistFile + ": names no texture");
        tex = standIn(plistFile + "#", plistFile);
    }
    initWithConfig(cfg, tex);
    return true;
}

bool ParticleSystem::initWithConfig(const ParticleConfig& config, Texture2D* texture) {
    config_ = config;
    loaded_ = true;
    setTexture(texture ? texture : standIn("#particle-white", "particle"));
    emissionRate_ = config_.emissionRate();
    particles_.clear();
    // emit adds nothing beyond maxParticles during an update, so the list does not reallocate
    // while running.
    particles_.reserve(size_t(std::max(0, config_.maxParticles)));
    elapsed_ = 0;
    emitCounter_ = 0;
    active_ = config_.maxParticles > 0;
    return true;
}

void ParticleSystem::setTexture(Texture2D* tex) {
    // Retained before the old one is released, so setting the same texture again cannot destroy
    // it.
    if (tex) tex->retain();
    if (texture_) texture_->release();
    texture_ = tex;
    // The corners follow the order in buildQuads: (-h,-h), (h,-h), (-h,h), (h,h). v runs against
    // y, so the lower corners have v = 1.
    const float whole[4][2] = {{0, 1}, {1, 1}, {0, 0}, {1, 0}};
    std::copy(&whole[0][0], &whole[0][0] + 8, &uv_[0][0]);
}

// Takes only the frame's texture and corner coordinates; the frame itself is not kept.
void ParticleSystem::setSpriteFrame(SpriteFrame* frame) {
    if (!frame) return;
    setTexture(frame->getTexture());
    SpriteFrame::UV c[4];
    frame->cornerUVs(c[0], c[1], c[2], c[3]);
    for (int i = 0; i < 4; ++i) {
        uv_[i][0] = c[i].u;
        uv_[i][1] = c[i].v;
    }
}

void ParticleSystem::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

// Stops emission only: living particles play out their time in update.
void ParticleSystem::stopSystem() {
    active_ = false;
    emitCounter_ = 0;
}

void ParticleSystem::resetSystem() {
    // A rejected file stays idle, and so does an emitter with no room for particles.
    active_ = loaded_ && config_.maxParticles > 0;
    elapsed_ = 0;
    emitCounter_ = 0;
    particles_.clear();
}

// The emitter's present position in the space where a new particle records its start: world space
// for Free, the parent's space for Relative. In the remaining mode particles follow the node, so
// the start is zero.
Vec2 ParticleSystem::emitterPoint() const {
    switch (config_.positionType) {
    case ParticlePositionType::Free: return convertToWorldSpace(Vec2());
    case ParticlePositionType::Relative: return getNodeToParentTransform().apply(Vec2());
    default: return {};
    }
}

// Draws all the random values of one particle at birth. End values are stored as change per
// second, so update needs only additions.
void ParticleSystem::emit(Vec2 origin) {
    const ParticleConfig& c = config_;
    Particle p{};
    p.life = std::max(0.0f, c.life + c.lifeVar * rnd());
    // A particle with no life would divide by zero here. Its rates are set to 0, and the ageing
    // pass of the same update removes it.
    float inv = p.life > 0 ? 1.0f / p.life : 0.0f;
    p.start = origin;
    p.pos = {c.sourceVar.x * rnd(), c.sourceVar.y * rnd()};

    Color4F s{clamp01(c.startColor.r + c.startColorVar.r * rnd()), clamp01(c.startColor.g + c.startColorVar.g * rnd()),
              clamp01(c.startColor.b + c.startColorVar.b * rnd()), clamp01(c.startColor.a + c.startColorVar.a * rnd())};
    Color4F e{clamp01(c.endColor.r + c.endColorVar.r * rnd()), clamp01(c.endColor.g + c.endColorVar.g * rnd()),
              clamp01(c.endColor.b + c.endColorVar.b * rnd()), clamp01(c.endColor.a + c.endColorVar.a * rnd())};
    p.color = s;
    // Alpha falling from 1 to 0 over 2 seconds gives -0.5 a second.
    p.deltaColor = {(e.r - s.r) * inv, (e.g - s.g) * inv, (e.b - s.b) * inv, (e.a - s.a) * inv};

    p.size = std::max(0.0f, c.startSize + c.startSizeVar * rnd());
    if (c.endSize == -1) {
        p.deltaSize = 0;
    } else {
        float endSize = std::max(0.0f, c.endSize + c.endSizeVar * rnd());
        p.deltaSize = (endSize - p.size) * inv;
    }
    p.spin = c.startSpin + c.startSpinVar * rnd();
    float endSpin = c.endSpin + c.endSpinVar * rnd();
    p.deltaSpin = (endSpin - p.spin) * inv;

    // In gravity mode this is the launch direction; in radius mode it is the starting place on the
    // circle.
    float a = degToRad(c.angle + c.angleVar * rnd());
    if (c.mode == ParticleEmitterMode::Gravity) {
        float speed = c.speed + c.speedVar * rnd();
        p.dir = Vec2(std::cos(a), std::sin(a)) * speed;
        p.radialAccel = c.radialAccel + c.radialAccelVar * rnd();
        p.tangentialAccel = c.tangentialAccel + c.tangentialAccelVar * rnd();
    } else {
        p.radius = c.startRadius + c.startRadiusVar * rnd();
        float endRadius = c.endRadius + c.endRadiusVar * rnd();
        p.deltaRadius = (endRadius - p.radius) * inv;
        p.angle = a;
        // Holds radians per second despite the field's name, because update adds it to an angle in
        // radians.
        p.degreesPerSecond = degToRad(c.rotatePerSecond + c.rotatePerSecondVar * rnd());
    }
    particles_.push_back(p);
}

// Emits first, then ages and moves every particle, the new ones included, and last of all may
// remove the node.
void ParticleSystem::update(float dt) {
    // Written as a negation so that NaN is turned away along with zero and negative steps.
    if (!(dt > 0)) return;
    const size_t max = size_t(std::max(0, config_.maxParticles));
    if (active_ && emissionRate_ > 0) {
        // 50 particles a second gives 0.02 seconds between them; an infinite rate gives 0, and the
        // loop below then fills every free slot.
        float every = std::isinf(emissionRate_) ? 0.0f : 1.0f / emissionRate_;
        // No time is saved up while the list is full, or freed slots would later be filled in a
        // burst.
        if (particles_.size() < max) emitCounter_ += dt;
        // Particles born in one update share one origin, worked out only when at least one is due.
        Vec2 origin = particles_.size() < max && emitCounter_ > every ? emitterPoint() : Vec2();
        while (particles_.size() < max && emitCounter_ > every) {
            emit(origin);
            // The remainder carries over: with an interval of 0.02, a step of 0.05 emits two and
            // leaves 0.01.
            emitCounter_ -= every;
        }
        // Subtracting a zero interval never lowers the counter, so it is cleared here.
        if (every == 0) emitCounter_ = 0;
        elapsed_ += dt;
        if (config_.duration >= 0 && elapsed_ > config_.duration) stopSystem();
    } else if (active_) {
        // Time still counts without emission, so a timed emitter comes to its end.
        elapsed_ += dt;
        if (config_.duration >= 0 && elapsed_ > config_.duration) stopSystem();
    }

    const bool gravity = config_.mode == ParticleEmitterMode::Gravity;
    for (size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.life -= dt;
        if (p.life <= 0) {
            // The last particle fills the gap and i stays put, so that one is handled next.
            // Removal is cheap, but the list does not keep birth order.
            p = particles_.back();
            particles_.pop_back();
            continue;
        }
        if (gravity) {
            // At the emitter's centre there is no outward direction, and a zero vector cannot be
            // normalised.
            Vec2 radial = p.pos.lengthSquared() > 0 ? p.pos.normalized() : Vec2();
            // A quarter turn of the outward direction. It must be taken before the next line
            // scales radial, or both accelerations would be multiplied together.
            Vec2 tangential = Vec2(-radial.y, radial.x) * p.tangentialAccel;
            radial *= p.radialAccel;
            p.dir += (radial + tangential + config_.gravity) * dt;
            p.pos += p.dir * dt;
        } else {
            p.angle += p.degreesPerSecond * dt;
            p.radius += p.deltaRadius * dt;
            // Both signs are negative, so angle 0 lies at (-radius, 0), opposite the usual side.
            p.pos = {-std::cos(p.angle) * p.radius, -std::sin(p.angle) * p.radius};
        }
        p.color.r += p.deltaColor.r * dt;
        p.color.g += p.deltaColor.g * dt;
        p.color.b += p.deltaColor.b * dt;
        p.color.a += p.deltaColor.a * dt;
        // A shrinking size stops at 0; below that the quad would turn inside out.
        p.size = std::max(0.0f, p.size + p.deltaSize * dt);
        p.spin += p.deltaSpin * dt;
        ++i;
    }

    // Waits until emission has ended and the last particle is gone; a node without a parent has
    // nothing to be removed from.
    if (autoRemove_ && !active_ && particles_.empty() && getParent()) {
        unscheduleUpdate();
        removeFromParent(true); // may release this node: nothing after this line
    }
}

void ParticleSystem::buildQuads(const Affine& transform, std::vector<Quad>& out) const {
    out.clear();
    out.reserve(particles_.size());
    const Color3B& nc = getDisplayedColor();
    float nr = nc.r / 255.0f, ng = nc.g / 255.0f, nb = nc.b / 255.0f, na = getDisplayedOpacity() / 255.0f;
    // A source factor of 1 is GL_ONE: blending will not multiply the colour by alpha, so it is
    // done here.
    bool premultiply = config_.blend.src == 1;
    Affine parentT;
    // Undoing the node's own step leaves the parent's transform, the space in which Relative
    // particles recorded their start.
    if (config_.positionType == ParticlePositionType::Relative) parentT = transform * getNodeToParentTransform().inverse();
    Vec2 origin(transform.tx, transform.ty);
    for (const Particle& p : particles_) {
        Vec2 centre;
        switch (config_.positionType) {
        // Shifts the particle from the emitter's present place back to its birthplace. Unscaled,
        // with birth at x 100, emitter now at 130 and offset 5: 135 + (100 - 130) = 105.
        case ParticlePositionType::Free: centre = transform.apply(p.pos) + (p.start - origin); break;
        case ParticlePositionType::Relative: centre = parentT.apply(p.start + p.pos); break;
        default: centre = transform.apply(p.pos); break;
        }
        float h = p.size * 0.5f;
        // Unspun particles (most) skip the trigonometry: sin(+-0) is +-0, cos(+-0) is 1.
        float r = -degToRad(p.spin), cs = 1, sn = r;
        if (r != 0) cs = std::cos(r), sn = std::sin(r);
        float a = na * clamp01(p.color.a);
        float cr = nr * clamp01(p.color.r), cg = ng * clamp01(p.color.g), cb = nb * clamp01(p.color.b);
        // Uses alpha after the node's opacity is applied, so fading the node dims the colour as
        // well.
        if (premultiply) { cr *= a; cg *= a; cb *= a; }
        uint8_t R = byte(cr), G = byte(cg), B = byte(cb), A = byte(a);
        auto corner = [&](float ox, float oy, float u, float v) {
            float rx = ox * cs - oy * sn, ry = ox * sn + oy * cs;
            // Only the linear part of the transform is applied to the corner offset, because
            // centre already includes the translation.
            Vec2 w(centre.x + transform.a * rx + transform.c * ry, centre.y + transform.b * rx + transform.d * ry);
            return Vertex{w.x, w.y, R, G, B, A, u, v};
        };
        out.push_back({corner(-h, -h, uv_[0][0], uv_[0][1]), corner(h, -h, uv_[1][0], uv_[1][1]),
                       corner(-h, h, uv_[2][0], uv_[2][1]), corner(h, h, uv_[3][0], uv_[3][1])});
    }
}

void ParticleSystem::draw(const Affine& transform) {
    if (particles_.empty()) return;
    buildQuads(transform, quads_);
    // The renderer indexes vertices with 16 bits: hand over at most 16383 quads at a time.
    constexpr int kChunk = 16383;
    for (size_t i = 0; i < quads_.size(); i += kChunk) {
        // Four vertices a quad make 65532 in a full batch. 40000 quads go out as 16383, 16383 and
        // 7234.
        int n = int(std::min(quads_.size() - i, size_t(kChunk)));
        Renderer::getInstance()->addQuads(s_visitGlobalZ, texture_, config_.blend, shader_, &quads_[i], n);
    }
}

} // namespace eng
