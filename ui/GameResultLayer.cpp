/*
 * Runs a result screen from banner to exit. initResult starts the entry animation, and its end
 * calls entryOver, which lets the subclass show its figures and then opens m_ready. From then on
 * touches pass through clickAt to the subclass's onClick, which picks backToMenu or replay. m_paid
 * keeps the payment to a single time, and m_leaving shuts the buttons once a scene switch is under
 * way.
 */
#include "ui/GameResultLayer.h"

#include "common/GameInfo.h"
#include "common/GameSound.h"
#include "common/GameUIHelp.h"
#include "common/SceneRouter.h"
#include "engine/Director.h"
#include "engine/Event.h"
#include "engine/Log.h"
#include "engine/SkeletonAnimation.h"
#include "engine/ui/LabelBMFont.h"
#include "gamedata/UserDataManager.h"

#include <algorithm>

using namespace eng;

bool GameResultLayer::initResult(SkeletonData* data, const Vec2& pos, const std::string& skin,
                                 const std::string& entryAnimation, float readyTimeScale) {
    // The battle may have ended while the finger was lifted (time nearly frozen); the result
    // screen always runs at full speed.
    Director::getInstance()->setTimeScale(1.0f);
    GameUIHelp::addMask(this);

    m_skin = skin;
    m_readyTimeScale = readyTimeScale;
    m_banner = SkeletonAnimation::createWithData(data);
    m_banner->setPosition(pos);
    m_banner->setSkin(skin);
    m_banner->setToSetupPose();
    addChild(m_banner);
    m_ready = false;
    SkeletonTrackEntry* entry = m_banner->setAnimation(0, entryAnimation, false);
    m_banner->addAnimation(0, "loop", true);
    if (entry) {
        // The listener sits on the entry animation's own track entry, so the rounds of the queued
        // "loop" do not call it.
        SkeletonAnimation::setTrackCompleteListener(entry, [this](SkeletonTrackEntry*) { entryOver(); });
    } else {
        // Without the banner's animation the player must still be paid and be able to leave.
        logWarn("result banner: no entry animation \"" + entryAnimation + "\"; showing the result at once");
        // Put off to the scheduler because this still runs inside the subclass's init, and
        // onEntryOver should find that finished.
        scheduleOnce([this](float) { entryOver(); }, 0, "resultEntryOver");
    }

    auto* listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    // Claims touches before the screen is ready too, so that they do not reach what lies beneath;
    // clickAt drops them.
    listener->onTouchBegan = [](Touch*) { return true; };
    listener->onTouchEnded = [this](Touch* t) { clickAt(t->getLocation()); };
    addEventListener(listener);

    GameSound::getInstance()->playEffect("sound/setment.mp3");
    return true;
}

void GameResultLayer::entryOver() {
    // Guards the profile: a second call would add the coins and diamonds again.
    if (m_paid) return;
    m_paid = true;
    onEntryOver();
    if (m_banner) m_banner->setTimeScale(m_readyTimeScale);
    m_ready = true;
}

LabelBMFont* GameResultLayer::addFigure(const std::string& text, const Vec2& pos) {
    LabelBMFont* l = LabelBMFont::create(text, kFigureFont);
    l->setPosition(pos);
    addChild(l, 1);
    return l;
}

void GameResultLayer::showReward() {
    m_money = addFigure("0", Vec2(590, 732));
    m_diamond = addFigure("0", Vec2(590, 672));
    m_score = addFigure("0", Vec2(600, 840));
    UserDataManager* user = UserDataManager::getInstance();
    // The profile is credited and saved before the counting starts, so leaving in the middle of it
    // loses nothing.
    user->addDiamond(g_GameInfo.diamondNum);
    user->addMoney(g_GameInfo.moneyNum);
    user->saveUserData();
    // Score first, then what it earned.
    m_counts[0] = {m_score, g_GameInfo.score, -1};
    // The shown value of -1 differs from any first result, so the stepCount(0) below writes each
    // label once, silently, as 0.
    m_counts[1] = {m_money, g_GameInfo.moneyNum, -1};
    m_counts[2] = {m_diamond, g_GameInfo.diamondNum, -1};
    m_countCount = 3;
    m_countTime = 0;
    stepCount(0);
    schedule([this](float dt) { stepCount(dt); }, 0, "resultCount");
}

