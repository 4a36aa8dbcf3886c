#pragma once
// What the menu screenshot tests share: an offscreen GL bench on the real assets with a save
// folder of its own, and the checks on every picture: the frame written out as a PNG is a real,
// complete picture with nothing missing, and a button is a target a thumb can hit.
#include "../app/RecordingAudio.h"

#include "SdlPlatform.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Texture2D.h"
#include "engine/TextureCache.h"
#include "engine/ui/BMFont.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

namespace shot {

/// Smallest side, in design points, of a control that is pressed on purpose.
inline constexpr float kThumb = 60;

/// Reads the frame, writes it as `dir`/`name`.png and checks it holds a real picture (more
/// than 60 colours on a 5-point grid) and that no warning (`problems`) was logged meanwhile.
inline void capture(eng::SdlPlatform& platform, const std::string& dir, const std::string& name,
                    const std::vector<std::string>& problems) {
    eng::Image img;
    ASSERT_TRUE(platform.readPixels(img));
    ASSERT_EQ(img.width, 720);
    eng::writePng(img, dir + "/" + name + ".png");
    std::set<int> colours;
    for (int y = 0; y < img.height; y += 5)
        for (int x = 0; x < img.width; x += 5) {
            const uint8_t* p = &img.rgba[(size_t(y) * img.width + x) * 4];
            colours.insert((p[0] >> 3) << 10 | (p[1] >> 3) << 5 | (p[2] >> 3));
        }
    EXPECT_GT(colours.size(), 60u) << name;
    std::string report;
    for (const std::string& p : problems) report += p + "\n";
    EXPECT_EQ(report, "") << name;
}

/// A button fully on the screen and at least `minSide` points on its shorter side.
inline void expectThumbTarget(const eng::Node* button, float minSide, const char* what) {
    ASSERT_NE(button, nullptr) << what;
    const eng::Size s = button->getContentSize();
    const eng::Vec2 a = button->convertToWorldSpace(eng::Vec2(0, 0));
    const eng::Vec2 b = button->convertToWorldSpace(eng::Vec2(s.width, s.height));
    const float w = std::abs(b.x - a.x), h = std::abs(b.y - a.y);
    EXPECT_GE(std::min(w, h), minSide) << what << " is " << w << " x " << h;
    EXPECT_GE(std::min(a.x, b.x), 0) << what;
    EXPECT_LE(std::max(a.x, b.x), 720) << what;
    EXPECT_GE(std::min(a.y, b.y), 0) << what;
    EXPECT_LE(std::max(a.y, b.y), 1280) << what;
}

} // namespace shot

/// The bench of a screenshot test: startShots in SetUp (then return if the test IsSkipped),
/// stopShots in TearDown.
class MenuShotTest : public ::testing::Test {
protected:
    /// A save folder sk_`name`_<pid> in the temp folder, the real assets, the recording audio,
    /// warnings kept in `problems`, and an offscreen GL context with textures loaded on this
    /// thread; the test is skipped where no context can be made.
    void startShots(const std::string& name) {
        saves = std::filesystem::temp_directory_path() / ("sk_" + name + "_" + std::to_string(::getpid()));
        std::filesystem::create_directories(saves);
        std::filesystem::create_directories(SKARNWELL_SHOT_DIR);
        eng::FileUtils::getInstance()->setWritablePath(saves.string() + "/");
        eng::FileUtils::getInstance()->setSearchPaths({SKARNWELL_ASSETS});
        eng::AudioEngine::setInstance(&audio);
        eng::resetLogOnce();
        eng::setLogSink([this](eng::LogLevel level, const std::string& line) {
            if (level >= eng::LogLevel::Warn) problems.push_back(line);
        });
        eng::PlatformConfig cfg;
        cfg.headless = true;
        platform.init(cfg, {});
        if (!platform.hasGL()) GTEST_SKIP() << "no offscreen GL context on this machine";
        eng::TextureCache::getInstance()->setImageDecoder(eng::decodeImageSdl);
        eng::TextureCache::getInstance()->setThreaded(false);
    }
    void stopShots() {
        // The font cache lives for the process, its pages in this test's GL context: the next
        // test's context would draw them as black boxes.
        eng::BMFont::purgeCache();
        eng::setLogSink(nullptr);
        eng::AudioEngine::setInstance(nullptr);
        std::filesystem::remove_all(saves);
    }
    /// Writes the frame and checks it is a real, complete picture.
    void capture(const std::string& name) { shot::capture(platform, SKARNWELL_SHOT_DIR, name, problems); }

    eng::SdlPlatform platform;
    RecordingAudio audio;
    std::filesystem::path saves;
    std::vector<std::string> problems;
};
