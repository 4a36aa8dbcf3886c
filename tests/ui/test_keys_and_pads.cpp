// The game played with the keyboard and a game pad, through the platform's own event path:
// SDL events are queued as the keyboard and a (virtual) pad would queue them, the platform
// turns them into controls, and the controls into the touches a finger would give. From the
// title to the map, a level, the prepare screen and a battle steered with the held finger;
// a pad plugged in mid-game opens and closes a menu screen and drives the battle.
#include "MapFixture.h"

#include "app/HomeScene.h"
#include "app/LayerStackScene.h"
#include "engine/InputMapper.h"
#include "engine/ui/Button.h"
#include "engine/ui/FocusNavigator.h"
#include "player/RoleCar.h"
#include "ui/GuideLayer.h"
#include "ui/SettingLayer.h"

#include <SDL.h>

#include <memory>

using namespace eng;

namespace {

class KeysAndPads : public MapSceneTest {
protected:
    void SetUp() override {
        MapSceneTest::SetUp();
        PlatformConfig cfg;
        cfg.headless = true;
        cfg.nullDevice = true;
        cfg.gamepads = true;
        platform = std::make_unique<SdlPlatform>();
        platform->init(cfg, {});
        // The platform brings a device of its own; the bench keeps drawing on the fixture's.
        setCurrentDevice(&device);
        input = std::make_unique<InputMapper>();
        platform->setInputMapper(input.get());
    }
    void TearDown() override {
        if (pad) SDL_JoystickClose(pad);
        if (padIndex >= 0) SDL_JoystickDetachVirtual(padIndex);
        input.reset();
        MapSceneTest::TearDown();
        platform.reset();
    }

    /// One step of the program's loop: the queued events, the controls' step, the game's.
    void tick(int n = 1) {
        for (int i = 0; i < n; ++i) {
            platform->pollInput();
            input->update();
            director()->step(1);
        }
    }
    template <class Pred> bool frameUntil(Pred pred, int frames) {
        for (int i = 0; i < frames; ++i) {
            if (pred()) return true;
            tick();
        }
        return pred();
    }
    void key(SDL_Keycode k, bool down, Uint16 mod = KMOD_NONE) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = k;
        e.key.keysym.mod = mod;
        SDL_PushEvent(&e);
    }
    void tapKey(SDL_Keycode k, Uint16 mod = KMOD_NONE) {
        key(k, true, mod);
        tick();
        key(k, false, mod);
        tick();
    }
    Node* focused() const {
        const auto t = input->focus().target();
        return t ? t->node : nullptr;
    }
    /// Steps focus with `next` until it stands on `target`; whether it got there.
    template <class Next> bool focusOn(const Node* target, Next next) {
        for (int i = 0; i < 40; ++i) {
            if (input->focus().isShown() && focused() == target) return true;
            next();
        }
        return focused() == target;
    }
    template <class T> T* top() {
        auto* s = dynamic_cast<LayerStackScene*>(director()->getRunningScene());
        if (!s || s->getLayerStack().empty()) return nullptr;
        return dynamic_cast<T*>(s->getLayerStack().back());
    }
    /// Plugs in a virtual pad as a player would a real one.
    void plugInPad() {
        padIndex = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                             SDL_CONTROLLER_BUTTON_MAX, 0);
        ASSERT_GE(padIndex, 0) << SDL_GetError();
        pad = SDL_JoystickOpen(padIndex);
        ASSERT_NE(pad, nullptr) << SDL_GetError();
        tick();
    }
    void padButton(SDL_GameControllerButton b, bool down) {
        SDL_JoystickSetVirtualButton(pad, b, down ? SDL_PRESSED : SDL_RELEASED);
        tick();
    }
    void padTap(SDL_GameControllerButton b) {
        padButton(b, true);
        padButton(b, false);
    }
    void padStickX(float x) {
        SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, Sint16(x * 32767));
        tick();
    }
    /// The running battle, once built.
    FightLayer* battle() {
        if (!frameUntil([] { return FightLayer::hasInstance() && FightLayer::getInstance()->isRunning(); }, 400))
            return nullptr;
        tick(30);
        return FightLayer::getInstance();
    }

    std::unique_ptr<SdlPlatform> platform;
    std::unique_ptr<InputMapper> input;
    SDL_Joystick* pad = nullptr;
    int padIndex = -1;
};

} // namespace

