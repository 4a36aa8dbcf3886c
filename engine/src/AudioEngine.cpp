/*
 * Supplies the audio engine that callers get until another is installed. The built-in silent one
 * accepts each call and only records state. setInstance() swaps the shared pointer, and null
 * brings the silent engine back, so getInstance() does not return null. Engines passed in are not
 * deleted here.
 */
#include "engine/AudioEngine.h"

namespace eng {

namespace {
// Plays nothing and keeps just enough state to answer queries honestly.
class NullAudioEngine : public AudioEngine {
public:
    void preloadBackgroundMusic(const std::string&) override {}
    void playBackgroundMusic(const std::string&, bool) override { playing_ = true; }
    void stopBackgroundMusic() override { playing_ = false; }
    void pauseBackgroundMusic() override {}
    void resumeBackgroundMusic() override {}
    bool isBackgroundMusicPlaying() const override { return playing_; }
    void setBackgroundMusicVolume(float v) override { volume_ = v; }
    float getBackgroundMusicVolume() const override { return volume_; }
    void preloadEffect(const std::string&) override {}
    // Ids start at 1 and differ from call to call, as if a sound had started.
    unsigned playEffect(const std::string&, bool, float, float, float) override { return ++next_; }
    void stopEffect(unsigned) override {}
    void stopAllEffects() override {}
    void pauseAllEffects() override {}
    void resumeAllEffects() override {}

private:
    bool playing_ = false;
    float volume_ = 1.0f;
    unsigned next_ = 0;
};

NullAudioEngine g_null;
AudioEngine* g_engine = &g_null;
} // namespace

AudioEngine* AudioEngine::getInstance() { return g_engine; }
void AudioEngine::setInstance(AudioEngine* e) { g_engine = e ? e : &g_null; }

} // namespace eng
