#pragma once
// The audio device: one music channel plus fire-and-forget effects. Backends: SDL_mixer,
// and a null one that only records calls (tests).
#include <string>

namespace eng {

class AudioEngine {
public:
    static AudioEngine* getInstance();
    /// Installs the backend (the platform does this once); nullptr restores the null one.
    static void setInstance(AudioEngine* engine);
    virtual ~AudioEngine() = default;

    virtual void preloadBackgroundMusic(const std::string& path) = 0;
    virtual void playBackgroundMusic(const std::string& path, bool loop) = 0;
    virtual void stopBackgroundMusic() = 0;
    virtual void pauseBackgroundMusic() = 0;
    virtual void resumeBackgroundMusic() = 0;
    virtual bool isBackgroundMusicPlaying() const = 0;
    virtual void setBackgroundMusicVolume(float v) = 0;
    virtual float getBackgroundMusicVolume() const = 0;

    virtual void preloadEffect(const std::string& path) = 0;
    /// Returns an id for stopEffect (0 when nothing plays).
    virtual unsigned playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) = 0;
    virtual void stopEffect(unsigned id) = 0;
    /// Whether the effect of `id` is still sounding (false once it ended or was stopped, and
    /// on backends that cannot tell).
    virtual bool isEffectPlaying(unsigned id) const {
        (void)id;
        return false;
    }
    virtual void stopAllEffects() = 0;
    virtual void pauseAllEffects() = 0;
    virtual void resumeAllEffects() = 0;
};

} // namespace eng
