/*
 * Steps particle systems by hand with fixed time steps and compares their counts, quads and draw
 * calls with values worked out from the configuration. Systems are built either from a
 * ParticleConfig made in the test or from plist files, which are parsed into a value map and then
 * checked key by key. Separate tests feed the parser and the embedded-texture unpacker directly,
 * without a scene. Search paths, the log sink, the random seed and the frame cache are shared
 * through singletons or globals, so the order of setting, using and restoring them matters.
 */
#include "EngineFixture.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/ParticleSystem.h"
#include "engine/Plist.h"
#include "engine/Random.h"
#include "engine/Renderer.h"
#include "engine/SpriteFrame.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture2D.h"
#include "engine/TextureCache.h"

#include "SdlPlatform.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

using namespace eng;

namespace {

// The shared-page test also uses the result as a frame name, so its spelling must equal the path
// the loader forms for a picture beside its plist.
std::string fx(const std::string& rel) { return std::string(SKARNWELL_RUNTIME_FIXTURES) + "/" + rel; }

// Base configuration for particles that stay where they are born. Speed, gravity and the variances
// are left at ParticleConfig's defaults, and the tests that expect exact positions rely on those
// being zero. A duration of -1 emits for ever.
ParticleConfig still(int maxParticles, float life, float duration) {
    ParticleConfig c;
    c.maxParticles = maxParticles;
    c.life = life;
    c.duration = duration;
    c.startSize = 4;
    c.endSize = -1;
    c.positionType = ParticlePositionType::Grouped;
    return c;
}

// Averages two opposite corners, which gives the middle of a rotated quad as well as of an upright
// one.
Vec2 centre(const Quad& q) { return {(q.bl.x + q.tr.x) * 0.5f, (q.bl.y + q.tr.y) * 0.5f}; }

// Turns each group of three bytes into four characters of six bits. Bytes missing from the last
// group count as zero and their characters become padding: the single byte 1 gives v = 65536,
// indices 0 and 16, and so AQ==.
std::string base64(const std::vector<uint8_t>& in) {
    static const char* k = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < in.size(); i += 3) {
        uint32_t v = uint32_t(in[i]) << 16 | (i + 1 < in.size() ? uint32_t(in[i + 1]) << 8 : 0) |
                     (i + 2 < in.size() ? in[i + 2] : 0);
        out += k[(v >> 18) & 63];
        out += k[(v >> 12) & 63];
        out += i + 1 < in.size() ? k[(v >> 6) & 63] : '=';
        out += i + 2 < in.size() ? k[v & 63] : '=';
    }
    return out;
}

// Compresses into a zlib stream and encodes that as base64. On input n is the room available, with
// compressBound covering the worst case; compress then sets it to the real length, so the resize
// drops the unused tail.
std::string packed(const std::vector<uint8_t>& raw) {
    uLongf n = compressBound(uLong(raw.size()));
    std::vector<uint8_t> z(n);
    compress(z.data(), &n, raw.data(), uLong(raw.size()));
    z.resize(n);
    return base64(z);
}

class ParticleTest : public EngineTest {};

} // namespace

