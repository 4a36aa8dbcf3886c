#pragma once
// The one way the game plays music and effects; it honours the player's two switches so
// that callers never check them. It also mixes: each effect has its own loudness and a limit
// of voices (a volley of hits sounds as a few, never as a clipping pile), an effect asked for
// twice in one frame sounds once, and big blasts duck the music for a moment.
#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>

class GameSound {
public:
    static GameSound* getInstance();
    /// Copies the profile's switches and sets the music volume to 0.5.
    bool init();

    void playMusic(const std::string& path, bool loop);
    /// Plays an effect at its mix (see mixOf). For the battle's mixed effects a new voice
    /// beyond the limit stops the oldest, and for hits and blasts a second request in the same
    /// frame is dropped (two copies started together only sound louder); loops and the menus'
    /// effects play as asked.
    void playEffect(const std::string& path, bool loop = false);
    /// How loud an effect plays (0..1) and how many of it may sound at once (0: no limit, the
    /// effects of menus, which come one tap at a time).
    struct Mix {
        float gain = 1.0f;
        int voices = 0;
        bool oncePerFrame = false;
    };
    static Mix mixOf(const std::string& path);
    /// Lowers the music by `depth` (0..1 of its volume) at once, holds it `hold` seconds and
    /// brings it back over `release` seconds; a deeper or longer duck wins over a running one.
    void duckMusic(float depth, float hold, float release);
    /// Advances a duck by `seconds` of real time (the battle calls it every frame).
    void updateDuck(float seconds);
    /// Ends a duck at once (the battle is over).
    void endDuck();
    bool isDucking() const { return duckDepth_ > 0; }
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
    static constexpr int kMaxVoices = 4;
    struct Voices {
        std::array<unsigned, kMaxVoices> ids{};
        int next = 0;
        uint64_t lastFrame = ~uint64_t(0);
    };
    void applyMusicVolume();

    bool musicOn_ = false;
    bool effectOn_ = false;
    unsigned shootEffectId_ = 0;
    std::unordered_map<std::string, Voices> voices_;
    float musicVolume_ = 0.5f;   ///< the volume asked for; a duck plays under it
    float duckDepth_ = 0;        ///< how far under it the music is now
    float duckHold_ = 0;
    float duckRelease_ = 0;
    float duckStart_ = 0;        ///< the depth the release started from
};
