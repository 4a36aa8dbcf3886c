#pragma once
// A menu bench: the flow bench's save folder and listening audio engine, a running scene with
// the menu's layer stack and atlases, and touches that land where a finger would press.
#include "../battle/FlowFixture.h"
#include "../hostiles/HostilesFixture.h" // decodePngSizeOnly

#include "app/ChooseLevelScene.h"
#include "app/LayerStackScene.h"
#include "common/GameSound.h"
#include "engine/Event.h"
#include "engine/NotificationCenter.h"

class MenuStackScene : public LayerStackScene {
public:
    static MenuStackScene* create() { return eng::createWithInit<MenuStackScene>(); }
    bool init() override {
        if (!LayerStackScene::init()) return false;
        registerNotification();
        return true;
    }
    void loadingOver(eng::Ref*) override {}
};

class MenuTest : public FlowTest {
protected:
    void SetUp() override {
        FlowTest::SetUp();
        // Real picture sizes, so buttons are as large as a finger sees them.
        eng::TextureCache::getInstance()->setImageDecoder(decodePngSizeOnly);
        ChooseLevelScene::addRes();
        menu = MenuStackScene::create();
        director()->replaceScene(menu);
        director()->step(1);
        user = UserDataManager::getInstance();
        // The sound service copies the switches once per process; every test starts with both on.
        user->setMusicOn(true);
        user->setEffectOn(true);
        GameSound::getInstance()->setMusicIsOpen(true);
        GameSound::getInstance()->setEffectIsOpen(true);
        audio.calls.clear();
    }
    void TearDown() override {
        ChooseLevelScene::removeRes();
        FlowTest::TearDown();
    }

    /// The centre of `n` on screen, in design points.
    static eng::Vec2 centreOf(const eng::Node* n) {
        const eng::Size s = n->getContentSize();
        return n->convertToWorldSpace(eng::Vec2(s.width / 2, s.height / 2));
    }
    void press(eng::Vec2 p) { director()->getEventDispatcher()->dispatchTouchBegan(1, p); }
    void lift(eng::Vec2 p) { director()->getEventDispatcher()->dispatchTouchEnded(1, p); }
    /// A finger down and up on the point, then one frame.
    void tap(eng::Vec2 p) {
        press(p);
        lift(p);
        director()->step(1);
    }
    void tap(const eng::Node* n) {
        ASSERT_NE(n, nullptr);
        tap(centreOf(n));
    }
    void post(const char* name, eng::Ref* obj = nullptr) { eng::NotificationCenter::getInstance()->postNotification(name, obj); }
    void setDiamonds(int n) { user->addDiamond(n - user->getDiamond()); }
    void setMoney(int n) { user->addMoney(n - user->getMoney()); }
    /// Counts posts of `name` from now on.
    int* listen(const char* name) {
        counters.push_back(std::make_unique<int>(0));
        int* c = counters.back().get();
        eng::NotificationCenter::getInstance()->addObserver(c, [c](eng::Ref*) { ++*c; }, name);
        return c;
    }
    /// The profile as the next start of the game would read it.
    UserDataManager* fromDisk() {
        user->reload();
        return user;
    }

    MenuStackScene* menu = nullptr;
    UserDataManager* user = nullptr;
    std::vector<std::unique_ptr<int>> counters;
};