// Removal needs two things: emission has ended and the last particle has died. With a duration of
// 0.5 s and a life of 0.3 s that is at about 0.8 s, so the test looks just before and just after
// it.
TEST_F(ParticleTest, AutoRemovedOnceDurationAndLastLifeAreOver) {
    Node* holder = Node::create();
    scene->addChild(holder);
    ParticleSystem* p = ParticleSystem::createWithConfig(still(10, 0.3f, 0.5f), nullptr);
    p->setAutoRemoveOnFinish(true);
    holder->addChild(p);
    const float dt = 1.0f / 60.0f;
    float t = 0;
    bool sawParticles = false;
    while (t < 0.7f) { // emission stops at 0.5 s; particles made then live until about 0.8 s
        p->update(dt);
        t += dt;
        sawParticles |= p->getParticleCount() > 0;
        ASSERT_EQ(holder->getChildrenCount(), 1u) << "removed early at " << t;
    }
    EXPECT_TRUE(sawParticles);
    // At about 0.7 s the system is in its middle state: it no longer emits but still has living
    // particles, so being inactive must not be enough to remove it.
    EXPECT_FALSE(p->isActive());
    EXPECT_GT(p->getParticleCount(), 0);
    // The child count is tested before each step, so p is not touched again once it has removed
    // itself. Twelve steps of 1/60 s add 0.2 s.
    for (int i = 0; i < 12 && holder->getChildrenCount() > 0; ++i) p->update(dt); // up to 0.9 s
    EXPECT_EQ(holder->getChildrenCount(), 0u);

    // On stage the director steps it, and it removes itself the same way.
    ParticleSystem* staged = ParticleSystem::createWithConfig(still(10, 0.3f, 0.5f), nullptr);
    staged->setAutoRemoveOnFinish(true);
    holder->addChild(staged);
    director()->step(30);
    EXPECT_GT(staged->getParticleCount(), 0);
    // At 60 frames a second the first batch ends near 0.5 s with particles alive, and this one
    // reaches 1 s, past the 0.8 s limit. From here on only the holder is asked, as staged may be
    // gone.
    director()->step(30);
    EXPECT_EQ(holder->getChildrenCount(), 0u);

    // Forever (-1) never finishes on its own.
    ParticleSystem* forever = ParticleSystem::createWithConfig(still(10, 0.3f, -1), nullptr);
    forever->setAutoRemoveOnFinish(true);
    holder->addChild(forever);
    // 600 steps make 10 s, more than thirty particle lives, without the system ending.
    for (int i = 0; i < 600; ++i) forever->update(dt);
    EXPECT_TRUE(forever->isActive());
    EXPECT_EQ(holder->getChildrenCount(), 1u);
}

TEST_F(ParticleTest, EmitsAtMaxOverLifeAndNeverPastMax) {
    ParticleSystem* p = ParticleSystem::createWithConfig(still(100, 2.0f, -1), nullptr);
    scene->addChild(p);
    // Without an explicit rate the system emits its maximum spread over one life: 100 / 2 s = 50
    // per second.
    EXPECT_FLOAT_EQ(p->getEmissionRate(), 50.0f);
    for (int i = 0; i < 10; ++i) p->update(0.01f); // 0.1 s at 50 per second
    // 0.1 s * 50 = 5; the margin of 1 allows for the fraction of a particle still owed at the
    // step's edge.
    EXPECT_NEAR(p->getParticleCount(), 5, 1);
    // Six more seconds are three full lives, enough to settle where births balance deaths: 50 per
    // second * 2 s = 100, exactly the maximum.
    for (int i = 0; i < 600; ++i) p->update(0.01f);
    EXPECT_LE(p->getParticleCount(), 100);
    EXPECT_GE(p->getParticleCount(), 95) << "a full system replaces each particle as it dies";
    p->stopSystem();
    // Three seconds outlast the 2 s life, so with no new births every particle must have died.
    for (int i = 0; i < 300; ++i) p->update(0.01f);
    EXPECT_EQ(p->getParticleCount(), 0);
    p->resetSystem();
    EXPECT_TRUE(p->isActive());
}

