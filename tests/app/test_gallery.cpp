// The object gallery drawn offscreen page by page with the real assets; the pictures stay in
// build/screenshots/gallery/ to be looked at. It fails on any missing picture (the engine logs
// each one), on an object that cannot be made and on a cell that shows nothing.
#include "RecordingAudio.h"

#include "app/GalleryScene.h"
#include "app/GameReset.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/TextureCache.h"
#include "engine/ui/PageView.h"
#include "SdlPlatform.h"

#include <filesystem>
#include <map>
#include <gtest/gtest.h>
#include <set>
#include <unistd.h>

using namespace eng;

namespace {

/// Distinct colours (5 bits a channel) in a design-space rectangle.
size_t colours(const Image& img, const Rect& r) {
    std::set<int> seen;
    for (int y = std::max(0, int(r.getMinY())); y < std::min(img.height, int(r.getMaxY())); y += 2)
        for (int x = std::max(0, int(r.getMinX())); x < std::min(img.width, int(r.getMaxX())); x += 2) {
            const uint8_t* p = &img.rgba[(size_t(img.height - 1 - y) * img.width + x) * 4];
            seen.insert((p[0] >> 3) << 10 | (p[1] >> 3) << 5 | (p[2] >> 3));
        }
    return seen.size();
}

} // namespace

TEST(GalleryShot, EveryPageShowsEachObjectWithItsLabelAndNothingIsMissing) {
    const auto saves = std::filesystem::temp_directory_path() / ("sk_gallery_" + std::to_string(::getpid()));
    std::filesystem::create_directories(saves);
    std::filesystem::create_directories(SKARNWELL_SHOT_DIR);
    FileUtils::getInstance()->setWritablePath(saves.string() + "/");
    FileUtils::getInstance()->setSearchPaths({SKARNWELL_ASSETS});
    RecordingAudio audio;
    AudioEngine::setInstance(&audio);
    std::vector<std::string> problems;
    setLogSink([&](LogLevel level, const std::string& line) {
        if (level >= LogLevel::Warn) problems.push_back(line);
    });
    SdlPlatform platform;
    PlatformConfig cfg;
    cfg.headless = true;
    platform.init(cfg, {});
    if (!platform.hasGL()) GTEST_SKIP() << "no offscreen GL context on this machine";
    resetAllSingletons();
    TextureCache::getInstance()->setImageDecoder(decodeImageSdl);
    TextureCache::getInstance()->setThreaded(false);

    Director* d = Director::getInstance();
    auto* gallery = GalleryScene::create();
    d->runWithScene(gallery);
    for (int i = 0; i < 600 && !gallery->isBuilt(); ++i) d->update();
    ASSERT_TRUE(gallery->isBuilt());

    // What is on show: each wingman, beams, a flame, enemies of three sizes, every obstacle,
    // every pickup, every boss and every little boss.
    const std::vector<GalleryScene::Page> pages = GalleryScene::pages();
    ASSERT_EQ(gallery->getPageView()->getPageCount(), int(pages.size()));
    std::map<std::string, int> kinds;
    for (const auto& p : pages)
        for (const auto& e : p.entries) ++kinds[e.label.substr(0, e.label.find(' '))];
    EXPECT_EQ(kinds["wingman"], 3);
    EXPECT_EQ(kinds["beam"], 4);
    EXPECT_EQ(kinds["flame"], 1);
    EXPECT_EQ(kinds["small"] + kinds["medium"] + kinds["large"], 3);
    EXPECT_EQ(kinds["obstacle"], 16);
    EXPECT_EQ(kinds["pickup"], 12);
    EXPECT_EQ(kinds["boss"], 5);
    EXPECT_EQ(kinds["little"], 5);

    for (int page = 0; page < int(pages.size()); ++page) {
        gallery->showPage(page);
        for (int i = 0; i < 45; ++i) d->update(); // animations and flames under way
        d->tick();
        Image img;
        ASSERT_TRUE(platform.readPixels(img));
        ASSERT_EQ(img.width, 720);
        writePng(img, std::string(SKARNWELL_SHOT_DIR) + "/page_" + std::to_string(page + 1) + ".png");
        const auto& placed = gallery->getPlaced(page);
        ASSERT_EQ(placed.size(), pages[size_t(page)].entries.size());
        for (const auto& p : placed) {
            EXPECT_NE(p.object, nullptr) << p.label << " is made";
            const Rect picture(p.cell.getMinX() + 6, p.cell.getMinY() + GalleryScene::kLabelHeight, p.cell.size.width - 12,
                               p.cell.size.height - GalleryScene::kLabelHeight - 6);
            EXPECT_GT(colours(img, picture), 12u) << p.label << " shows a picture";
            const Rect label(p.cell.getMinX() + 6, p.cell.getMinY() + 4, p.cell.size.width - 12, GalleryScene::kLabelHeight);
            EXPECT_GT(colours(img, label), 2u) << p.label << " has its label";
        }
    }
    std::string report;
    for (const auto& p : problems) report += p + "\n";
    EXPECT_EQ(report, "") << "nothing missing";

    releaseAllSingletons();
    setLogSink(nullptr);
    AudioEngine::setInstance(nullptr);
    std::error_code ec;
    std::filesystem::remove_all(saves, ec);
}
