// The settings pop-up: switches and sensitivity saved as they change, the sound service told,
// the marker on the chosen dot.
#include "MenuFixture.h"

#include "common/Notifications.h"
#include "engine/Sprite.h"
#include "engine/ui/Button.h"
#include "player/RoleCar.h"
#include "ui/SettingLayer.h"

#include <cstring>
#include <fstream>
#include <iterator>

using namespace eng;

namespace {

// Opens the settings pop-up through the menu's notifications and reads the raw save file, so a
// test can compare what the screen shows, what the profile object holds and what has reached the
// disk. The tests drive dots and knobs with simulated touches, then check the recorded audio calls
// and the bytes at fixed offsets. Most begin with open(), and profile values that the pop-up
// should show must be set before that call.
class SettingsTest : public MenuTest {
protected:
    SettingLayer* open() {
        SettingLayer* s = SettingLayer::create();
        post(note::popLayer, s);
        // One step lets the pop-up arrive before it is touched. Clearing the recorded calls
        // afterwards makes the counts in a test start from zero, without the sounds of opening.
        director()->step(1);
        audio.calls.clear();
        return s;
    }
    /// The save file's bytes as they are now (the profile object is not consulted).
    std::vector<uint8_t> saveFile() const {
        // A file that cannot be opened yields an empty vector, which the two readers below handle
        // through their size checks.
        std::ifstream f(UserDataManager::getSavePath(), std::ios::binary);
        return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
    }
    float ratioOnDisk() const {
        std::vector<uint8_t> b = saveFile();
        float r = 0;
        // The ratio is a four-byte float at bytes 408 to 411, hence the minimum size of 412. A
        // shorter file gives 0, which matches none of the ratios the dots stand for.
        if (b.size() >= 412) std::memcpy(&r, &b[408], 4);
        return r;
    }
    bool flagOnDisk(size_t off) const {
        // Any non-zero byte counts as set, and a file too short to hold the offset reads as false.
        std::vector<uint8_t> b = saveFile();
        return b.size() > off && b[off] != 0;
    }
    // The shake byte has the opposite sense to the other two: 1 means music or effects are on, but
    // shaking is off.
    static constexpr size_t kMusicByte = 12, kEffectByte = 13, kShakeOffByte = 14;
};

} // namespace

TEST_F(SettingsTest, MarkerShowsTheStoredSensitivityOnTheNearerSide) {
    struct Case {
        float ratio;
        int dot;
    };
    // The dots stand for 0.9, 1.0 and 1.1. Values halfway between two dots go outwards: 0.95 is
    // shown on dot 0 and 1.05 on dot 2, not on the middle one.
    for (Case c : {Case{0.9f, 0}, Case{0.95f, 0}, Case{1.0f, 1}, Case{1.05f, 2}, Case{1.1f, 2}}) {
        SCOPED_TRACE(c.ratio);
        user->setMoveRatio(c.ratio);
        SettingLayer* s = open();
        ASSERT_NE(s->getMarker(), nullptr);
        ASSERT_NE(s->getDot(c.dot), nullptr);
        EXPECT_EQ(s->getMarker()->getPosition(), s->getDot(c.dot)->getPosition());
        post(note::clickBackBtn);
    }
}

TEST_F(SettingsTest, EachDotIsOnDiskBeforeThePopUpCloses) {
    SettingLayer* s = open();
    struct Case {
        int dot;
        float ratio;
    };
    // The order matters: each dot differs from the ratio in force before it, so every press has a
    // change to hold back and every lift a change to save.
    for (Case c : {Case{2, 1.1f}, Case{0, 0.9f}, Case{1, 1.0f}}) {
        SCOPED_TRACE(c.dot);
        press(centreOf(s->getDot(c.dot)));
        EXPECT_EQ(audio.count("playEffect sound/click_btn_2.mp3"), 1u) << "on the press";
        // The expected value is the one left by the previous pass: 1.0 at the start, 1.1 after dot
        // 2, then 0.9 after dot 0. Reordering the cases means rewriting this expression.
        EXPECT_FLOAT_EQ(user->getMoveRatio(), c.dot == 2 ? 1.0f : c.dot == 0 ? 1.1f : 0.9f) << "nothing changes until the finger lifts";
        lift(centreOf(s->getDot(c.dot)));
        EXPECT_FLOAT_EQ(ratioOnDisk(), c.ratio);
        EXPECT_EQ(s->getMarker()->getPosition(), s->getDot(c.dot)->getPosition());
        EXPECT_NEAR(s->getDot(c.dot)->getScale(), 1.0f, 1e-6) << "dots do not animate";
        audio.calls.clear();
    }
    tap(s->getBackButton());
    EXPECT_TRUE(menu->getLayerStack().empty());
    EXPECT_FLOAT_EQ(fromDisk()->getMoveRatio(), 1.0f);
}

