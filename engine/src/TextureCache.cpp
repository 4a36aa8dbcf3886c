#include "engine/TextureCache.h"

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/RenderDevice.h"
#include "engine/Texture2D.h"

#include <functional>

namespace eng {

static TextureCache* s_cache = nullptr;

TextureCache* TextureCache::getInstance() {
    if (!s_cache) s_cache = new TextureCache();
    return s_cache;
}

bool TextureCache::hasInstance() { return s_cache != nullptr; }

void TextureCache::destroyInstance() {
    delete s_cache;
    s_cache = nullptr;
}

TextureCache::TextureCache() = default;

TextureCache::~TextureCache() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        quit_ = true;
    }
    cv_.notify_all();
    if (thread_.joinable()) thread_.join();
    removeAllTextures();
}

Image TextureCache::placeholderImage(const std::string& name, int w, int h) {
    // A box coloured from the name's hash with a dark frame and a cross, so a missing picture
    // is plain to see and two missing pictures look different.
    uint32_t hsh = 2166136261u;
    for (char c : name) hsh = (hsh ^ uint8_t(c)) * 16777619u;
    uint8_t r = uint8_t(96 + (hsh & 0x7F)), g = uint8_t(96 + ((hsh >> 8) & 0x7F)), b = uint8_t(96 + ((hsh >> 16) & 0x7F));
    Image img;
    img.width = w;
    img.height = h;
    img.rgba.resize(size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &img.rgba[(size_t(y) * w + x) * 4];
            bool frame = x < 3 || y < 3 || x >= w - 3 || y >= h - 3;
            bool cross = std::abs(x * h - y * w) < 2 * w || std::abs((w - 1 - x) * h - y * w) < 2 * w;
            if (frame || cross) { p[0] = 40; p[1] = 20; p[2] = 40; }
            else { p[0] = r; p[1] = g; p[2] = b; }
            p[3] = 220;
        }
    return img;
}

bool TextureCache::decode(const std::vector<uint8_t>& bytes, Image& out, std::string& error) const {
    if (bytes.empty()) {
        error = "empty file";
        return false;
    }
    // A device that draws nothing needs only the size, and the header has it: decoding was most
    // of a headless null run. Other formats still go through the decoder.
    const RenderDevice* device = currentDevice();
    if (device && !device->wantsPixels() && readImageSize(bytes, out.width, out.height)) {
        out.rgba.clear();
        return true;
    }
    if (!decoder_) {
        error = "no image decoder installed";
        return false;
    }
    return decoder_(bytes, out, error) && out.valid();
}

Texture2D* TextureCache::makePlaceholder(const std::string& path) {
    Texture2D* t = Texture2D::createWithImage(placeholderImage(path), path);
    t->setPlaceholder(true);
    t->retain();
    textures_[path] = t;
    return t;
}

Texture2D* TextureCache::finishLoad(const std::string& path, bool ok, Image& img, const std::string& err) {
    if (auto it = textures_.find(path); it != textures_.end()) return it->second;
    if (!ok) {
        if (err == "missing") logOnce("missing:" + path, "missing image: " + path);
        else logOnce("broken:" + path, "cannot decode image " + path + ": " + err);
        return makePlaceholder(path);
    }
    Texture2D* t = Texture2D::createWithImage(img, path);
    t->retain();
    textures_[path] = t;
    return t;
}

Texture2D* TextureCache::addImage(const std::string& name) {
    // Keyed by the name the picture is known by: two names of one page share one texture.
    const std::string path = FileUtils::getInstance()->resolveFilename(name);
    if (auto it = textures_.find(path); it != textures_.end()) return it->second;
    std::string full = FileUtils::getInstance()->fullPathForFilename(path);
    Image img;
    std::string err = "missing";
    bool ok = false;
    if (!full.empty()) {
        std::vector<uint8_t> bytes;
        FileUtils::getInstance()->readWholeFile(full, bytes);
        ok = decode(bytes, img, err);
    }
    return finishLoad(path, ok, img, err);
}