TEST_F(ParticleTest, GravityRadialAndColourOverLife) {
    ParticleConfig c = still(1, 1.0f, -1);
    c.gravity = {0, -100};
    c.startColor = {1, 1, 1, 1};
    c.endColor = {1, 0, 0, 0};
    ParticleSystem* p = ParticleSystem::createWithConfig(c, nullptr);
    // The default rate would be 1 / 1 s, one particle a second. At 1000 the first step of 0.01 s
    // is owed ten, and the maximum of 1 holds it to a single particle whose age is then known.
    p->setEmissionRate(1000); // the one particle appears in the first frame
    scene->addChild(p);
    // 50 steps of 0.01 s bring the particle to half of its 1 s life, the point all expected values
    // below are worked out for.
    for (int i = 0; i < 50; ++i) p->update(0.01f);
    std::vector<Quad> q;
    p->buildQuads(Affine(), q);
    ASSERT_EQ(q.size(), 1u);
    Vec2 at = centre(q[0]);
    EXPECT_NEAR(at.x, 0.0f, 1e-3f);
    // 0.25 is 0.5 s squared, so the fall is 12.5 units. The margin of 1 leaves room for the error
    // of moving in steps.
    EXPECT_NEAR(at.y, -0.5f * 100 * 0.25f, 1.0f) << "falls half g t squared";
    // 255 * 0.5 is about 128, and one step changes the value by about 2.55, so the margin covers
    // being a step off. Green must not be multiplied by the alpha, which would give about 64.
    EXPECT_NEAR(q[0].bl.g, 128, 4) << "half way from white to red";
    EXPECT_NEAR(q[0].bl.a, 128, 4);

    ParticleConfig r = still(1, 1.0f, -1);
    r.mode = ParticleEmitterMode::Radius;
    r.angle = 0;
    r.startRadius = 100;
    r.endRadius = 0;
    r.rotatePerSecond = 90;
    ParticleSystem* ring = ParticleSystem::createWithConfig(r, nullptr);
    ring->setEmissionRate(1000);
    scene->addChild(ring);
    for (int i = 0; i < 50; ++i) ring->update(0.01f);
    // The vector still holds the quad from above, and the size of 1 checked next shows that
    // buildQuads replaces the contents instead of adding to them.
    ring->buildQuads(Affine(), q);
    ASSERT_EQ(q.size(), 1u);
    // Halfway from 100 to 0 is 50. The particle has also turned by about 45 degrees, which the
    // distance from the centre ignores.
    EXPECT_NEAR(centre(q[0]).length(), 50.0f, 1.5f) << "the radius shrinks linearly to its end";
}

TEST_F(ParticleTest, PositionTypesFreeRelativeGrouped) {
    Node* parent = Node::create();
    scene->addChild(parent);
    ParticleSystem* sys[3];
    ParticlePositionType types[3] = {ParticlePositionType::Free, ParticlePositionType::Relative,
                                     ParticlePositionType::Grouped};
    for (int i = 0; i < 3; ++i) {
        // A life of 10 s keeps the one particle alive throughout, so no second birth can disturb
        // its position.
        ParticleConfig c = still(1, 10.0f, -1);
        c.positionType = types[i];
        sys[i] = ParticleSystem::createWithConfig(c, nullptr);
        sys[i]->setEmissionRate(1000);
        sys[i]->setPosition(100, 0);
        parent->addChild(sys[i]);
        // The particle is born here, after the system got its parent and position, so its
        // birthplace is (100, 0) with the parent still at the origin.
        sys[i]->update(0.01f);
    }
    // The emitter moves right, its parent moves up.
    for (ParticleSystem* s : sys) s->setPosition(200, 0);
    // No update follows the moves, so the differences between the three types must come out of
    // buildQuads alone.
    parent->setPosition(0, 50);
    std::vector<Quad> q;
    // In the order of types: Free stays at its birthplace in the world; Relative follows the
    // parent's 50 upwards but not the emitter; Grouped follows both and ends at x 200, y 50.
    Vec2 expected[3] = {{100, 0}, {100, 50}, {200, 50}};
    for (int i = 0; i < 3; ++i) {
        sys[i]->buildQuads(sys[i]->getNodeToWorldTransform(), q);
        ASSERT_EQ(q.size(), 1u);
        EXPECT_NEAR(centre(q[0]).x, expected[i].x, 1e-3f) << "type " << i;
        EXPECT_NEAR(centre(q[0]).y, expected[i].y, 1e-3f) << "type " << i;
    }
}

