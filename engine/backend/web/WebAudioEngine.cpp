/*
 * Forwards the engine's music and effect calls to the page's C-callable audio functions, resolving
 * each sound path to a full file path first. init() has to succeed before anything is loaded or
 * played; until then open_ is false and no call but the opening one reaches the page. Music is one
 * track, described by two flags and a volume kept here, while effects are known only by the
 * numbers playEffect hands out.
 */
#include "WebAudioEngine.h"

#include "engine/FileUtils.h"
#include "engine/Log.h"

#include <algorithm>

extern "C" {
int skarnwell_audio_open(void);
void skarnwell_audio_close(void);
void skarnwell_audio_load(const char* file);
void skarnwell_audio_music_play(const char* file, int loop, float volume);
void skarnwell_audio_music_stop(void);
void skarnwell_audio_music_pause(int paused);
void skarnwell_audio_music_volume(float volume);
void skarnwell_audio_effect_play(unsigned id, const char* file, int loop, float pitch, float pan, float gain);
void skarnwell_audio_effect_stop(unsigned id);
void skarnwell_audio_effects_stop(void);
void skarnwell_audio_effects_pause(int paused);
}

namespace eng {

bool WebAudioEngine::init() {
    open_ = skarnwell_audio_open() != 0;
    if (!open_) logWarn("no audio at all: the browser has no Web Audio");
    return open_;
}

WebAudioEngine::~WebAudioEngine() {
    if (open_) skarnwell_audio_close();
}

std::string WebAudioEngine::fileOf(const std::string& path) const {
    std::string full = FileUtils::getInstance()->fullPathForFilename(path);
    if (full.empty()) logOnce("missing:" + path, "missing or unreadable sound: " + path);
    return full;
}

void WebAudioEngine::preloadBackgroundMusic(const std::string& path) { preloadEffect(path); }

void WebAudioEngine::playBackgroundMusic(const std::string& path, bool loop) {
    if (!open_) return;
    const std::string file = fileOf(path);
    if (file.empty()) return;
    // Set only once the file is found, so a missing track leaves the previous music and its flags
    // as they were.
    musicPlaying_ = true;
    musicPaused_ = false;
    skarnwell_audio_music_play(file.c_str(), loop ? 1 : 0, musicVolume_);
}

void WebAudioEngine::stopBackgroundMusic() {
    musicPlaying_ = false;
    musicPaused_ = false;
    if (open_) skarnwell_audio_music_stop();
}

void WebAudioEngine::pauseBackgroundMusic() {
    // With no music started the paused flag stays false, so a later resume does nothing either.
    if (!musicPlaying_) return;
    musicPaused_ = true;
    if (open_) skarnwell_audio_music_pause(1);
}

void WebAudioEngine::resumeBackgroundMusic() {
    if (!musicPaused_) return;
    musicPaused_ = false;
    if (open_) skarnwell_audio_music_pause(0);
}

void WebAudioEngine::setBackgroundMusicVolume(float v) {
    // Kept even while closed, since playBackgroundMusic passes it along with the next track; 1.5
    // is stored as 1.0.
    musicVolume_ = std::clamp(v, 0.0f, 1.0f);
    if (open_) skarnwell_audio_music_volume(musicVolume_);
}

void WebAudioEngine::preloadEffect(const std::string& path) {
    if (!open_) return;
    const std::string file = fileOf(path);
    if (!file.empty()) skarnwell_audio_load(file.c_str());
}

unsigned WebAudioEngine::playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) {
    if (!open_) return 0;
    const std::string file = fileOf(path);
    if (file.empty()) return 0;
    // Incremented before use, so the first effect gets 1 and 0 can mean that nothing was started,
    // which stopEffect ignores.
    const unsigned id = ++nextId_;
    // A zero or negative pitch plays at 1.0, while pan and gain are clamped: pan -3 becomes -1,
    // gain 2 becomes 1.
    skarnwell_audio_effect_play(id, file.c_str(), loop ? 1 : 0, pitch > 0 ? pitch : 1.0f, std::clamp(pan, -1.0f, 1.0f),
                                std::clamp(gain, 0.0f, 1.0f));
    return id;
}

void WebAudioEngine::stopEffect(unsigned id) {
    if (open_ && id) skarnwell_audio_effect_stop(id);
}
void WebAudioEngine::stopAllEffects() {
    if (open_) skarnwell_audio_effects_stop();
}
void WebAudioEngine::pauseAllEffects() {
    if (open_) skarnwell_audio_effects_pause(1);
}
void WebAudioEngine::resumeAllEffects() {
    if (open_) skarnwell_audio_effects_pause(0);
}

} // namespace eng
