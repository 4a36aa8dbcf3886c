#pragma once
// Loads pictures once and shares them. Asynchronous loads decode on a loader thread and
// finish (upload and callback) on the main thread during a later frame. A missing or broken
// picture becomes a visible stand-in (a coloured box) and is logged once by name.
#include "engine/Texture2D.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace eng {

/// Turns file bytes into pixels; the platform installs one (PNG, JPG, TIFF).
using ImageDecoder = std::function<bool(const std::vector<uint8_t>& bytes, Image& out, std::string& error)>;

class TextureCache {
public:
    static TextureCache* getInstance();
    static void destroyInstance();

    void setImageDecoder(ImageDecoder d) { decoder_ = std::move(d); }
    /// Without a loader thread (browser, tests), async loads still finish in a later frame.
    void setThreaded(bool on) { threaded_ = on; }

    /// Loads now. Never null: a missing picture gives the stand-in.
    Texture2D* addImage(const std::string& path);
    /// Loads in the background; `done` runs on the main thread with the texture.
    void addImageAsync(const std::string& path, std::function<void(Texture2D*)> done);
    Texture2D* getTextureForKey(const std::string& path) const;
    /// Registers an already made texture under a key.
    void addTexture(const std::string& key, Texture2D* tex);
    void removeTextureForKey(const std::string& path);
    /// Drops textures nothing else holds.
    void removeUnusedTextures();
    void removeAllTextures();
    size_t textureCount() const { return textures_.size(); }
    /// Async loads requested and not yet finished.
    size_t pendingLoads() const;

    /// The stand-in for a missing picture of `name`: a box coloured from the name.
    static Image placeholderImage(const std::string& name, int w = 64, int h = 64);
    /// Decodes a file's bytes with the installed decoder.
    bool decode(const std::vector<uint8_t>& bytes, Image& out, std::string& error) const;

    ~TextureCache();

private:
    TextureCache();
    Texture2D* makePlaceholder(const std::string& path);
    Texture2D* finishLoad(const std::string& path, bool ok, Image& img, const std::string& err);
    void loaderLoop();

    struct Job {
        std::string path;
        std::string full;
    };
    std::map<std::string, Texture2D*> textures_;
    std::map<std::string, std::vector<std::function<void(Texture2D*)>>> waiting_;
    ImageDecoder decoder_;
    bool threaded_ = true;
    mutable std::mutex mutex_;
    std::condition_variable cv_;
    std::deque<Job> jobs_;
    std::thread thread_;
    bool quit_ = false;
    size_t inFlight_ = 0;
    // Main-thread completions of threaded loads, by path.
    std::map<std::string, std::function<void(bool, std::shared_ptr<Image>, std::string)>> completions_;
};

} // namespace eng