TEST_F(ParticleTest, OneDrawCallPerSystemAndSeedReplays) {
    ParticleConfig c = still(200, 1.0f, -1);
    c.speed = 100;
    c.speedVar = 50;
    c.angleVar = 180;
    c.blend = BlendFunc::additive();
    // Seeded before the system is created, and again at the same point for b, so both runs draw
    // the same random numbers from the start.
    Random::seed(7);
    ParticleSystem* a = ParticleSystem::createWithConfig(c, nullptr);
    scene->addChild(a);
    for (int i = 0; i < 60; ++i) a->update(1.0f / 60);
    Renderer* r = Renderer::getInstance();
    // Empties the queue of earlier quads, so that the draw call counted below belongs to this one
    // visit of the scene.
    r->discard();
    scene->visit(Affine(), true);
    r->flush(&device);
    EXPECT_EQ(r->lastDrawCalls(), 1);
    EXPECT_GT(a->getParticleCount(), 100);

    std::vector<Quad> qa, qb;
    a->buildQuads(Affine(), qa);
    // System a is still on the scene but is not stepped while b runs. Any other use of the shared
    // generator between here and the end of b's loop would shift b's numbers and break the
    // comparison.
    Random::seed(7);
    ParticleSystem* b = ParticleSystem::createWithConfig(c, nullptr);
    scene->addChild(b);
    for (int i = 0; i < 60; ++i) b->update(1.0f / 60);
    b->buildQuads(Affine(), qb);
    ASSERT_EQ(qa.size(), qb.size());
    // Compared exactly, without a margin: the same numbers and the same time steps have to give
    // the same floats.
    for (size_t i = 0; i < qa.size(); ++i) EXPECT_EQ(qa[i].tr.x, qb[i].tr.x);
}

TEST_F(ParticleTest, LoadsFixtureAndRejectsBadFilesWithOneLine) {
    ParticleSystem* p = ParticleSystem::create(fx("particles/burst.plist"));
    EXPECT_TRUE(p->isLoaded());
    EXPECT_EQ(p->getTotalParticles(), 10);
    EXPECT_FLOAT_EQ(p->getDuration(), 0.5f);
    EXPECT_EQ(p->getBlendFunc(), BlendFunc::additive());
    EXPECT_EQ(p->getPositionType(), ParticlePositionType::Grouped);
    ASSERT_NE(p->getTexture(), nullptr); // dot.png is absent: the logged stand-in

    std::vector<std::string> lines;
    // Set only after burst.plist has loaded, so the line about its absent picture is not counted
    // among those of the bad files.
    setLogSink([&](LogLevel, const std::string& l) { lines.push_back(l); });
    for (const char* bad : {"particles/truncated.plist", "particles/negative.plist", "particles/missing.plist"}) {
        lines.clear();
        ParticleSystem* b = ParticleSystem::create(fx(bad));
        // A file that can't be loaded still gives a system, not null. It is inactive and can be
        // put on the scene and stepped without emitting anything.
        ASSERT_NE(b, nullptr);
        EXPECT_FALSE(b->isLoaded());
        EXPECT_FALSE(b->isActive());
        scene->addChild(b);
        b->update(0.1f);
        EXPECT_EQ(b->getParticleCount(), 0);
        ASSERT_EQ(lines.size(), 1u) << bad;
        EXPECT_NE(lines[0].find(bad), std::string::npos) << lines[0];
    }
    setLogSink(nullptr);
}

