// The game's particle effects: every named emitter is a valid XML plist with the common keys and
// an existing texture, its timing fits how the game uses it, and the generator is deterministic.
#include "ToolsTestUtil.h"
#include "engine/Plist.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

// Forever stands for a duration of exactly -1, Burst for a positive one that must fit a time
// limit.
enum class Life { Forever, Burst };

// One emitter and how long it may show. The name is the stem of its plist in particles/.
struct Effect {
    const char* name;
    Life life;
    // For Forever entries this is never read, so their 0 has no meaning.
    double maxSeconds; ///< for bursts: everything emitted must have faded by then
};

// Bullet bursts are taken away after 0.2 s, upgrade sparkles after 1 s; the repair effect
// stays for its duration + 1 s. Effects that last until the game removes them (shield, power-ups, boss flames and glows) emit
// forever; the others remove themselves when done or are removed after a fixed time.
const Effect kEffects[] = {
    {"boss_5005_flame", Life::Forever, 0},   {"boss_5005_laser_1", Life::Forever, 0},
    {"boss_5005_laser_2", Life::Forever, 0}, {"boss_5005_laser_3", Life::Forever, 0},
    {"boss_5005_laser_4", Life::Forever, 0}, {"boss_fire_down", Life::Forever, 0},
    {"boss_fire_middle", Life::Forever, 0},  {"boss_fire_up", Life::Forever, 0},
    {"bullet_up_effect_1", Life::Forever, 0}, {"bullet_up_effect_2", Life::Forever, 0},
    {"enemy_bullet_deep", Life::Burst, 0.2}, {"enemy_bullet_down", Life::Burst, 0.2},
    {"enemy_bullet_mid", Life::Burst, 0.2},  {"enemy_bullet_up", Life::Burst, 0.2},
    {"get_hp_item", Life::Burst, 2.5},        {"shield_effect", Life::Forever, 0},
    {"sprint_effect_1", Life::Forever, 0},    {"sprint_effect_2", Life::Forever, 0},
    {"sprint_effect_3", Life::Forever, 0},    {"up_tec_effect_1", Life::Burst, 1.0},
    {"up_tec_effect_2", Life::Burst, 1.0},    {"up_tec_effect_3", Life::Burst, 1.0},
    {"wingman", Life::Burst, 1.5}};

// Each emitter must carry all of these, whatever its emitterType, so gravity keys and radius keys
// are both required even where one set is of no use to it.
const char* const kKeys[] = {
    "emitterType", "maxParticles", "duration", "particleLifespan", "particleLifespanVariance", "angle",
    "angleVariance", "speed", "speedVariance", "sourcePositionVariancex", "sourcePositionVariancey", "gravityx",
    "gravityy", "radialAcceleration", "radialAccelVariance", "tangentialAcceleration", "tangentialAccelVariance",
    "maxRadius", "maxRadiusVariance", "minRadius", "minRadiusVariance", "rotatePerSecond", "rotatePerSecondVariance",
    "startParticleSize", "startParticleSizeVariance", "finishParticleSize", "finishParticleSizeVariance",
    "rotationStart", "rotationStartVariance", "rotationEnd", "rotationEndVariance", "startColorRed",
    "startColorGreen", "startColorBlue", "startColorAlpha", "startColorVarianceRed", "startColorVarianceGreen",
    "startColorVarianceBlue", "startColorVarianceAlpha", "finishColorRed", "finishColorGreen", "finishColorBlue",
    "finishColorAlpha", "finishColorVarianceRed", "finishColorVarianceGreen", "finishColorVarianceBlue",
    "finishColorVarianceAlpha", "blendFuncSource", "blendFuncDestination", "textureFileName"};

// Returns an empty map after reporting a missing, unparsable or non-map file. Callers follow with
// ASSERT_FALSE(m.empty()), so one bad file does not set off a failure for every key.
eng::ValueMap loadEmitter(const std::string& name) {
    std::string text;
    if (!tt::readFile(tt::assetPath("particles/" + name + ".plist"), text)) {
        ADD_FAILURE() << "missing particles/" << name << ".plist";
        return {};
    }
    const eng::PlistResult r = eng::parsePlist(text, name);
    if (!r.ok || r.root.getType() != eng::Value::Type::Map) {
        ADD_FAILURE() << name << ": " << r.error;
        return {};
    }
    return r.root.asValueMap();
}

double at(const eng::ValueMap& m, const char* key) { return eng::valueAt(m, key).asDouble(); }

} // namespace