TEST_F(SettingsTest, EffectSwitchSavesTellsTheSoundServiceAndMovesItsKnob) {
    SettingLayer* s = open();
    ui::Button* knob = s->getSoundKnob();
    ASSERT_NE(knob, nullptr);
    EXPECT_EQ(knob->getPosition(), Vec2(470, 740));
    tap(knob);
    EXPECT_FALSE(flagOnDisk(kEffectByte));
    EXPECT_FALSE(GameSound::getInstance()->isEffectOpen());
    EXPECT_EQ(knob->getPosition(), Vec2(390, 740));
    EXPECT_EQ(knob->getNormalTextureName(), "setting_layer/knob_off.png");
    // With effects off, nothing plays, not even the switch's own click.
    audio.calls.clear();
    // The press and lift are split because the lift turns effects on again; the silence has to be
    // checked while they are still off.
    press(centreOf(knob));
    EXPECT_EQ(audio.count("playEffect"), 0u);
    lift(centreOf(knob));
    EXPECT_TRUE(flagOnDisk(kEffectByte));
    EXPECT_TRUE(GameSound::getInstance()->isEffectOpen());
    EXPECT_EQ(knob->getPosition(), Vec2(470, 740));
    EXPECT_TRUE(flagOnDisk(kMusicByte)) << "the other switch is left alone";
}

TEST_F(SettingsTest, MusicSwitchStopsAndRestartsTheMenuMusic) {
    SettingLayer* s = open();
    ui::Button* knob = s->getMusicKnob();
    ASSERT_NE(knob, nullptr);
    EXPECT_EQ(knob->getPosition(), Vec2(470, 634));
    tap(knob);
    EXPECT_EQ(audio.count("stopMusic"), 1u);
    EXPECT_FALSE(flagOnDisk(kMusicByte));
    EXPECT_FALSE(GameSound::getInstance()->isMusicOpen());
    EXPECT_EQ(knob->getPosition(), Vec2(390, 634));
    // The request is made directly on the sound service, showing that the switch blocks later
    // music too and does not merely stop the current tune.
    GameSound::getInstance()->playMusic("sound/bgm_boss.mp3", true);
    EXPECT_EQ(audio.count("playMusic"), 0u) << "switched off means silent";

    // Opened over a screen with other music, turning it on starts the menu tune at once.
    audio.calls.clear();
    tap(knob);
    EXPECT_EQ(audio.count("playMusic sound/bgm.mp3 loop"), 1u);
    EXPECT_TRUE(flagOnDisk(kMusicByte));
    EXPECT_TRUE(GameSound::getInstance()->isMusicOpen());
    EXPECT_EQ(knob->getPosition(), Vec2(470, 634));
}

TEST_F(SettingsTest, KnobsStartWhereTheProfileSays) {
    // The values are mixed so that a knob wired to the wrong setting, or one ignoring the profile,
    // would stand on the wrong side.
    user->setMusicOn(false);
    user->setEffectOn(true);
    user->setScreenShakeOn(false);
    SettingLayer* s = open();
    EXPECT_EQ(s->getMusicKnob()->getPosition(), Vec2(390, 634));
    EXPECT_EQ(s->getSoundKnob()->getPosition(), Vec2(470, 740));
    ASSERT_NE(s->getShakeKnob(), nullptr);
    EXPECT_EQ(s->getShakeKnob()->getPosition(), Vec2(390, 528));
}

TEST_F(SettingsTest, ShakeSwitchIsSavedInItsPaddingByteAndAnOldProfileShakes) {
    // A profile written before the switch existed has 0 in byte 14: the battle shakes.
    EXPECT_EQ(user->getRecord()[kShakeOffByte], 0);
    EXPECT_TRUE(user->isScreenShakeOn());
    SettingLayer* s = open();
    ui::Button* knob = s->getShakeKnob();
    ASSERT_NE(knob, nullptr);
    EXPECT_EQ(knob->getPosition(), Vec2(470, 528));
    tap(knob);
    EXPECT_TRUE(flagOnDisk(kShakeOffByte)) << "1 is still";
    EXPECT_FALSE(fromDisk()->isScreenShakeOn());
    EXPECT_EQ(knob->getPosition(), Vec2(390, 528));
    EXPECT_EQ(knob->getNormalTextureName(), "setting_layer/knob_off.png");
    tap(knob);
    EXPECT_FALSE(flagOnDisk(kShakeOffByte));
    EXPECT_EQ(knob->getPosition(), Vec2(470, 528));
    EXPECT_TRUE(flagOnDisk(kEffectByte) && flagOnDisk(kMusicByte)) << "the sound switches are left alone";
    // The switch reuses a byte inside the existing record, so the file must keep its length of 424
    // bytes.
    EXPECT_EQ(saveFile().size(), 424u);
}

