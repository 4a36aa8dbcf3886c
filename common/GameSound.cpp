#include "common/GameSound.h"

#include "engine/AudioEngine.h"
#include "gamedata/UserDataManager.h"

using eng::AudioEngine;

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
    AudioEngine::getInstance()->setBackgroundMusicVolume(0.5f);
    return true;
}

void GameSound::playMusic(const std::string& path, bool loop) {
    if (musicOn_) AudioEngine::getInstance()->playBackgroundMusic(path, loop);
}

void GameSound::playEffect(const std::string& path, bool loop) {
    if (effectOn_) AudioEngine::getInstance()->playEffect(path, loop, 1.0f, 0.0f, 1.0f);
}

void GameSound::pauseMusic() { AudioEngine::getInstance()->pauseBackgroundMusic(); }
void GameSound::resumeMusic() { AudioEngine::getInstance()->resumeBackgroundMusic(); }
void GameSound::stopPlayMusic() { AudioEngine::getInstance()->stopBackgroundMusic(); }
void GameSound::startPlayMusic() { AudioEngine::getInstance()->resumeBackgroundMusic(); }
void GameSound::stopAllEffect() { AudioEngine::getInstance()->stopAllEffects(); }
void GameSound::setBackMusicVolume(float v) { AudioEngine::getInstance()->setBackgroundMusicVolume(v); }
float GameSound::getBackMusicVolume() const { return AudioEngine::getInstance()->getBackgroundMusicVolume(); }

void GameSound::playRoleShootEffect() {
    if (effectOn_)
        shootEffectId_ = AudioEngine::getInstance()->playEffect("sound/role_shoot.mp3", true, 1.0f, 0.0f, 1.0f);
}

void GameSound::stopRoleShootEffect() {
    if (effectOn_) AudioEngine::getInstance()->stopEffect(shootEffectId_);
}