TEST(ParticleEffects, EveryNamedEmitterHasTheCommonKeysAndAnExistingTexture) {
    for (const Effect& e : kEffects) {
        SCOPED_TRACE(e.name);
        const eng::ValueMap m = loadEmitter(e.name);
        ASSERT_FALSE(m.empty());
        // EXPECT lets the loop finish, so one run lists all the keys an emitter lacks.
        for (const char* k : kKeys) EXPECT_TRUE(m.count(k)) << "no " << k;
        EXPECT_TRUE(at(m, "emitterType") == 0 || at(m, "emitterType") == 1);
        EXPECT_GE(at(m, "maxParticles"), 1);
        EXPECT_LE(at(m, "maxParticles"), 500) << "too many for a phone";
        EXPECT_GT(at(m, "particleLifespan"), 0);
        // Colours are fractions from 0 to 1. A value written on the 0 to 255 scale, such as 255
        // for full red, is caught here.
        for (const char* k : {"startColorRed", "startColorGreen", "startColorBlue", "startColorAlpha", "finishColorRed",
                              "finishColorGreen", "finishColorBlue", "finishColorAlpha"})
            EXPECT_TRUE(at(m, k) >= 0 && at(m, k) <= 1) << k;
        // The range check above would let 0 through, but particles born with no alpha could not be
        // seen at first.
        EXPECT_GT(at(m, "startColorAlpha"), 0) << "invisible from birth";
        for (const char* k : {"blendFuncSource", "blendFuncDestination"}) {
            const int v = eng::valueAt(m, k).asInt();
            // 0 and 1 are GL_ZERO and GL_ONE, and 768 to 775 run from GL_SRC_COLOR to
            // GL_ONE_MINUS_DST_COLOR. So 770, GL_SRC_ALPHA, passes, while 2 or 776 does not.
            EXPECT_TRUE(v == 0 || v == 1 || (v >= 768 && v <= 775)) << k << " is no GL blend constant: " << v;
        }
        const std::string tex = eng::valueAt(m, "textureFileName").asString();
        // An empty name would make the path below point at the particles folder itself, so the
        // test stops with a clearer reason.
        ASSERT_FALSE(tex.empty());
        const std::string texPath = tt::assetPath("particles/" + tex);
        cairo_surface_t* s = cairo_image_surface_create_from_png(texPath.c_str());
        EXPECT_EQ(cairo_surface_status(s), CAIRO_STATUS_SUCCESS) << texPath;
        // A surface has to be released even when loading failed, since cairo returns an object in
        // both cases.
        cairo_surface_destroy(s);
    }
}

TEST(ParticleEffects, TimingFitsHowTheGameUsesEachEffect) {
    for (const Effect& e : kEffects) {
        SCOPED_TRACE(e.name);
        const eng::ValueMap m = loadEmitter(e.name);
        ASSERT_FALSE(m.empty());
        const double duration = at(m, "duration");
        if (e.life == Life::Forever) {
            // The comparison is exact: -1 is a marker here and not a length of time, so no
            // tolerance is wanted.
            EXPECT_EQ(duration, -1) << "an effect the game keeps until it removes it must not end by itself";
        } else {
            // This also refuses -1, which would satisfy the upper limit below and yet mean an
            // emitter that never stops.
            EXPECT_GT(duration, 0) << "a burst must end, or the effect never removes itself";
            // The last particle is born when the duration ends and may live for the lifespan plus
            // its variance. With 0.05 + 0.1 + 0.05 the last one fades at 0.2 s, just within a
            // limit of 0.2, and the 1e-9 absorbs rounding in such sums.
            EXPECT_LE(duration + at(m, "particleLifespan") + at(m, "particleLifespanVariance"), e.maxSeconds + 1e-9)
                << "still showing when the game takes it away";
        }
    }
}

// Checks the distance, direction and spread of the two flames against the area in which they do
// harm.
TEST(ParticleEffects, TheBossFlameReachesAsFarAsItsHitArea) {
    // The flame hurts 900 points down from its origin: its fire must be seen that far, and not much further.
    for (const char* name : {"boss_fire_down", "boss_fire_middle"}) {
        const eng::ValueMap m = loadEmitter(name);
        ASSERT_FALSE(m.empty());
        // The distance an average particle covers at steady speed, leaving variance and
        // acceleration out. Speed 900 for 1 s gives 900 and passes, while 600 for 1.2 s gives 720
        // and falls short.
        const double reach = at(m, "speed") * at(m, "particleLifespan");
        EXPECT_GT(reach, 750) << name;
        EXPECT_LT(reach, 1100) << name;
        // Angles count anticlockwise from the right with y pointing up, so 270 degrees is straight
        // down.
        EXPECT_NEAR(at(m, "angle"), 270, 1e-6) << name << " does not point down";
        EXPECT_LE(at(m, "angleVariance"), 5) << name << " is wider than the 50-point hit area";
    }
}

