#pragma once
// The one way the game plays music and effects; it honours the player's two switches so
// that callers never check them.
#include <string>

class GameSound {
public:
    static GameSound* getInstance();
    /// Copies the profile's switches and sets the music volume to 0.5.
    bool init();

    void playMusic(const std::string& path, bool loop);
    void playEffect(const std::string& path, bool loop = false);
    void pauseMusic();
    void resumeMusic();
    void stopPlayMusic();
    void startPlayMusic();
    void stopAllEffect();
    void setMusicIsOpen(bool on) { musicOn_ = on; }
    void setEffectIsOpen(bool on) { effectOn_ = on; }
    bool isMusicOpen() const { return musicOn_; }
    bool isEffectOpen() const { return effectOn_; }
    void setBackMusicVolume(float v);
    float getBackMusicVolume() const;
    /// The looping shoot effect while the finger is down.
    void playRoleShootEffect();
    void stopRoleShootEffect();

private:
    bool musicOn_ = false;
    bool effectOn_ = false;
    unsigned shootEffectId_ = 0;
};
