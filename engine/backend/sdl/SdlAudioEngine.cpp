/*
 * Plays music and effects through SDL_mixer, loading a file on first use and keeping it until the
 * engine is destroyed. init() has to succeed first: it sets open_, and without that the playing
 * calls do nothing. Paths are turned into loaded sounds by music() and chunk(), which share one
 * caching scheme. Callers know a running effect by an id, which channelOf_ maps to a mixer
 * channel.
 */
#include "SdlAudioEngine.h"

#include "engine/FileUtils.h"
#include "engine/Log.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <cstdlib>
#include <filesystem>
#include <algorithm>
#include <iterator>

namespace eng {

// Undoes its own start of the audio subsystem when the mixer cannot open, so that a second call
// starts it anew and picks up a changed driver name.
static bool openDevice() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    return true;
}

bool SdlAudioEngine::init() {
    Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
    // No sound card: SDL's dummy driver keeps the game's audio calls real but silent.
    std::error_code ec;
    // A driver the user has set is left alone, and a PulseAudio server or a user session counts as
    // a possible device even without /dev/snd. The error code keeps exists() from throwing.
    bool noCard = !std::getenv("SDL_AUDIODRIVER") && !std::filesystem::exists("/dev/snd", ec) &&
                  !std::getenv("PULSE_SERVER") && !std::getenv("XDG_RUNTIME_DIR");
    if (noCard) setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (!openDevice()) {
        // Taken before the second try, which can overwrite the error text.
        std::string why = Mix_GetError();
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        if (!openDevice()) {
            logWarn("no audio at all: " + why);
            return false;
        }
        logInfo("no audio device (" + why + "): playing silently");
    }
    Mix_AllocateChannels(32);
    open_ = true;
    return true;
}

// Playback halts before the sounds are freed, and they are freed before the mixer closes. Null
// entries are files that failed to load.
SdlAudioEngine::~SdlAudioEngine() {
    if (!open_) return;
    Mix_HaltMusic();
    Mix_HaltChannel(-1);
    for (auto& kv : music_)
        if (kv.second) Mix_FreeMusic(kv.second);
    for (auto& kv : chunks_)
        if (kv.second) Mix_FreeChunk(kv.second);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

_Mix_Music* SdlAudioEngine::music(const std::string& path) {
    auto it = music_.find(path);
    if (it != music_.end()) return it->second;
    std::string full = FileUtils::getInstance()->fullPathForFilename(path);
    Mix_Music* m = full.empty() ? nullptr : Mix_LoadMUS(full.c_str());
    if (!m) logOnce("missing:" + path, "missing or unreadable music: " + path);
    // A failed load is stored as null too, so later calls neither go to the disk nor log again.
    music_[path] = m;
    return m;
}

Mix_Chunk* SdlAudioEngine::chunk(const std::string& path) {
    auto it = chunks_.find(path);
    if (it != chunks_.end()) return it->second;
    std::string full = FileUtils::getInstance()->fullPathForFilename(path);
    Mix_Chunk* c = full.empty() ? nullptr : Mix_LoadWAV(full.c_str());
    if (!c) logOnce("missing:" + path, "missing or unreadable sound: " + path);
    chunks_[path] = c;
    return c;
}

void SdlAudioEngine::preloadBackgroundMusic(const std::string& path) {
    if (open_) music(path);
}

void SdlAudioEngine::playBackgroundMusic(const std::string& path, bool loop) {
    if (!open_) return;
    if (Mix_Music* m = music(path)) {
        // SDL_mixer takes a number of plays for music, so 1 is once; for effects it takes extra
        // repeats, hence the 0 in playEffect().
        Mix_PlayMusic(m, loop ? -1 : 1);
        Mix_VolumeMusic(int(musicVolume_ * MIX_MAX_VOLUME));
    }
}

void SdlAudioEngine::stopBackgroundMusic() {
    if (open_) Mix_HaltMusic();
}
void SdlAudioEngine::pauseBackgroundMusic() {
    if (open_) Mix_PauseMusic();
}
void SdlAudioEngine::resumeBackgroundMusic() {
    if (open_) Mix_ResumeMusic();
}
// SDL_mixer still reports paused music as playing, so the pause is asked about separately.
bool SdlAudioEngine::isBackgroundMusicPlaying() const { return open_ && Mix_PlayingMusic() && !Mix_PausedMusic(); }

void SdlAudioEngine::setBackgroundMusicVolume(float v) {
    // Kept even without a device, so the getter returns what was set. A volume of 0.5 becomes 64
    // of the mixer's 128.
    musicVolume_ = std::clamp(v, 0.0f, 1.0f);
    if (open_) Mix_VolumeMusic(int(musicVolume_ * MIX_MAX_VOLUME));
}

void SdlAudioEngine::preloadEffect(const std::string& path) {
    if (open_) chunk(path);
}

unsigned SdlAudioEngine::playEffect(const std::string& path, bool loop, float /*pitch*/, float pan, float gain) {
    if (!open_) return 0;
    Mix_Chunk* c = chunk(path);
    if (!c) return 0;
    int ch = Mix_PlayChannel(-1, c, loop ? -1 : 0);
    if (ch < 0) return 0;
    Mix_Volume(ch, int(std::clamp(gain, 0.0f, 1.0f) * MIX_MAX_VOLUME));
    // Pan goes from -1 (left) to 1 (right) and turns down the far side alone: 0.5 gives left 127
    // and right 255, and 0 gives 255 on both.
    uint8_t left = uint8_t(255 * std::clamp(1.0f - pan, 0.0f, 1.0f)), right = uint8_t(255 * std::clamp(1.0f + pan, 0.0f, 1.0f));
    Mix_SetPanning(ch, left, right);
    // Ids start at 1, so a result of 0 can mean that nothing was started.
    unsigned id = ++nextId_;
    // A channel reused by a later effect must not be stopped through an old id.
    for (auto it = channelOf_.begin(); it != channelOf_.end();)
        it = it->second == ch ? channelOf_.erase(it) : std::next(it);
    channelOf_[id] = ch;
    return id;
}

void SdlAudioEngine::stopEffect(unsigned id) {
    auto it = channelOf_.find(id);
    if (it == channelOf_.end() || !open_) return;
    Mix_HaltChannel(it->second);
    channelOf_.erase(it);
}

bool SdlAudioEngine::isEffectPlaying(unsigned id) const {
    auto it = channelOf_.find(id);
    return open_ && it != channelOf_.end() && Mix_Playing(it->second) != 0;
}

void SdlAudioEngine::stopAllEffects() {
    if (open_) Mix_HaltChannel(-1);
    channelOf_.clear();
}
void SdlAudioEngine::pauseAllEffects() {
    if (open_) Mix_Pause(-1);
}
void SdlAudioEngine::resumeAllEffects() {
    if (open_) Mix_Resume(-1);
}

} // namespace eng