TEST_F(KeysAndPads, TheKeyboardPlaysFromTheTitleIntoABattleSteeredByTheHeldFinger) {
    passTutorial();
    HomeScene* home = HomeScene::create();
    director()->replaceScene(home);
    ASSERT_TRUE(frameUntil([&] { return find<HomeLayer>(home) != nullptr; }, 200));
    // The title's one button: Enter presses it at once.
    tapKey(SDLK_RETURN);
    ASSERT_TRUE(frameUntil([&] { return (menu = dynamic_cast<ChooseLevelScene*>(director()->getRunningScene())); }, 10));
    ASSERT_TRUE(frameUntil([&] { return (map = find<ChooseLevelLayer>(menu)) != nullptr; }, 300));
    tick();

    // Tab walks the map's buttons to the current level; Enter opens its prepare screen.
    Node* level = map->getLevelNode(2);
    ASSERT_TRUE(focusOn(level, [&] { tapKey(SDLK_TAB); })) << "the current level takes focus";
    // Shift+Tab goes back a step and the arrow keys come back to it.
    tapKey(SDLK_TAB, KMOD_LSHIFT);
    EXPECT_NE(focused(), level);
    tapKey(SDLK_TAB);
    EXPECT_EQ(focused(), level);
    tapKey(SDLK_RETURN);
    PrepareLayer* prepare = nullptr;
    ASSERT_TRUE(frameUntil([&] { return (prepare = top<PrepareLayer>()) != nullptr; }, 10)) << "Enter chose level 2";
    ASSERT_TRUE(frameUntil([&] { return prepare->isPageSettled(); }, 120));
    EXPECT_NE(focused(), level) << "the prepare screen's buttons are the topmost now";
    // Escape closes the prepare screen as the back key does; the focus goes back to the map.
    tapKey(SDLK_ESCAPE);
    EXPECT_EQ(top<PrepareLayer>(), nullptr);
    tapKey(SDLK_RETURN);
    ASSERT_TRUE(frameUntil([&] { return (prepare = top<PrepareLayer>()) != nullptr; }, 10)) << "focus stayed on level 2";
    ASSERT_TRUE(frameUntil([&] { return prepare->isPageSettled(); }, 120));
    ASSERT_TRUE(focusOn(prepare->getPlayButton(), [&] { tapKey(SDLK_TAB); }));
    tapKey(SDLK_KP_ENTER);

    FightLayer* fight = battle();
    ASSERT_NE(fight, nullptr) << "play started the battle";
    EXPECT_EQ(g_GameInfo.curLevel, 2);
    // Space is the finger: held, the battle runs at full speed and the guns fire.
    key(SDLK_SPACE, true);
    tick();
    EXPECT_TRUE(fight->isTouchHeld());
    EXPECT_FLOAT_EQ(director()->getTimeScale(), FightLayer::kRunTimeScale);
    // D (or the right arrow) slides the held finger: the car follows, scaled by the setting.
    const float x0 = fight->getRole()->getPositionX();
    key(SDLK_d, true);
    tick(5);
    key(SDLK_d, false);
    tick();
    const float slid = fight->getRole()->getPositionX() - x0;
    EXPECT_NEAR(slid, 5 * InputMapper::kSteerSpeed * user->getMoveRatio(), 0.01f);
    user->setMoveRatio(1.1f);
    const float x1 = fight->getRole()->getPositionX();
    key(SDLK_LEFT, true);
    tick(5);
    key(SDLK_LEFT, false);
    tick();
    EXPECT_NEAR(fight->getRole()->getPositionX() - x1, -5 * InputMapper::kSteerSpeed * 1.1f, 0.01f)
        << "the sensitivity setting scales the slide";
    // Let go: time nearly stops, as when a finger is lifted.
    key(SDLK_SPACE, false);
    tick();
    EXPECT_FALSE(fight->isTouchHeld());
    EXPECT_FLOAT_EQ(director()->getTimeScale(), FightLayer::kLiftedTimeScale);
}