void GameResultLayer::stepCount(float dt) {
    m_countTime += dt;
    for (int i = 0; i < m_countCount; ++i) {
        Count& c = m_counts[i];
        // Each figure starts kCountStagger after the one before. The cubic ease is fast first and
        // slow at the end: for figure 1 with value 100 at 0.6 s, t = (0.6 - 0.25) / 0.7 = 0.5,
        // eased = 1 - 0.125 = 0.875, and 87 is shown.
        const float t = std::clamp((m_countTime - kCountStagger * float(i)) / kCountSeconds, 0.f, 1.f);
        const float eased = 1 - (1 - t) * (1 - t) * (1 - t);
        // At the end the exact value is taken, since a large int can lose digits on its way
        // through float.
        const int shown = t >= 1 ? c.value : int(float(c.value) * eased);
        if (shown != c.shown) {
            c.shown = shown;
            c.label->setString(std::to_string(shown));
            if (shown > 0) GameSound::getInstance()->playEffect("sound/coin_tick.mp3");
        }
        // Arrived: a pop that settles in a fifth of a second.
        const float since = m_countTime - kCountStagger * float(i) - kCountSeconds;
        // The scale jumps to 1.3 on arrival, is 1.15 after 0.1 s and back at 1 after 0.2 s.
        c.label->setDrawScale(since >= 0 && since < 0.2f ? 1 + 0.3f * (1 - since / 0.2f) : 1.f);
    }
    // Counting ends at 2 * 0.25 + 0.7 + 0.2 = 1.4 s, when the third figure's pop has settled.
    if (isCounted()) unschedule("resultCount");
}

bool GameResultLayer::hitBone(const std::string& bone, const Size& box, const Vec2& location) const {
    if (!m_banner) return false;
    // Read afresh at each call, because the animation can move the bone.
    const Vec2 c = m_banner->getBoneWorldPosition(bone);
    const Rect r(c.x - box.width / 2, c.y - box.height / 2, box.width, box.height);
    return r.containsPoint(location);
}

void GameResultLayer::addBoneButton(const std::string& bone, const Size& box) {
    auto* l = EventListenerTouchOneByOne::create();
    // Added after the screen's own listener, so asked before it; it keeps what it claims.
    l->setSwallowTouches(true);
    // A refused touch falls to the screen's own listener, which also ends in clickAt. A claimed
    // one may be lifted elsewhere, so onClick tests the place again.
    l->onTouchBegan = [this, bone, box](Touch* t) { return m_ready && !m_leaving && hitBone(bone, box, t->getLocation()); };
    l->onTouchEnded = [this](Touch* t) { clickAt(t->getLocation()); };
    l->focusArea = [this, bone, box]() -> std::optional<Rect> {
        // No area means no focus, which keeps keyboard and pad off the button under the same
        // conditions as touches.
        if (!m_ready || m_leaving || !m_banner) return std::nullopt;
        const Vec2 c = m_banner->getBoneWorldPosition(bone);
        return Rect(c.x - box.width / 2, c.y - box.height / 2, box.width, box.height);
    };
    addEventListener(l);
}

void GameResultLayer::clickAt(const Vec2& location) {
    // Without the m_leaving test a second tap could ask for another scene switch.
    if (!m_ready || m_leaving) return;
    onClick(location);
}

void GameResultLayer::backToMenu() {
    GameSound::getInstance()->playEffect("sound/click_btn_1.mp3");
    // A switch that failed (logged) leaves the buttons working.
    m_leaving = SceneRouter::goToMenu();
}

void GameResultLayer::replay() {
    GameSound::getInstance()->playEffect("sound/click_btn_1.mp3");
    // Same level and mode: g_GameInfo still holds them; the battle scene resets the figures.
    m_leaving = SceneRouter::goToBattle();
}
