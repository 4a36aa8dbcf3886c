#pragma once
// Loads pictures once and shares them. Asynchronous loads decode on a loader thread and
// finish (upload and callback) on the main thread when the director drains the finished
// loads, once a frame. The loader thread touches nothing but its own queues, so it may
// outlive the director. A missing or broken picture becomes a visible stand-in (a coloured
// box) and is logged once by name.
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
    /// Whether the cache exists (the director must not create it just to drain it).
    static bool hasInstance();
    static void destroyInstance();

    void setImageDecoder(ImageDecoder d) { decoder_ = std::move(d); }
    /// Without a loader thread (browser, tests), async loads still finish in a later frame.
    void setThreaded(bool on) { threaded_ = on; }
    /// Loads finish on a fixed frame: each drain first waits for every load requested before
    /// it, so when a scene's loading ends does not depend on how fast the loader ran (replayable
    /// runs). Off by default, where a drain never waits.
    void setDeterministic(bool on) { deterministic_ = on; }
    bool isDeterministic() const { return deterministic_; }
    /// Finishes, on the main thread, every load whose picture is ready: uploads it and runs
    /// its callbacks. The director calls it once a frame; loads requested by a callback
    /// finish at a later drain.
    void drainCompletions();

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
    /// Main thread: the texture of `path` is ready (or failed); its waiters are called.
    void completeLoad(const std::string& path, bool ok, Image& img, const std::string& err);
    void loaderLoop();

    struct Job {
        std::string path;
        std::string full;
    };
    struct Decoded {
        std::string path;
        bool ok = false;
        Image image;
        std::string error;
    };
    // Main thread only.
    std::map<std::string, Texture2D*> textures_;
    std::map<std::string, std::vector<std::function<void(Texture2D*)>>> waiting_;
    std::vector<std::function<void()>> ready_;   ///< finishes that need no loader (cached, unthreaded)
    ImageDecoder decoder_;
    bool threaded_ = true;
    bool deterministic_ = false;
    size_t inFlight_ = 0;
    // Shared with the loader thread, under mutex_.
    mutable std::mutex mutex_;
    std::condition_variable cv_;     ///< a job arrived, or quit
    std::condition_variable idleCv_; ///< the loader finished a job
    std::deque<Job> jobs_;
    std::vector<Decoded> decoded_;
    bool decoding_ = false;
    bool quit_ = false;
    std::thread thread_;
};

} // namespace eng