// Looks at alpha alone, in the middle and along the top and bottom rows.
TEST(ParticleTextures, EachIsASoftWhiteShapeWithClearEdges) {
    for (const char* file : {"particle_glow.png", "particle_spark.png", "particle_smoke.png", "particle_flame.png"}) {
        SCOPED_TRACE(file);
        cairo_surface_t* s = cairo_image_surface_create_from_png(tt::assetPath(std::string("particles/") + file).c_str());
        ASSERT_EQ(cairo_surface_status(s), CAIRO_STATUS_SUCCESS);
        const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
        const int stride = cairo_image_surface_get_stride(s);
        const unsigned char* p = cairo_image_surface_get_data(s);
        // Alpha is the fourth byte of each 4-byte pixel on a little-endian machine. The stride is
        // in bytes, so y is multiplied by it and x by 4.
        auto alpha = [&](int x, int y) { return p[y * stride + x * 4 + 3]; };
        // In a 64 x 64 picture this reads pixel (32, 32), which must have more than 100 of the 255
        // alpha steps.
        EXPECT_GT(alpha(w / 2, h / 2), 100) << "the centre should be bright";
        for (int i = 0; i < w; ++i) {
            // A limit just above 0 lets a faint remainder of the soft falloff pass, up to 7 of
            // 255, which is under 3 percent.
            EXPECT_LT(alpha(i, 0), 8) << "a visible edge would show a square";
            EXPECT_LT(alpha(i, h - 1), 8);
        }
        cairo_surface_destroy(s);
    }
}

// Makes one emitter and one texture twice each and compares them with each other and with the
// build's copies, then checks that a faulty recipe is refused.
TEST(ParticleGenerator, TwoRunsWriteIdenticalBytes) {
    const std::string dir = tt::makeTempDir("particlegen");
    // Without this stop, an empty folder name would send the outputs below to the root of the file
    // system.
    ASSERT_FALSE(dir.empty());
    const std::string exe = PARTICLEGEN_EXE;
    const std::string src = tt::sourcePath("particles/shield_effect.particle");
    ASSERT_TRUE(tt::run(exe + " emitter " + src + " " + dir + "/a.plist"));
    ASSERT_TRUE(tt::run(exe + " emitter " + src + " " + dir + "/b.plist"));
    // The shape and the size given here must agree with what the build uses for
    // particle_smoke.png, because the bytes are compared with that file below.
    ASSERT_TRUE(tt::run(exe + " texture smoke 64 " + dir + "/a.png"));
    ASSERT_TRUE(tt::run(exe + " texture smoke 64 " + dir + "/b.png"));
    std::string a, b, built, pa, pb, pbuilt;
    ASSERT_TRUE(tt::readFile(dir + "/a.plist", a));
    ASSERT_TRUE(tt::readFile(dir + "/b.plist", b));
    ASSERT_TRUE(tt::readFile(tt::assetPath("particles/shield_effect.plist"), built));
    ASSERT_TRUE(tt::readFile(dir + "/a.png", pa));
    ASSERT_TRUE(tt::readFile(dir + "/b.png", pb));
    ASSERT_TRUE(tt::readFile(tt::assetPath("particles/particle_smoke.png"), pbuilt));
    // Equality of a and b shows that a run does not depend on time or chance. Equality with built
    // shows that the asset still matches its source, so changing one without rebuilding the other
    // fails.
    EXPECT_TRUE(a == b);
    EXPECT_TRUE(a == built);
    EXPECT_TRUE(pa == pb);
    EXPECT_TRUE(pa == pbuilt);
    // An unknown key is an error, not silently dropped.
    std::ofstream(dir + "/bad.particle") << "texture x.png\nspeedd 10\n";
    // The recipe file was closed when its temporary stream ended, so the tool sees all of it. Its
    // complaint about the misspelt key is expected and kept out of the log.
    EXPECT_FALSE(tt::run(exe + " emitter " + dir + "/bad.particle " + dir + "/bad.plist 2>/dev/null"));
    // The exit code is not enough: a half-written plist left behind could be taken for a good one
    // later.
    EXPECT_FALSE(tt::fileExists(dir + "/bad.plist"));
    std::filesystem::remove_all(dir);
}
