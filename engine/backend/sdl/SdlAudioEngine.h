#pragma once
// Music and effects through SDL_mixer. With no sound card, SDL's dummy driver keeps it
// working silently.
#include "engine/AudioEngine.h"

#include <map>
#include <string>

struct _Mix_Music;
struct Mix_Chunk;

namespace eng {

class SdlAudioEngine : public AudioEngine {
public:
    ~SdlAudioEngine() override;
    /// Opens the audio device; false (with a log line) when there is none.
    bool init();

    void preloadBackgroundMusic(const std::string& path) override;
    void playBackgroundMusic(const std::string& path, bool loop) override;
    void stopBackgroundMusic() override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    bool isBackgroundMusicPlaying() const override;
    void setBackgroundMusicVolume(float v) override;
    float getBackgroundMusicVolume() const override { return musicVolume_; }
    void preloadEffect(const std::string& path) override;
    unsigned playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) override;
    void stopEffect(unsigned id) override;
    bool isEffectPlaying(unsigned id) const override;
    void stopAllEffects() override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;

private:
    _Mix_Music* music(const std::string& path);
    Mix_Chunk* chunk(const std::string& path);
    std::map<std::string, _Mix_Music*> music_;
    std::map<std::string, Mix_Chunk*> chunks_;
    std::map<unsigned, int> channelOf_;
    unsigned nextId_ = 0;
    float musicVolume_ = 1.0f;
    bool open_ = false;
};

} // namespace eng
