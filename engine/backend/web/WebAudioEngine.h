#pragma once
// Music and effects through the page's Web Audio context; the browser decodes the MP3 files
// itself. Browsers keep a page silent until the player first touches it, so the context is
// resumed then (library_skarnwell.js); calls before that are kept in step, only unheard.
#include "engine/AudioEngine.h"

#include <set>
#include <string>

namespace eng {

class WebAudioEngine : public AudioEngine {
public:
    ~WebAudioEngine() override;
    /// False (with a log line) when the browser has no Web Audio.
    bool init();

    void preloadBackgroundMusic(const std::string& path) override;
    void playBackgroundMusic(const std::string& path, bool loop) override;
    void stopBackgroundMusic() override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    bool isBackgroundMusicPlaying() const override { return musicPlaying_ && !musicPaused_; }
    void setBackgroundMusicVolume(float v) override;
    float getBackgroundMusicVolume() const override { return musicVolume_; }
    void preloadEffect(const std::string& path) override;
    unsigned playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) override;
    void stopEffect(unsigned id) override;
    void stopAllEffects() override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;

private:
    /// The sound's file in the page's file system, or "" (logged once) when it is nowhere.
    std::string fileOf(const std::string& path) const;
    bool open_ = false;
    // What the game asked for, whether or not the browser lets it be heard yet.
    bool musicPlaying_ = false;
    bool musicPaused_ = false;
    float musicVolume_ = 1.0f;
    unsigned nextId_ = 0;
};

} // namespace eng
