/*
 * Connects the controls of a loaded layout to the player's profile. init() finds each control by
 * tag and binds it to its handler, then shows the stored values. The switch handlers share one
 * path: a click sound on Began, the new value written to UserDataManager on Ended, then
 * setSoundState() to redraw all three knobs from the profile, so the knobs hold no state of their
 * own. Effects and music are also passed to GameSound, which does the playing.
 */
#include "ui/SettingLayer.h"

#include "common/GameSound.h"
#include "common/GameUIHelp.h"
#include "common/Notifications.h"
#include "engine/Log.h"
#include "engine/NotificationCenter.h"
#include "engine/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayoutLoader.h"
#include "gamedata/UserDataManager.h"
#include "ui/ButtonFeel.h"

using namespace eng;

namespace {
const char* const kSwitchSound = "sound/click_btn_2.mp3";
const char* const kKnobOnFrame = "setting_layer/knob_on.png";
const char* const kKnobOffFrame = "setting_layer/knob_off.png";
} // namespace

bool SettingLayer::init() {
    if (!Layer::init()) return false;
    GameUIHelp::addMask(this);
    Node* root = ui::LayoutLoader::createNode(kLayoutFile);
    if (!root) {
        logError(std::string("settings: ") + kLayoutFile + " could not be loaded");
        return true;
    }
    addChild(root);

    using Handler = void (SettingLayer::*)(Ref*, ui::TouchEventType);
    // Looks only at direct children of the root and returns null, after logging, when the button
    // is absent. The members set from it may therefore be null, and the code that moves knobs or
    // dots checks for that.
    auto bind = [this, root](int tag, Handler fn) {
        auto* b = dynamic_cast<ui::Button*>(root->getChildByTag(tag));
        if (!b) {
            logError(std::string("settings: ") + kLayoutFile + " has no button " + std::to_string(tag));
            return b;
        }
        b->setTouchEnabled(true);
        b->addTouchEventListener([this, fn](Ref* s, ui::TouchEventType t) { (this->*fn)(s, t); });
        return b;
    };
    // The array order is the index that the three dot handlers pass to clickDot(): 0 left, 1
    // middle, 2 right.
    m_dots[0] = bind(kLeftDotTag, &SettingLayer::clickLeftDot);
    m_dots[1] = bind(kMiddleDotTag, &SettingLayer::clickMiddleDot);
    m_dots[2] = bind(kRightDotTag, &SettingLayer::clickRightDot);
    m_sound = bind(kSoundTag, &SettingLayer::clickSoundBtn);
    m_music = bind(kMusicTag, &SettingLayer::clickMusicBtn);
    m_shake = bind(kShakeTag, &SettingLayer::clickShakeBtn);
    m_back = bind(kBackTag, &SettingLayer::clickBackBtn);
    m_marker = dynamic_cast<Sprite*>(root->getChildByTag(kMarkerTag));
    if (!m_marker) logError(std::string("settings: ") + kLayoutFile + " has no sensitivity marker (106)");

    setSoundState();
    // Ratios between the three positions (an older or edited profile) show on the nearer side.
    const float ratio = UserDataManager::getInstance()->getMoveRatio();
    if (m_marker) {
        // Compares with 1.0 rather than with the exact steps, so 0.95 lands on the left dot and
        // 1.05 on the right. At exactly 1.0 the marker keeps the place the layout gave it.
        if (ratio < 1.0f && m_dots[0]) m_marker->setPosition(m_dots[0]->getPosition());
        else if (ratio > 1.0f && m_dots[2]) m_marker->setPosition(m_dots[2]->getPosition());
    }
    return true;
}

// The height is passed in because the three switches differ only in their row; the side comes from
// the value alone.
void SettingLayer::placeKnob(ui::Button* knob, bool on, float y) {
    if (!knob) return;
    knob->setPosition(Vec2(on ? kKnobOnX : kKnobOffX, y));
    // The knob's colour says the same as its side, for a glance at a small screen.
    knob->loadTextureNormal(on ? kKnobOnFrame : kKnobOffFrame, ui::TextureResType::Plist);
}

void SettingLayer::setSoundState() {
    UserDataManager* user = UserDataManager::getInstance();
    placeKnob(m_sound, user->isEffectOn(), kSoundKnobY);
    placeKnob(m_music, user->isMusicOn(), kMusicKnobY);
    placeKnob(m_shake, user->isScreenShakeOn(), kShakeKnobY);
}

// Began only gives the sound; marker and profile change on Ended, so a touch that finishes any
// other way alters nothing. The ratio is stored even if the marker or the dot is missing.
void SettingLayer::clickDot(int index, float ratio, ui::TouchEventType type) {
    if (type == ui::TouchEventType::Began) {
        GameSound::getInstance()->playEffect(kSwitchSound);
    } else if (type == ui::TouchEventType::Ended) {
        if (m_marker && m_dots[index]) m_marker->setPosition(m_dots[index]->getPosition());
        UserDataManager::getInstance()->setMoveRatio(ratio);
    }
}

void SettingLayer::clickLeftDot(Ref*, ui::TouchEventType type) { clickDot(0, kLeftRatio, type); }
void SettingLayer::clickMiddleDot(Ref*, ui::TouchEventType type) { clickDot(1, kMiddleRatio, type); }
void SettingLayer::clickRightDot(Ref*, ui::TouchEventType type) { clickDot(2, kRightRatio, type); }

void SettingLayer::clickSoundBtn(Ref*, ui::TouchEventType type) {
    if (type == ui::TouchEventType::Began) {
        GameSound::getInstance()->playEffect(kSwitchSound);
    } else if (type == ui::TouchEventType::Ended) {
        UserDataManager* user = UserDataManager::getInstance();
        const bool on = !user->isEffectOn();
        user->setEffectOn(on);
        // The profile holds the choice and feeds the knob, while GameSound holds the switch used
        // for playback; both must be set or the knob and the sound would disagree.
        GameSound::getInstance()->setEffectIsOpen(on);
        setSoundState();
    }
}

void SettingLayer::clickMusicBtn(Ref*, ui::TouchEventType type) {
    if (type == ui::TouchEventType::Began) {
        GameSound::getInstance()->playEffect(kSwitchSound);
    } else if (type == ui::TouchEventType::Ended) {
        UserDataManager* user = UserDataManager::getInstance();
        GameSound* sound = GameSound::getInstance();
        const bool was = user->isMusicOn();
        // GameSound is opened before playMusic() is called, so the track does not start against a
        // closed switch. The profile must be updated before setSoundState(), which reads the
        // knob's side from it.
        sound->setMusicIsOpen(!was);
        if (was) sound->stopPlayMusic();
        else sound->playMusic("sound/bgm.mp3", true);
        user->setMusicOn(!was);
        setSoundState();
    }
}

void SettingLayer::clickShakeBtn(Ref*, ui::TouchEventType type) {
    if (type == ui::TouchEventType::Began) {
        GameSound::getInstance()->playEffect(kSwitchSound);
    } else if (type == ui::TouchEventType::Ended) {
        UserDataManager* user = UserDataManager::getInstance();
        user->setScreenShakeOn(!user->isScreenShakeOn());
        setSoundState();
    }
}

void SettingLayer::clickBackBtn(Ref*, ui::TouchEventType type) {
    // The layer does not remove itself; it only announces the tap, and closing is up to whoever
    // observes the notification.
    if (buttonfeel::tapped(m_back, type, "sound/click_btn_1.mp3"))
        NotificationCenter::getInstance()->postNotification(note::clickBackBtn);
}
