// Renders the title screen offscreen and checks what a player would see.
#include "RecordingAudio.h"

#include "app/HomeScene.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/NotificationCenter.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "SdlPlatform.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <set>

using namespace eng;

namespace {
// The test here draws the title scene into an offscreen GL context, reads the pixels back and
// judges the picture by numbers instead of comparing it with a stored image. It first counts
// coarse colours over the whole picture, then finds the play button's node, turns its box into
// image rows and columns, and measures how much the pixels there vary. at() and regionContrast()
// serve those two checks. The engine singletons are set up by hand and destroyed at the end, as no
// fixture does it.
struct Px {
    int r, g, b;
};
Px at(const Image& img, int x, int y) {
    // Pixels are stored row by row, four bytes each, with alpha left unread. At width 720, pixel
    // (2, 1) starts at byte (720 + 2) * 4 = 2888. Coordinates are not checked, so callers must
    // stay inside the image.
    const uint8_t* p = &img.rgba[(size_t(y) * img.width + x) * 4];
    return {p[0], p[1], p[2]};
}
double regionContrast(const Image& img, int x0, int y0, int x1, int y1) {
    // Mean absolute deviation from the region's mean: flat regions give ~0.
    double sr = 0, sg = 0, sb = 0;
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            Px p = at(img, x, y);
            sr += p.r, sg += p.g, sb += p.b, ++n;
        }
    sr /= n, sg /= n, sb /= n;
    double dev = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            Px p = at(img, x, y);
            dev += std::abs(p.r - sr) + std::abs(p.g - sg) + std::abs(p.b - sb);
        }
    // The three channel deviations are added together, so a region half black and half white gives
    // 3 * 127.5 = 382.5. An empty region gives 0 / 0, which is NaN and fails the caller's
    // greater-than check.
    return dev / n;
}
} // namespace

TEST(TitleScreenshot, ShowsABackgroundAndThePlayButton) {
    auto dir = std::filesystem::temp_directory_path() / ("sk_shot_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    FileUtils::getInstance()->setWritablePath(dir.string());
    FileUtils::getInstance()->setSearchPaths({SKARNWELL_ASSETS});
    RecordingAudio audio;
    AudioEngine::setInstance(&audio);

    SdlPlatform platform;
    PlatformConfig cfg;
    cfg.headless = true;
    platform.init(cfg, {});
    if (!platform.hasGL()) GTEST_SKIP() << "no offscreen GL context on this machine";
    TextureCache::getInstance()->setImageDecoder(decodeImageSdl);
    TextureCache::getInstance()->setThreaded(false);
    Director* d = Director::getInstance();
    d->runWithScene(HomeScene::create());
    d->step(100); // the title layer is up at 1.3 s
    Image img;
    ASSERT_TRUE(platform.readPixels(img));
    ASSERT_EQ(img.width, 720);
    ASSERT_EQ(img.height, 1280);
    writePng(img, (dir / "title.png").string());

    // Not blank: a real picture has many colours.
    std::set<int> colours;
    for (int y = 0; y < img.height; y += 7)
        for (int x = 0; x < img.width; x += 7) {
            Px p = at(img, x, y);
            // Only the top five bits of each channel are kept, so nearly equal shades count once.
            // (200, 100, 50) becomes 25, 12, 6 and packs to 25990.
            colours.insert((p.r >> 3) << 10 | (p.g >> 3) << 5 | (p.b >> 3));
        }
    EXPECT_GT(colours.size(), 20u);

    // The play button: its node is on screen at (360, 150) and its pixels stand out.
    Node* button = nullptr;
    for (Node* c : d->getRunningScene()->getChildren())
        if (dynamic_cast<HomeLayer*>(c)) button = c->getChildByName("play_btn");
    ASSERT_NE(button, nullptr);
    Rect box = button->getBoundingBox();
    EXPECT_TRUE(box.containsPoint(Vec2(360, 150)));
    EXPECT_GT(box.size.width, 40);
    int x0 = int(box.getMinX()), x1 = int(box.getMaxX());
    // Node coordinates grow upwards and image rows downwards, so the top edge comes from getMaxY.
    // A node height of 150 lands on row 1130.
    int y0 = 1280 - int(box.getMaxY()), y1 = 1280 - int(box.getMinY());
    EXPECT_GT(regionContrast(img, std::max(0, x0), std::max(0, y0), std::min(720, x1), std::min(1280, y1)), 8.0);

    // The director goes first, while the caches its scene used still exist. The audio pointer is
    // cleared before the local recorder goes out of scope.
    Director::destroyInstance();
    SpriteFrameCache::destroyInstance();
    TextureCache::destroyInstance();
    NotificationCenter::destroyInstance();
    AudioEngine::setInstance(nullptr);
    std::filesystem::remove_all(dir);
}
