/*
 * Stands in for the audio engine and plays nothing: calls are written to a list as short strings
 * in the order they arrive, and tests compare or count them. Of the overrides, just play and stop
 * change the music flag, so paused music still counts as playing. Pausing or resuming all effects
 * leaves no entry.
 */
#pragma once
// An audio engine that records every call, so tests can check what the game asked for.
#include "engine/AudioEngine.h"

#include <string>
#include <vector>

class RecordingAudio : public eng::AudioEngine {
public:
    std::vector<std::string> calls;
    void preloadBackgroundMusic(const std::string& p) override { calls.push_back("preloadMusic " + p); }
    void playBackgroundMusic(const std::string& p, bool loop) override {
        calls.push_back("playMusic " + p + (loop ? " loop" : ""));
        playing = true;
    }
    void stopBackgroundMusic() override { calls.push_back("stopMusic"); playing = false; }
    void pauseBackgroundMusic() override { calls.push_back("pauseMusic"); }
    void resumeBackgroundMusic() override { calls.push_back("resumeMusic"); }
    bool isBackgroundMusicPlaying() const override { return playing; }
    // The entry leaves the value out; it is kept in volume.
    void setBackgroundMusicVolume(float v) override { volume = v; calls.push_back("volume"); }
    float getBackgroundMusicVolume() const override { return volume; }
    void preloadEffect(const std::string& p) override { calls.push_back("preloadEffect " + p); }
    unsigned playEffect(const std::string& p, bool loop, float, float, float) override {
        calls.push_back("playEffect " + p + (loop ? " loop" : ""));
        // Ids start at 1, and lastId stays equal to the newest one.
        return ++lastId;
    }
    void stopEffect(unsigned id) override { calls.push_back("stopEffect " + std::to_string(id)); }
    void stopAllEffects() override { calls.push_back("stopAllEffects"); }
    void pauseAllEffects() override {}
    void resumeAllEffects() override {}
    size_t count(const std::string& prefix) const {
        size_t n = 0;
        // Matches at the start of the entry only, and the bool adds 0 or 1; "playEffect a" would
        // also count "playEffect ab".
        for (auto& c : calls) n += c.rfind(prefix, 0) == 0;
        return n;
    }
    bool playing = false;
    float volume = 1;
    unsigned lastId = 0;
};
