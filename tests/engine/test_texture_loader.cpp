// Asynchronous texture loads: decoded on the loader thread, finished on the main thread
// only when the director drains them, and on a fixed frame when asked to be.
#include "EngineFixture.h"

#include "engine/FileUtils.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

using namespace eng;

namespace {

class TextureLoaderTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        dir = std::filesystem::temp_directory_path() / ("sk_loader_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        for (int i = 0; i < kPictures; ++i) std::ofstream(dir / name(i)) << "picture " << i;
        FileUtils::getInstance()->setSearchPaths({dir.string()});
        TextureCache* cache = TextureCache::getInstance();
        cache->setThreaded(true);
        // A slow decoder that remembers which thread ran it; `gate` holds it back.
        cache->setImageDecoder([this](const std::vector<uint8_t>&, Image& out, std::string&) {
            decoderThread = std::this_thread::get_id();
            while (!gate.load()) std::this_thread::yield();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            out.width = out.height = 2;
            out.rgba.assign(16, 255);
            return true;
        });
    }
    void TearDown() override {
        gate = true;
        EngineTest::TearDown();
        FileUtils::getInstance()->setSearchPaths({});
        std::filesystem::remove_all(dir);
    }
    static std::string name(int i) { return "pic_" + std::to_string(i) + ".png"; }
    void requestAll() {
        for (int i = 0; i < kPictures; ++i)
            TextureCache::getInstance()->addImageAsync(name(i), [this](Texture2D* t) {
                EXPECT_EQ(std::this_thread::get_id(), mainThread);
                EXPECT_FALSE(t->isPlaceholder());
                ++done;
            });
    }

    static constexpr int kPictures = 6;
    std::filesystem::path dir;
    std::atomic<bool> gate{true};
    std::atomic<std::thread::id> decoderThread{};
    std::thread::id mainThread = std::this_thread::get_id();
    int done = 0;
};

} // namespace

TEST_F(TextureLoaderTest, DeterministicLoadsAllFinishAtTheNextFrame) {
    TextureCache::getInstance()->setDeterministic(true);
    requestAll();
    EXPECT_EQ(done, 0); // never inside the request
    director()->step(1);
    EXPECT_EQ(done, kPictures);
    EXPECT_NE(decoderThread.load(), mainThread);
    EXPECT_EQ(TextureCache::getInstance()->pendingLoads(), 0u);
    // A second request of a loaded picture also answers at the next frame, from the cache.
    TextureCache::getInstance()->addImageAsync(name(0), [this](Texture2D*) { ++done; });
    EXPECT_EQ(done, kPictures);
    director()->step(1);
    EXPECT_EQ(done, kPictures + 1);
}

TEST_F(TextureLoaderTest, FreeRunningLoadsFinishOnTheMainThreadWhileFramesGoOn) {
    requestAll();
    for (int frame = 0; frame < 10000 && done < kPictures; ++frame) {
        director()->step(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(done, kPictures);
    EXPECT_EQ(TextureCache::getInstance()->pendingLoads(), 0u);
}

TEST_F(TextureLoaderTest, TheLoaderNeverRecreatesADirectorThatWasShutDown) {
    gate = false; // the decoder waits until the director is gone
    requestAll();
    Director::destroyInstance();
    ASSERT_FALSE(directorExists());
    gate = true;
    TextureCache* cache = TextureCache::getInstance();
    cache->setDeterministic(true);
    cache->drainCompletions(); // waits for the loader, then finishes the loads here
    EXPECT_EQ(done, kPictures);
    EXPECT_FALSE(directorExists());
}
