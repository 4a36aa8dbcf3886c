// libFuzzer: the particle plist reader (plist, emitter settings, embedded texture unpacking),
// then a system built from what it accepted, stepped and turned into quads.
#include "engine/Log.h"
#include "engine/ParticleSystem.h"
#include "engine/Plist.h"
#include "engine/Ref.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Carries one input through parsing, configuration and simulation, where each stage runs only if
// the one before accepted the data. Unpacking the embedded texture is the exception: its result is
// ignored, and the system is built with a null second argument either way.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = [] {
        eng::setLogSink([](eng::LogLevel, const std::string&) {});
        eng::setLogLevel(eng::LogLevel::Error);
        return true;
    }();
    (void)quiet;
    const std::string text(reinterpret_cast<const char*>(data), size);
    eng::PlistResult pr = eng::parsePlist(text, "fuzz.plist");
    if (pr.ok && pr.root.getType() == eng::Value::Type::Map) {
        eng::ParticleConfig cfg;
        std::string err;
        if (eng::parseParticleConfig(pr.root.asValueMap(), cfg, err)) {
            std::vector<uint8_t> png;
            if (!cfg.textureImageData.empty()) eng::unpackParticleTexture(cfg.textureImageData, png, err);
            eng::ParticleSystem* p = eng::ParticleSystem::createWithConfig(cfg, nullptr);
            // A fixed eight steps, 0.4 in total, bound the stepping whatever the input asks for.
            for (int i = 0; i < 8; ++i) p->update(0.05f);
            std::vector<eng::Quad> quads;
            p->buildQuads(eng::Affine(), quads);
        }
    }
    // Reached by refused inputs too, so pooled objects do not pile up from run to run.
    eng::AutoreleasePool::current().drain();
    return 0;
}
