#pragma once
// The menu scene on the null device with the real assets (pictures decoded, so sizes and
// frames are the shipped ones), a fresh profile in a temporary folder, and a finger: touches
// go through the engine's dispatcher exactly as the platform delivers them.
#include "../battle/FlowFixture.h"

#include "app/ChooseLevelScene.h"
#include "common/Notifications.h"
#include "engine/NotificationCenter.h"
#include "engine/Event.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/ui/PageView.h"
#include "ui/ChooseLevelLayer.h"
#include "ui/ChooseLevelMenuLayer.h"
#include "ui/PrepareLayer.h"
#include "SdlPlatform.h"

#include <algorithm>

class MapSceneTest : public FlowTest {
protected:
    void SetUp() override {
        FlowTest::SetUp();
        eng::setLogSink([this](eng::LogLevel level, const std::string& l) {
            logLines.push_back(l);
            if (level >= eng::LogLevel::Warn) warnings.push_back(l);
        });
        eng::TextureCache::getInstance()->setImageDecoder(eng::decodeImageSdl);
        GameSkeletonCache::getInstance()->initUISpine();
        GameSkeletonCache::getInstance()->initGuideSkeletonData();
        user = UserDataManager::getInstance();
    }

    template <class T> static T* find(eng::Node* parent) {
        if (!parent) return nullptr;
        for (eng::Node* c : parent->getChildren())
            if (auto* t = dynamic_cast<T*>(c)) return t;
        return nullptr;
    }
    /// Replaces the running scene with a new menu scene and steps until its map is built.
    ChooseLevelScene* openMenu() {
        menu = ChooseLevelScene::create();
        director()->replaceScene(menu);
        for (int i = 0; i < 300 && !find<ChooseLevelLayer>(menu); ++i) director()->step(1);
        map = find<ChooseLevelLayer>(menu);
        frame = find<ChooseLevelMenuLayer>(menu);
        return menu;
    }

    eng::EventDispatcher* touches() { return director()->getEventDispatcher(); }
    /// A finger down at `from`, moved to `to` in `steps` even moves, one frame apart, lifted.
    void swipe(eng::Vec2 from, eng::Vec2 to, int steps = 6) {
        touches()->dispatchTouchBegan(1, from);
        director()->step(1);
        for (int i = 1; i <= steps; ++i) {
            touches()->dispatchTouchMoved(1, from + (to - from) * (float(i) / float(steps)));
            director()->step(1);
        }
        touches()->dispatchTouchEnded(1, to);
        director()->step(1);
    }
    void tap(eng::Vec2 p) {
        touches()->dispatchTouchBegan(1, p);
        director()->step(1);
        touches()->dispatchTouchEnded(1, p);
        director()->step(1);
    }
    /// Where a node's centre is on the screen.
    static eng::Vec2 onScreen(eng::Node* n) {
        return n->getParent()->convertToWorldSpace(n->getPosition());
    }
    static bool shows(eng::Node* node, const std::string& frameName) {
        auto* s = dynamic_cast<eng::Sprite*>(node);
        return s && s->getSpriteFrame() == eng::SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName);
    }
    size_t played(const std::string& effect) const { return audio.count("playEffect " + effect); }
    PrepareLayer* prepareScreen() const {
        const auto& stack = menu->getLayerStack();
        return stack.empty() ? nullptr : dynamic_cast<PrepareLayer*>(stack.back());
    }
    /// Whether a level was chosen since `before` sounds: the choice sound played and the prepare
    /// screen is up (it is closed again, so the next choice starts from the map).
    bool chosen(size_t before) {
        const bool up = prepareScreen() != nullptr;
        if (up) eng::NotificationCenter::getInstance()->postNotification(note::clickBackBtn);
        return played("sound/choose_lv.mp3") > before && up;
    }

    std::string warningReport() const {
        std::string s;
        for (const auto& w : warnings) s += w + "\n";
        return s;
    }

    std::vector<std::string> warnings;
    UserDataManager* user = nullptr;
    ChooseLevelScene* menu = nullptr;
    ChooseLevelLayer* map = nullptr;
    ChooseLevelMenuLayer* frame = nullptr;
};