// Files are parsed once, but one relative name found under two asset folders is two files.
TEST_F(ParticleTest, ParsedFilesAreKeptPerResolvedPath) {
    namespace fs = std::filesystem;
    // The process id keeps runs going on at the same time from sharing, and then deleting, one
    // folder.
    const fs::path root = fs::temp_directory_path() / ("sk_particle_paths_" + std::to_string(::getpid()));
    const std::string body = FileUtils::getInstance()->getStringFromFile(fx("particles/burst.plist"));
    for (const char* dir : {"a", "b"}) {
        fs::create_directories(root / dir / "fx");
        std::string text = body;
        const std::string from = "<key>maxParticles</key><integer>10</integer>";
        // Writes 11 into copy a and 22 into copy b, so the count tells which file was read. The
        // fixture must contain this exact text on one line; if it is not found, replace throws
        // out_of_range.
        text.replace(text.find(from), from.size(),
                     std::string("<key>maxParticles</key><integer>") + (dir[0] == 'a' ? "11" : "22") + "</integer>");
        ASSERT_TRUE(FileUtils::getInstance()->writeFileAtomically((root / dir / "fx/p.plist").string(), text.data(), text.size()));
    }
    const std::vector<std::string> saved = FileUtils::getInstance()->getSearchPaths();
    FileUtils::getInstance()->setSearchPaths({(root / "a").string()});
    EXPECT_EQ(ParticleSystem::create("fx/p.plist")->getTotalParticles(), 11);
    EXPECT_EQ(ParticleSystem::create("fx/p.plist")->getTotalParticles(), 11);
    // Only the search path changes, not the name asked for. A store keyed by the relative name
    // would hand back the 11 kept from folder a.
    FileUtils::getInstance()->setSearchPaths({(root / "b").string()});
    EXPECT_EQ(ParticleSystem::create("fx/p.plist")->getTotalParticles(), 22);
    FileUtils::getInstance()->setSearchPaths(saved);
    // The kept files belong to a folder that is about to be deleted, so they are dropped together
    // with it.
    ParticleSystem::purgeParsedFiles();
    fs::remove_all(root);
}

TEST(ParticleConfig, RejectsOutOfRangeValues) {
    // Each row puts one bad value under a key and names a piece of the error it must cause.
    struct Case { const char* key; Value v; const char* needle; } cases[] = {
        {"maxParticles", Value(-1), "negative"},
        {"maxParticles", Value(5000000), "larger"},
        {"emitterType", Value(3), "emitterType"},
        {"blendFuncSource", Value(12345), "blend factor"},
        {"positionType", Value(9), "positionType"},
        {"speed", Value(1e30), "out of range"},
        {"angle", Value("ninety"), "not a number"},
        {"gravityx", Value(ValueVector{}), "not a number"},
    };
    for (const Case& c : cases) {
        ValueMap m{{"maxParticles", Value(10)}, {"particleLifespan", Value(1.0)}};
        // The map starts out with sound values and has one key added or overwritten, so the
        // refusal can only be about that key.
        m[c.key] = c.v;
        ParticleConfig cfg;
        std::string err;
        EXPECT_FALSE(parseParticleConfig(m, cfg, err)) << c.key;
        EXPECT_NE(err.find(c.needle), std::string::npos) << c.key << ": " << err;
    }
    ParticleConfig cfg;
    std::string err;
    // An empty map is refused, while the next one passes with maxParticles and speed alone, so the
    // lifespan key is optional.
    EXPECT_FALSE(parseParticleConfig(ValueMap{}, cfg, err));
    // Numbers written as strings by some tools are still numbers.
    EXPECT_TRUE(parseParticleConfig(ValueMap{{"maxParticles", Value("12")}, {"speed", Value("3.5")}}, cfg, err)) << err;
    EXPECT_EQ(cfg.maxParticles, 12);
    EXPECT_FLOAT_EQ(cfg.speed, 3.5f);
}

