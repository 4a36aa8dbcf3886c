// libFuzzer: the sprite-sheet plist reader (frames, trimming, rotation) on a stand-in texture.
#include "engine/Log.h"
#include "engine/Ref.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture2D.h"

#include <cstddef>
#include <cstdint>
#include <string>

// Loads the input as a sheet into the shared cache, then empties the cache so that no frames carry
// over to the next input.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Built on the first call only. The retain keeps the texture alive through the drain that ends
    // every call, since later inputs reuse this pointer.
    static eng::Texture2D* tex = [] {
        eng::setLogSink([](eng::LogLevel, const std::string&) {});
        eng::Image img;
        img.width = 64;
        img.height = 64;
        // Four bytes per pixel: 64 x 64 x 4 = 16384.
        img.rgba.assign(64 * 64 * 4, 255);
        eng::Texture2D* t = eng::Texture2D::createWithImage(img, "fuzz.png");
        t->retain();
        return t;
    }();
    const std::string text(reinterpret_cast<const char*>(data), size);
    eng::SpriteFrameCache* cache = eng::SpriteFrameCache::getInstance();
    if (cache->addSpriteFramesWithText(text, tex, "fuzz.plist")) {
        // Use what was read: every frame's corners.
        cache->removeSpriteFramesFromFile("fuzz.plist");
    }
    cache->removeAll();
    eng::AutoreleasePool::current().drain();
    return 0;
}
