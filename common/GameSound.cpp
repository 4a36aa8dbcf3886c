/*
 * Sends music and effects to the AudioEngine after checking the player's switches and applying the
 * mix. Limited effects go through a small ring of voice ids kept for each path, while loops and
 * unlisted effects go straight to the engine. The music volume is the requested volume scaled by
 * the current duck, and changes to either pass through applyMusicVolume. A duck only fades if
 * updateDuck is called regularly.
 */
#include "common/GameSound.h"

#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "gamedata/UserDataManager.h"

#include <algorithm>

using eng::AudioEngine;

// The first call runs init, so the profile and the AudioEngine must be ready by then. Later
// changes to the switches arrive only through the setters.
GameSound* GameSound::getInstance() {
    static GameSound* inst = [] {
        auto* s = new GameSound();
        s->init();
        return s;
    }();
    return inst;
}

bool GameSound::init() {
    musicOn_ = UserDataManager::getInstance()->isMusicOn();
    effectOn_ = UserDataManager::getInstance()->isEffectOn();
    musicVolume_ = 0.5f;
    duckDepth_ = 0;
    applyMusicVolume();
    return true;
}

// The path must match a key exactly. Any other path gets gain 1 and zero voices, which playEffect
// treats as unlimited.
GameSound::Mix GameSound::mixOf(const std::string& path) {
    // Hits and pickups come in volleys and sit under the blasts; the blasts and the car's own
    // fate sit on top. Unlisted effects (menus, one-offs) play at the default.
    static const std::unordered_map<std::string, Mix> kMix = {
        {"sound/hit_armour.mp3", {0.45f, 2, true}}, {"sound/hit_car.mp3", {0.75f, 2, true}},
        {"sound/enemy_die.mp3", {0.7f, 3, true}},   {"sound/big_boom.mp3", {0.9f, 2, true}},
        {"sound/coin_tick.mp3", {0.5f, 3, true}},   {"sound/get_money.mp3", {0.55f, 3}},
        {"sound/boss_die.mp3", {1.0f, 1}},          {"sound/role_die.mp3", {1.0f, 1}},
        {"sound/revive.mp3", {0.9f, 1}},            {"sound/rocket.mp3", {0.6f, 2}},
        {"sound/missile_warning.mp3", {0.7f, 1}},   {"sound/laser.mp3", {0.6f, 2}},
        {"sound/get_diamond.mp3", {0.6f, 2}},       {"sound/get_item.mp3", {0.7f, 2}},
    };
    auto it = kMix.find(path);
    return it == kMix.end() ? Mix{} : it->second;
}

// With music off the request is dropped, not remembered, so switching it on later starts nothing
// by itself.
void GameSound::playMusic(const std::string& path, bool loop) {
    if (musicOn_) AudioEngine::getInstance()->playBackgroundMusic(path, loop);
}

void GameSound::playEffect(const std::string& path, bool loop) {
    if (!effectOn_) return;
    AudioEngine* audio = AudioEngine::getInstance();
    const Mix mix = mixOf(path);
    if (loop || mix.voices <= 0) {
        audio->playEffect(path, loop, 1.0f, 0.0f, mix.gain);
        return;
    }
    Voices& v = voices_[path];
    // With no director the value still differs from the initial lastFrame, so a first request is
    // not taken for a repeat.
    const uint64_t frame = eng::directorExists() ? eng::Director::getInstance()->getTotalFrames() : ~uint64_t(0) - 1;
    if (mix.oncePerFrame && frame == v.lastFrame) return;
    v.lastFrame = frame;
    // Keeps the slot index inside the fixed ids array whatever the table says.
    const int limit = std::clamp(mix.voices, 1, kMaxVoices);
    int sounding = 0;
    for (int i = 0; i < limit; ++i) sounding += v.ids[size_t(i)] && audio->isEffectPlaying(v.ids[size_t(i)]) ? 1 : 0;
    // The slot to fill is the oldest; when every slot still sounds, that oldest voice is cut.
    const size_t slot = size_t(v.next % limit);
    if (sounding >= limit) audio->stopEffect(v.ids[slot]);
    v.ids[slot] = audio->playEffect(path, false, 1.0f, 0.0f, mix.gain);
    v.next = (v.next + 1) % limit;
}

void GameSound::duckMusic(float depth, float hold, float release) {
    depth = std::clamp(depth, 0.0f, 1.0f);
    // A weaker request is ignored only if it is also no longer than the hold left; a shallower but
    // longer one extends the hold at the present depth.
    if (depth < duckDepth_ && hold <= duckHold_) return;
    duckDepth_ = duckStart_ = std::max(depth, duckDepth_);
    duckHold_ = std::max(hold, duckHold_);
    // The floor keeps updateDuck from dividing by zero.
    duckRelease_ = std::max(0.01f, release);
    applyMusicVolume();
}

void GameSound::updateDuck(float seconds) {
    if (duckDepth_ <= 0) return;
    if (duckHold_ > 0) {
        duckHold_ -= seconds;
        if (duckHold_ > 0) return;
        // Time left over after the hold goes into the release. With depth 0.5, hold 0.2 and
        // release 1, a step of 0.3 leaves 0.1 for the fade, so the depth becomes 0.45 and a volume
        // of 0.5 plays at 0.275.
        seconds = -duckHold_;
        duckHold_ = 0;
    }
    duckDepth_ = std::max(0.0f, duckDepth_ - duckStart_ * seconds / duckRelease_);
    applyMusicVolume();
}

void GameSound::endDuck() {
    if (duckDepth_ <= 0 && duckHold_ <= 0) return;
    duckDepth_ = duckHold_ = 0;
    applyMusicVolume();
}

void GameSound::applyMusicVolume() {
    AudioEngine::getInstance()->setBackgroundMusicVolume(musicVolume_ * (1.0f - duckDepth_));
}

void GameSound::pauseMusic() { AudioEngine::getInstance()->pauseBackgroundMusic(); }
void GameSound::resumeMusic() { AudioEngine::getInstance()->resumeBackgroundMusic(); }
void GameSound::stopPlayMusic() { AudioEngine::getInstance()->stopBackgroundMusic(); }
void GameSound::startPlayMusic() { AudioEngine::getInstance()->resumeBackgroundMusic(); }
void GameSound::stopAllEffect() { AudioEngine::getInstance()->stopAllEffects(); }
// A running duck stays in force: asking for 0.8 at depth 0.5 plays at 0.4, while
// getBackMusicVolume returns 0.8.
void GameSound::setBackMusicVolume(float v) {
    musicVolume_ = std::clamp(v, 0.0f, 1.0f);
    applyMusicVolume();
}
float GameSound::getBackMusicVolume() const { return musicVolume_; }

// Bypasses playEffect and its voice slots; the id is kept because a loop sounds until it is
// stopped by id.
void GameSound::playRoleShootEffect() {
    if (effectOn_)
        shootEffectId_ = AudioEngine::getInstance()->playEffect("sound/role_shoot.mp3", true, 1.0f, 0.0f, 0.6f);
}

void GameSound::stopRoleShootEffect() {
    if (effectOn_) AudioEngine::getInstance()->stopEffect(shootEffectId_);
}
