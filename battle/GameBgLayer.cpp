#include "battle/GameBgLayer.h"

#include "common/GameInfo.h"
#include "common/Notifications.h"
#include "engine/NotificationCenter.h"
#include "engine/Sprite.h"

#include <algorithm>
#include <climits>
#include <utility>

using namespace eng;

std::string GameBgLayer::getBgFileName(int level) {
    const int chapter = level == 0 ? 2 : (level - 1) / 5 + 1;
    return "bg/bg_" + std::to_string(chapter) + ".jpg";
}

bool GameBgLayer::init() {
    if (!Layer::init()) return false;
    registerNotification();
    const std::string file = getBgFileName(g_GameInfo.curLevel);
    for (int i = 0; i < 3; ++i) {
        Sprite* tile = Sprite::create(file);
        if (!tile) tile = Sprite::create();
        tile->setAnchorPoint(Vec2(0.5f, 0));
        // The picture is stretched to the design height if the file is another size.
        if (tile->getContentSize().height > 0) tile->setScaleY(kTileHeight / tile->getContentSize().height);
        tile->setPosition(360, kTileHeight * float(i - 1));
        addChild(tile);
        m_tiles[size_t(i)] = tile;
    }
    startGame();
    return true;
}

GameBgLayer::~GameBgLayer() { NotificationCenter::getInstance()->removeAllObservers(this); }

void GameBgLayer::registerNotification() {
    NotificationCenter* nc = NotificationCenter::getInstance();
    nc->addObserver(this, [this](Ref* s) { stopGame(s); }, note::stopGame);
    nc->addObserver(this, [this](Ref* s) { startGame(s); }, note::startGame);
}

void GameBgLayer::stopGame(Ref*) {
    m_running = false;
    unscheduleUpdate();
}

void GameBgLayer::startGame(Ref*) {
    m_running = true;
    scheduleUpdate();
}

std::array<int, 3> GameBgLayer::getBgDeepIndex() const {
    // Whole points decide the order; with the tiles 1280 apart the lowest one is always below 0.
    // Three elements: an insertion sort, stable and without the temporary buffer of a library sort.
    std::array<int, 3> idx{0, 1, 2};
    auto y = [this](int i) { return int(m_tiles[size_t(i)]->getPositionY()); };
    for (size_t i = 1; i < 3; ++i)
        for (size_t j = i; j > 0 && y(idx[j]) < y(idx[j - 1]); --j) std::swap(idx[j], idx[j - 1]);
    return idx;
}

void GameBgLayer::update(float dt) {
    const std::array<int, 3> order = getBgDeepIndex();
    const float step = dt * g_GameInfo.moveSpeed;
    const float a = m_tiles[size_t(order[0])]->getPositionY() - step;
    m_tiles[size_t(order[0])]->setPositionY(a);
    m_tiles[size_t(order[1])]->setPositionY(a + kTileHeight);
    m_tiles[size_t(order[2])]->setPositionY(a + 2 * kTileHeight);
    if (a <= -1.5f * kTileHeight) m_tiles[size_t(order[0])]->setPositionY(a + 3 * kTileHeight);
    if (g_GameInfo.isStarted) {
        const int d = wholePoints(step);
        g_GameInfo.moveDis = addDistance(g_GameInfo.moveDis, d);
        g_GameInfo.totalMoveDis = addDistance(g_GameInfo.totalMoveDis, d);
    }
}

int GameBgLayer::wholePoints(float step) {
    // Truncated like a plain cast, without its undefined behaviour for a step beyond the int
    // range or not a number (a runaway road speed).
    if (!(step == step)) return 0;
    if (step >= 2147483647.f) return INT_MAX;
    if (step <= -2147483648.f) return INT_MIN;
    return static_cast<int>(step);
}

int GameBgLayer::addDistance(int distance, int step) {
    // Saturates: a distance that wrapped to a negative value would never reach the next row.
    return static_cast<int>(std::clamp<long long>(static_cast<long long>(distance) + step, INT_MIN, INT_MAX));
}