TEST(ParticleConfig, EmbeddedTexturesPngOrTiffCompressedOrNot) {
    // Only the first bytes of real formats, not pictures that could be decoded: unpacking looks at
    // how the data begins and leaves decoding to the caller. The TIFF headers hold the same 42 and
    // the offset 8 in both byte orders, II with the low byte first and MM with the high byte
    // first.
    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13};
    std::vector<uint8_t> tiffLE = {'I', 'I', 42, 0, 8, 0, 0, 0}, tiffBE = {'M', 'M', 0, 42, 0, 0, 0, 8};
    std::vector<uint8_t> out;
    std::string err;
    for (const auto& pic : {png, tiffLE, tiffBE}) {
        EXPECT_TRUE(unpackParticleTexture(packed(pic), out, err)) << err;
        EXPECT_EQ(out, pic);
        EXPECT_TRUE(unpackParticleTexture(base64(pic), out, err)) << "uncompressed: " << err;
        EXPECT_EQ(out, pic);
    }
    EXPECT_FALSE(unpackParticleTexture(packed({'G', 'I', 'F', '8'}), out, err));
    EXPECT_NE(err.find("not a PNG or TIFF"), std::string::npos);
    // The output still held the last TIFF from the loop, so this shows that a failure clears it.
    EXPECT_TRUE(out.empty());
    EXPECT_FALSE(unpackParticleTexture("!!!!", out, err));
    // Sound base64, but neither a known picture nor a compressed stream; the error must speak of
    // gzip here and not of the picture format.
    EXPECT_FALSE(unpackParticleTexture(base64({1, 2, 3, 4, 5, 6}), out, err));
    EXPECT_NE(err.find("gzip"), std::string::npos);
}

// Every real emitter becomes a system that draws its own picture, the embedded TIFFs (one raw,
// one gzipped) through the platform's decoder like the PNGs beside the other files.
TEST_F(ParticleTest, RealFilesFromOtherToolsDrawTheirTextures) {
    std::string dir = std::string(SKARNWELL_TESTDATA) + "/particles/";
    if (!std::filesystem::exists(dir + "fire.plist")) GTEST_SKIP() << "no testdata";
    // The systems created below load pictures through the texture cache, so the real decoder has
    // to be in place before the first of them.
    TextureCache::getInstance()->setImageDecoder(decodeImageSdl);
    std::vector<std::string> logged;
    setLogSink([&](LogLevel, const std::string& l) { logged.push_back(l); });
    int files = 0, embedded = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (entry.path().extension() != ".plist") continue;
        ++files;
        std::string name = entry.path().string();
        PlistResult pr = parsePlist(FileUtils::getInstance()->getStringFromFile(name), name);
        ASSERT_TRUE(pr.ok) << pr.error;
        ParticleConfig c;
        std::string err;
        ASSERT_TRUE(parseParticleConfig(pr.root.asValueMap(), c, err)) << name << ": " << err;
        EXPECT_GT(c.maxParticles, 0) << name;
        EXPECT_GT(c.emissionRate(), 0) << name;
        if (std::filesystem::exists(dir + c.textureFileName)) {
            // The header's size is what a device that draws nothing is given instead of pixels.
            std::vector<uint8_t> bytes = FileUtils::getInstance()->getDataFromFile(dir + c.textureFileName);
            Image img;
            int w = 0, h = 0;
            ASSERT_TRUE(decodeImageSdl(bytes, img, err)) << err;
            // Reading only the header must give the same width and height as the full decode
            // above.
            EXPECT_TRUE(readImageSize(bytes, w, h)) << c.textureFileName;
            EXPECT_EQ(w, img.width);
            EXPECT_EQ(h, img.height);
        }
        // Counts as embedded only those emitters whose named picture has no file beside the plist.
        if (!c.textureImageData.empty() && !std::filesystem::exists(dir + c.textureFileName)) {
            ++embedded;
            std::vector<uint8_t> bytes;
            Image img;
            ASSERT_TRUE(unpackParticleTexture(c.textureImageData, bytes, err)) << name << ": " << err;
            ASSERT_TRUE(decodeImageSdl(bytes, img, err)) << name << ": " << err;
            int opaque = 0;
            // Starts at 3 and moves by 4, so it visits just the alpha bytes. More than a twentieth
            // of the pixels must show: for a 64 x 64 picture 4096 / 20 is 204, so at least 205.
            for (size_t i = 3; i < img.rgba.size(); i += 4) opaque += img.rgba[i] > 0;
            EXPECT_GT(opaque, img.width * img.height / 20) << name << ": a picture, not a blank";
        }

        ParticleSystem* p = ParticleSystem::create(name);
        ASSERT_NE(p, nullptr) << name;
        EXPECT_TRUE(p->isLoaded()) << name;
        ASSERT_NE(p->getTexture(), nullptr) << name;
        EXPECT_FALSE(p->getTexture()->isPlaceholder()) << name;
        EXPECT_GT(p->getTexture()->getPixelsWide(), 1) << name;
        p->setPosition(360, 640);
        scene->addChild(p);
        for (int i = 0; i < 30; ++i) p->update(1.0f / 60);
        EXPECT_GT(p->getParticleCount(), 0) << name;
        Renderer* r = Renderer::getInstance();
        r->discard();
        // Visits this system alone after emptying the queue, so the single draw call is its own,
        // whatever else the scene holds.
        p->visit(Affine(), true);
        r->flush(&device);
        EXPECT_EQ(r->lastDrawCalls(), 1) << name;
        p->removeFromParent();
    }
    setLogSink(nullptr);
    // Every line logged during the loop becomes a failure of its own: these files have to load
    // without any complaint. The sink is removed first, so reporting does not feed it.
    for (const auto& l : logged) ADD_FAILURE() << l;
    EXPECT_EQ(embedded, 2) << "ex.plist and duman-2.plist embed their TIFF";
    EXPECT_GE(files, 5);
    PlistResult fire = parsePlist(FileUtils::getInstance()->getStringFromFile(dir + "fire.plist"), "fire");
    ParticleConfig c;
    std::string err;
    ASSERT_TRUE(parseParticleConfig(fire.root.asValueMap(), c, err));
    EXPECT_EQ(c.maxParticles, 500);
    // The rate is the maximum divided by the life in the file: 500 / 0.7237 is about 690.9 per
    // second.
    EXPECT_NEAR(c.emissionRate(), 500 / 0.7237f, 0.5f);
    EXPECT_EQ(c.blend, BlendFunc::additive());
    EXPECT_EQ(c.mode, ParticleEmitterMode::Gravity);
    EXPECT_FLOAT_EQ(c.duration, -1.0f);
}