TEST_F(SettingsTest, BackPressFeelAndClose) {
    SettingLayer* s = open();
    ui::Button* back = s->getBackButton();
    press(centreOf(back));
    EXPECT_EQ(audio.count("playEffect sound/click_btn_1.mp3"), 1u);
    // The button shrinks over several steps, so its scale is read after ten; the pop-up must still
    // be on the stack because only the lift closes it.
    director()->step(10);
    EXPECT_NEAR(back->getScale(), 0.9f, 1e-3);
    EXPECT_EQ(menu->getLayerStack().size(), 1u);
    lift(centreOf(back));
    EXPECT_TRUE(menu->getLayerStack().empty());
}

TEST_F(SettingsTest, DotsAndKnobsAreThumbSized) {
    SettingLayer* s = open();
    for (ui::Button* b : {s->getDot(0), s->getDot(1), s->getDot(2), s->getSoundKnob(), s->getMusicKnob()}) {
        ASSERT_NE(b, nullptr);
        EXPECT_GE(b->getContentSize().width, 88.0f) << b->getName();
        EXPECT_GE(b->getContentSize().height, 88.0f) << b->getName();
    }
    // A thumb landing beside the small dot still chooses it.
    tap(centreOf(s->getDot(0)) + Vec2(-30, 35));
    EXPECT_FLOAT_EQ(user->getMoveRatio(), 0.9f);
}

TEST_F(SettingsTest, TheCarSteersWithTheChosenSensitivity) {
    struct Case {
        int dot;
        float moved; ///< by a finger drag of 100 points to the right
    };
    // The car's travel is the finger's travel times the ratio: 100 points at 0.9 move it 90, and
    // at 1.1 they move it 110.
    for (Case c : {Case{0, 90}, Case{1, 100}, Case{2, 110}}) {
        SCOPED_TRACE(c.dot);
        SettingLayer* s = open();
        tap(s->getDot(c.dot));
        tap(s->getBackButton());
        FightLayer* battle = FightLayer::getInstance();
        menu->addChild(battle);
        const float x0 = battle->getRole()->getPositionX();
        director()->getEventDispatcher()->dispatchTouchBegan(2, Vec2(300, 300));
        director()->getEventDispatcher()->dispatchTouchMoved(2, Vec2(350, 300));
        // The drag comes in two moves of 50 points, so the steps must add up: at 0.9 they give 45
        // and 45.
        director()->getEventDispatcher()->dispatchTouchMoved(2, Vec2(400, 300));
        EXPECT_NEAR(battle->getRole()->getPositionX() - x0, c.moved, 1e-3);
        director()->getEventDispatcher()->dispatchTouchEnded(2, Vec2(400, 300));
        // The battle is a singleton, so it is destroyed in each pass and the next dot is tried on
        // a new one.
        FightLayer::destroyInstance();
    }
}

TEST_F(SettingsTest, SwitchesChosenHereHoldAtTheNextStart) {
    SettingLayer* s = open();
    tap(s->getSoundKnob());
    tap(s->getMusicKnob());
    tap(s->getBackButton());
    // The next start: the profile from disk, the sound service copying its switches.
    fromDisk();
    // Both switches are forced on first, so the silence checked below can only come from init()
    // copying the saved values.
    GameSound::getInstance()->setMusicIsOpen(true);
    GameSound::getInstance()->setEffectIsOpen(true);
    ASSERT_TRUE(GameSound::getInstance()->init());
    audio.calls.clear();
    GameSound::getInstance()->playMusic("sound/bgm.mp3", true);
    GameSound::getInstance()->playEffect("sound/click_btn_1.mp3");
    GameSound::getInstance()->playRoleShootEffect();
    GameSound::getInstance()->stopRoleShootEffect();
    EXPECT_EQ(audio.count("playMusic"), 0u);
    EXPECT_EQ(audio.count("playEffect"), 0u);
    // The shoot effect never started while effects were off, so stopping it must not reach the
    // audio engine either.
    EXPECT_EQ(audio.count("stopEffect"), 0u);
}
