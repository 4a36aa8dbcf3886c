#pragma once
// The endless road under the battle: three copies of the chapter's road picture scrolled
// down at the road speed and wrapped around. Once the battle has started it also counts the
// distance driven, which drives the level script.
#include "engine/Scene.h"

#include <array>
#include <string>

namespace eng { class Sprite; }

class GameBgLayer : public eng::Layer {
public:
    static constexpr float kTileHeight = 1280.f;

    static GameBgLayer* create() { return eng::createWithInit<GameBgLayer>(); }
    bool init() override;
    ~GameBgLayer() override;
    void registerNotification();
    void stopGame(eng::Ref* sender = nullptr);
    void startGame(eng::Ref* sender = nullptr);
    bool isRunningRoad() const { return m_running; }
    /// Tile indexes from the lowest tile to the highest.
    std::array<int, 3> getBgDeepIndex() const;
    void update(float dt) override;

    eng::Sprite* getTile(int i) const { return m_tiles[size_t(i)]; }
    /// "bg/bg_%d.jpg" for the chapter of `level` (level 0 shows chapter 2).
    static std::string getBgFileName(int level);
    /// A frame's step in whole points (truncated), saturated to the int range; 0 for NaN.
    static int wholePoints(float step);
    /// `distance` + `step`, saturated to the int range.
    static int addDistance(int distance, int step);

private:
    std::array<eng::Sprite*, 3> m_tiles{};
    bool m_running = false;
};