TEST_F(KeysAndPads, APadPluggedInMidGameWorksTheMenusAndTheBattle) {
    passTutorial();
    openMenu();
    ASSERT_NE(map, nullptr);
    tick();
    EXPECT_EQ(platform->gamepadCount(), 0);
    plugInPad();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(platform->gamepadCount(), 1) << "opened as it was plugged in";

    // The shoulder buttons step through the buttons, A presses, B is back.
    ui::Button* settings = frame->getButton(ChooseLevelMenuLayer::kSettingBtn);
    ASSERT_NE(settings, nullptr);
    ASSERT_TRUE(focusOn(settings, [&] { padTap(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER); }));
    padTap(SDL_CONTROLLER_BUTTON_A);
    tick(5);
    ASSERT_NE(top<SettingLayer>(), nullptr) << "A opened the settings";
    padTap(SDL_CONTROLLER_BUTTON_B);
    EXPECT_EQ(top<SettingLayer>(), nullptr) << "B closed them";

    // The d-pad walks to level 2 and A opens it; then to play.
    Node* level = map->getLevelNode(2);
    ASSERT_TRUE(focusOn(level, [&] { padTap(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER); }));
    padTap(SDL_CONTROLLER_BUTTON_A);
    PrepareLayer* prepare = nullptr;
    ASSERT_TRUE(frameUntil([&] { return (prepare = top<PrepareLayer>()) != nullptr; }, 10));
    ASSERT_TRUE(frameUntil([&] { return prepare->isPageSettled(); }, 120));
    ASSERT_TRUE(focusOn(prepare->getPlayButton(), [&] { padTap(SDL_CONTROLLER_BUTTON_LEFTSHOULDER); }));
    padTap(SDL_CONTROLLER_BUTTON_A);
    FightLayer* fight = battle();
    ASSERT_NE(fight, nullptr);

    // In the battle A is the finger and the stick steers it.
    padButton(SDL_CONTROLLER_BUTTON_A, true);
    EXPECT_TRUE(fight->isTouchHeld());
    const float x0 = fight->getRole()->getPositionX();
    padStickX(-1.0f);
    tick(4);
    padStickX(0.0f);
    EXPECT_LT(fight->getRole()->getPositionX(), x0 - 3 * InputMapper::kSteerSpeed);
    // Pulled out while held: the finger is lifted with it.
    SDL_JoystickClose(pad);
    pad = nullptr;
    SDL_JoystickDetachVirtual(padIndex);
    padIndex = -1;
    tick();
    EXPECT_EQ(platform->gamepadCount(), 0);
    EXPECT_FALSE(fight->isTouchHeld());
}

TEST_F(KeysAndPads, TheKeyboardGoesThroughTheMapTutorialsSpotlight) {
    HomeScene::preloadShared(); // the tutorial's characters
    user->setCompleteLevel(1);
    user->setLevelRating(1, 3);
    user->saveUserData();
    openMenu();
    GuideLayer* guide = find<GuideLayer>(menu);
    ASSERT_NE(guide, nullptr) << "a player who won level 1 meets the map tutorial";
    ASSERT_TRUE(frameUntil([&] { return guide->isReady(); }, 600));
    EXPECT_TRUE(input->focus().candidates().empty()) << "the dimming takes every touch; nothing under it takes focus";
    // While the character speaks Enter is a touch anywhere; then the spotlight's hole is the one button.
    tapKey(SDLK_RETURN);
    EXPECT_EQ(guide->getLine(), 10);
    ASSERT_TRUE(frameUntil([&] { return !input->focus().candidates().empty(); }, 60));
    const auto hole = input->focus().target();
    ASSERT_TRUE(hole.has_value());
    EXPECT_EQ(hole->box, guide->getTouchRect());
    tapKey(SDLK_RETURN);
    EXPECT_EQ(find<GuideLayer>(menu), nullptr) << "the spotlight was pressed";
    EXPECT_NE(top<PrepareLayer>(), nullptr) << "level 2's prepare screen";
}