namespace {
// Reads and decodes one picture; "missing" when the file is nowhere.
bool readPicture(const TextureCache& cache, const std::string& full, Image& img, std::string& err) {
    err = "missing";
    if (full.empty()) return false;
    std::vector<uint8_t> bytes;
    FileUtils::getInstance()->readWholeFile(full, bytes);
    return cache.decode(bytes, img, err);
}
} // namespace

void TextureCache::addImageAsync(const std::string& name, std::function<void(Texture2D*)> done) {
    // Keyed by the name the picture is known by: two names of one page share one texture.
    const std::string path = FileUtils::getInstance()->resolveFilename(name);
    if (auto it = textures_.find(path); it != textures_.end()) {
        Texture2D* t = it->second;
        t->retain();
        ready_.push_back([t, done] {
            if (done) done(t);
            t->release();
        });
        return;
    }
    auto& waiters = waiting_[path];
    waiters.push_back(std::move(done));
    if (waiters.size() > 1) return; // already on its way
    std::string full = FileUtils::getInstance()->fullPathForFilename(path);
    ++inFlight_;
    if (!threaded_) {
        ready_.push_back([this, path, full] {
            Image img;
            std::string err;
            bool ok = readPicture(*this, full, img, err);
            completeLoad(path, ok, img, err);
        });
        return;
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!thread_.joinable()) thread_ = std::thread([this] { loaderLoop(); });
        jobs_.push_back({path, full});
    }
    cv_.notify_one();
}

void TextureCache::completeLoad(const std::string& path, bool ok, Image& img, const std::string& err) {
    --inFlight_;
    Texture2D* t = finishLoad(path, ok, img, err);
    auto ws = std::move(waiting_[path]);
    waiting_.erase(path);
    for (auto& w : ws)
        if (w) w(t);
}

void TextureCache::drainCompletions() {
    std::vector<Decoded> decoded;
    {
        std::unique_lock<std::mutex> lock(mutex_);
        if (deterministic_) idleCv_.wait(lock, [this] { return jobs_.empty() && !decoding_; });
        decoded.swap(decoded_);
    }
    // Swapped out first: what a callback requests waits for the next drain.
    std::vector<std::function<void()>> ready;
    ready.swap(ready_);
    for (auto& fn : ready) fn();
    for (auto& d : decoded) completeLoad(d.path, d.ok, d.image, d.error);
}

size_t TextureCache::pendingLoads() const { return inFlight_; }

void TextureCache::loaderLoop() {
    for (;;) {
        Job job;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            cv_.wait(lock, [this] { return quit_ || !jobs_.empty(); });
            if (quit_) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
            decoding_ = true;
        }
        Decoded d;
        d.path = std::move(job.path);
        d.ok = readPicture(*this, job.full, d.image, d.error);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            decoded_.push_back(std::move(d));
            decoding_ = false;
        }
        idleCv_.notify_all();
    }
}

Texture2D* TextureCache::getTextureForKey(const std::string& name) const {
    // Keyed by the name the picture is known by: two names of one page share one texture.
    const std::string path = FileUtils::getInstance()->resolveFilename(name);
    auto it = textures_.find(path);
    return it == textures_.end() ? nullptr : it->second;
}

void TextureCache::addTexture(const std::string& name, Texture2D* tex) {
    const std::string key = FileUtils::getInstance()->resolveFilename(name);
    if (!tex) return;
    tex->retain();
    if (auto it = textures_.find(key); it != textures_.end()) it->second->release();
    textures_[key] = tex;
}

void TextureCache::removeTextureForKey(const std::string& name) {
    // Keyed by the name the picture is known by: two names of one page share one texture.
    const std::string path = FileUtils::getInstance()->resolveFilename(name);
    auto it = textures_.find(path);
    if (it == textures_.end()) return;
    it->second->release();
    textures_.erase(it);
}

void TextureCache::removeUnusedTextures() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second->getReferenceCount() == 1) {
            it->second->release();
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

void TextureCache::removeAllTextures() {
    for (auto& kv : textures_) kv.second->release();
    textures_.clear();
}

} // namespace eng