TEST_F(ParticleTest, APictureOnASharedPageIsDrawnFromItsFrame) {
    // A loaded sheet holds the emitter's picture as a frame named after the file: the system
    // draws that part of the page, and batches with the sheet's other pictures.
    Image img;
    img.width = img.height = 64;
    img.rgba.assign(size_t(64) * 64 * 4, 255);
    Texture2D* page = Texture2D::createWithImage(img, "page.png");
    // Has to happen before the system is created, because the emitter looks for its frame while
    // loading. The name must be the full path of the picture beside burst.plist, not just dot.png.
    SpriteFrameCache::getInstance()->addSpriteFrame(
        SpriteFrame::create(page, Rect(16, 32, 16, 8), false, Vec2(), Size(16, 8)), fx("particles/dot.png"));
    ParticleSystem* p = ParticleSystem::create(fx("particles/burst.plist"));
    ASSERT_TRUE(p->isLoaded());
    EXPECT_EQ(p->getTexture(), page);
    scene->addChild(p);
    for (int i = 0; i < 10; ++i) p->update(1.0f / 60);
    std::vector<Quad> q;
    p->buildQuads(Affine(), q);
    ASSERT_FALSE(q.empty());
    // The frame starts at x 16, y 32 and is 16 x 8 on a page of 64 x 64, so u runs from 0.25 to
    // 0.5 and v from 0.5 to 0.625, growing downwards. Whole-page coordinates would run from 0 to
    // 1.
    EXPECT_FLOAT_EQ(q[0].tl.u, 16.0f / 64);
    EXPECT_FLOAT_EQ(q[0].tl.v, 32.0f / 64);
    EXPECT_FLOAT_EQ(q[0].br.u, 32.0f / 64);
    EXPECT_FLOAT_EQ(q[0].br.v, 40.0f / 64);
}
