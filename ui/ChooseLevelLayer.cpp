/*
 * Builds the level map from the saved progress, reveals a newly opened level and turns taps into a
 * chosen level. buildPages dresses the chapters by the number of passed levels; the level right
 * after the last passed one is the current one. While a reveal is pending that level does not get
 * its current look: showOpenNewLevel starts the reveal, and showOpenNewLevelOver completes the
 * picture and gives touches back. A tap goes from a level's listener to clickLevel, which fills
 * g_GameInfo and opens the prepare screen. A change of difficulty discards the pages and builds
 * them again.
 */
#include "ui/ChooseLevelLayer.h"

#include "common/GameInfo.h"
#include "common/GameSound.h"
#include "common/Notifications.h"
#include "engine/Director.h"
#include "engine/Event.h"
#include "engine/NotificationCenter.h"
#include "engine/SkeletonAnimation.h"
#include "engine/Sprite.h"
#include "engine/ui/LabelBMFont.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/PageView.h"
#include "gamedata/UserDataManager.h"
#include "player/GameSkeletonCache.h"

#include "ui/PrepareLayer.h"
#include "ui/GuideLayer.h"
#include "ui/OpenNewLevel.h"

#include <algorithm>
#include <cmath>
#include <string>

using namespace eng;

namespace {

const std::string kBossEffectKey = "ChooseLevelLayer.playEffect";

bool isBossLevel(int level) { return level % 5 == 0; }

// Chapter 2, path 3, lit 1 gives "map_line/chapter_2_3_1.png"; chapter and path both count from 1
// here.
std::string pathFrame(int chapter, int pathNumber, int lit) {
    return "map_line/chapter_" + std::to_string(chapter) + "_" + std::to_string(pathNumber) + "_" + std::to_string(lit) +
           ".png";
}

} // namespace

// The observers capture this, so they are removed here as well, for a layer destroyed without
// going through onExit.
ChooseLevelLayer::~ChooseLevelLayer() {
    if (NotificationCenter* nc = NotificationCenter::getInstance()) nc->removeAllObservers(this);
}

// Picks the chapter of the level after `level`: 0 gives page 4 (chapter 1), 5 gives page 3, where
// level 6 sits, and 25 is clamped from 5 to 4 and gives page 0. A negative level lands on page 4.
int ChooseLevelLayer::pageForPassed(int level) { return 4 - std::clamp(level / 5, 0, 4); }

bool ChooseLevelLayer::init() {
    if (!Layer::init()) return false;
    // Must come before showOpenNewLevel: the dressing reads the pending-reveal flag that
    // showOpenNewLevel clears, and the reveal needs the chapters in place.
    buildPages();

    UserDataManager* user = UserDataManager::getInstance();
    int shownLevel;
    if (g_GameInfo.isNewComplete) {
        // The flag works once: the next time the map opens it goes back to the last played level.
        g_GameInfo.isNewComplete = false;
        shownLevel = user->getCurHardCompleteLevel();
    } else {
        // One less because pageForPassed looks one level ahead: last played 6 becomes 5, which
        // opens page 3, the page of level 6.
        shownLevel = user->getLastPlayLv() - 1;
    }
    m_pageView->setCurrentPageIndex(pageForPassed(shownLevel));

    showOpenNewLevel();
    registerNotification();
    GameSound::getInstance()->playMusic("sound/bgm.mp3", true);
    return true;
}

void ChooseLevelLayer::onExit() {
    if (NotificationCenter* nc = NotificationCenter::getInstance()) nc->removeAllObservers(this);
    Layer::onExit();
}

void ChooseLevelLayer::registerNotification() {
    NotificationCenter* nc = NotificationCenter::getInstance();
    nc->addObserver(this, [this](Ref* s) { changeLevelHard(s); }, note::chooseGameHard);
    nc->addObserver(this, [this](Ref* s) { showOpenNewLevelOver(s); }, note::showOpenLevelOver);
}

void ChooseLevelLayer::buildPages() {
    m_pageView = ui::PageView::create();
    m_pageView->setContentSize(Size(720, 1280));
    m_pageView->setDirection(ui::PageView::Direction::Vertical);
    m_pageView->setTouchEnabled(true);
    // The level nodes listen for the same touches as the pages.
    m_pageView->setSwallowTouches(false);
    m_pageView->setTurnDuration(0.5f);
    addChild(m_pageView);

    for (int c = 1; c <= kChapters; ++c) {
        Node* page = ui::Layout::create();
        page->setContentSize(Size(720, 1280));
        Node* chapter = ui::LayoutLoader::createNode("chapter_" + std::to_string(c) + ".csb");
        // A missing layout leaves an empty page; the loader has logged it.
        if (!chapter) chapter = Node::create();
        chapter->setTag(kChapterTag);
        // Stored before the levels are dressed, since dressing the current one calls
        // showOpenLevelEffect, which looks its chapter up here.
        m_chapterNodes[static_cast<size_t>(c - 1)] = chapter;
        page->addChild(chapter);
        // Inserted at the front: chapter 5 ends up on page 0 at the top, chapter 1 at the bottom.
        m_pageView->insertPage(page, 0);
        initLvPage(c - 1, chapter);
        initMapLine(c - 1, chapter);
    }
}

void ChooseLevelLayer::visit(const Affine& parentTransform, bool parentDirty) {
    // Only the pages on screen are drawn (a page turn shows two, a resting view one), decided
    // as the frame is drawn so that a page sliding in shows from its first frame.
    if (m_pageView)
        for (Node* page : m_pageView->getPages()) {
            // A page is 1280 high, so one with its bottom at -640 is still half on screen, while
            // at exactly -1280 or 1280 it is out of view.
            const float bottom = page->convertToWorldSpace(Vec2()).y;
            page->setVisible(bottom < 1280 && bottom + 1280 > 0);
        }
    Layer::visit(parentTransform, parentDirty);
}

Node* ChooseLevelLayer::getChapterNode(int index) const {
    if (index < 0 || index >= kChapters) return nullptr;
    return m_chapterNodes[static_cast<size_t>(index)];
}

Sprite* ChooseLevelLayer::getLevelNode(int level) const {
    if (level < 1 || level > kLevels) return nullptr;
    Node* chapter = getChapterNode((level - 1) / 5);
    return chapter ? dynamic_cast<Sprite*>(chapter->getChildByTag(level)) : nullptr;
}

void ChooseLevelLayer::initLvPage(int chapterIndex, Node* chapterNode) {
    // Re-tag first: the layout's tags 1-5 collide with level numbers of the first chapter.
    Node* nodes[5] = {};
    for (int i = 1; i <= 5; ++i) nodes[i - 1] = chapterNode->getChildByTag(i);
    for (int i = 1; i <= 5; ++i) {
        Node* node = nodes[i - 1];
        if (!node) continue;
        // The third node of chapter index 2 becomes level 13. From here on the tag identifies the
        // level: getLevelNode searches by it and clickLevel reads it back.
        const int level = 5 * chapterIndex + i;
        node->setTag(level);
        if (isBossLevel(level)) initBossLevel(level, node);
        else initNormalLevel(level, node);
        initLevel(level, node);
    }
}

void ChooseLevelLayer::initLevel(int level, Node* node) {
    // The current level gets its listener even while its reveal is pending. m_clickEnabled holds
    // its taps back until then, so showOpenNewLevelOver has no listener to add.
    if (level > UserDataManager::getInstance()->getCurHardCompleteLevel() + 1) return;
    auto* l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [this, level](Touch*) {
        // Touches that start while the pages move never choose a level, even when the
        // finger happens to land where the level will come to rest.
        m_touchArmed[static_cast<size_t>(level)] = !m_pageView->isScrolling() && !m_pageView->isDragging();
        // Accepted wherever the finger is; clickLevel tests at the end whether the touch belongs
        // to this level.
        return true;
    };
    l->onTouchEnded = [this, node](Touch* t) { clickLevel(t, node); };
    // A level is a button: keyboard and pad focus can land on it.
    l->setFocusable(true);
    node->addEventListener(l);
}

void ChooseLevelLayer::setNumber(Node* node, int level, bool unlocked) {
    // The reveal calls this a second time to change the font, so the earlier label has to go
    // first.
    node->removeChildByTag(kNumberTag);
    LabelBMFont* number = LabelBMFont::create(std::to_string(level), unlocked ? kUnlockedFont : kLockedFont,
                                              TextHAlignment::Center);
    number->setLetterSpacing(-15);
    const Size s = node->getContentSize();
    number->setPosition(s.width / 2 - 7, s.height / 2 + 15);
    number->setTag(kNumberTag);
    node->addChild(number);
}

void ChooseLevelLayer::initNormalLevel(int level, Node* node) {
    auto* sprite = dynamic_cast<Sprite*>(node);
    if (!sprite) return;
    UserDataManager* user = UserDataManager::getInstance();
    const int passed = user->getCurHardCompleteLevel();
    const bool revealPending = user->getOpenNewLevel();
    bool unlocked = false;
    // With 7 passed, levels 1 to 7 take a pass picture, 8 the current one and 9 onwards the locked
    // one. While a reveal is pending, 8 falls to the last branch too and gets no highlight yet.
    if (level <= passed) {
        sprite->setSpriteFrame(user->getLevelRating(level) >= 3
                                   ? std::string("choose_level_layer/s_pass.png")
                                   : "choose_level_layer/hard_" + std::to_string(user->getGameCurHard()) + "_nor_pass.png");
        unlocked = true;
    } else if (level == passed + 1 && !revealPending) {
        sprite->setSpriteFrame("choose_level_layer/cur.png");
        unlocked = true;
        showOpenLevelEffect(false, node->getPosition());
    } else {
        sprite->setSpriteFrame("choose_level_layer/unpass.png");
    }
    setNumber(node, level, unlocked);
}

void ChooseLevelLayer::initBossLevel(int level, Node* node) {
    auto* sprite = dynamic_cast<Sprite*>(node);
    if (!sprite) return;
    UserDataManager* user = UserDataManager::getInstance();
    const int passed = user->getCurHardCompleteLevel();
    const bool revealPending = user->getOpenNewLevel();
    const bool final = level == kLevels;
    bool open = false;
    if (level <= passed) {
        const bool best = user->getLevelRating(level) >= 3;
        if (final) sprite->setSpriteFrame(best ? "choose_level_layer/final_s_pass.png" : "choose_level_layer/final_nor_pass.png");
        else sprite->setSpriteFrame(best ? std::string("choose_level_layer/s_pass.png")
                                         : "choose_level_layer/hard_" + std::to_string(user->getGameCurHard()) + "_nor_pass.png");
        open = true;
    } else if (level == passed + 1 && !revealPending) {
        sprite->setSpriteFrame(final ? "choose_level_layer/final_cur.png" : "choose_level_layer/cur.png");
        open = true;
        showOpenLevelEffect(true, node->getPosition());
    } else if (level > passed + 1) {
        sprite->setSpriteFrame(final ? "choose_level_layer/final_unpass.png" : "choose_level_layer/unpass.png");
    }
    // (Current while a reveal is pending: the layout's own picture stays until the reveal ends.)
    node->removeChildByTag(kBadgeTag);
    // A boss whose reveal is pending still gets the closed badge; showOpenNewLevelOver finds it by
    // its tag and swaps the frame.
    Sprite* badge = Sprite::createWithSpriteFrameName(open ? "choose_level_layer/boss_pass.png" : "choose_level_layer/boss_unpass.png");
    badge->setPosition(final ? Vec2(125, 125) : Vec2(83, 85));
    badge->setTag(kBadgeTag);
    node->addChild(badge);
}

void ChooseLevelLayer::lightPath(Node* path, int chapter, int pathNumber) {
    // The tag keeps a second lit picture from being stacked on a path, and a path absent from the
    // layout is skipped.
    if (!path || path->getChildByTag(kLitPathTag)) return;
    Sprite* lit = Sprite::createWithSpriteFrameName(pathFrame(chapter, pathNumber, 1));
    const Size s = path->getContentSize();
    lit->setPosition(s.width / 2, s.height / 2);
    lit->setTag(kLitPathTag);
    path->addChild(lit);
}

void ChooseLevelLayer::initMapLine(int chapterIndex, Node* chapterNode) {
    UserDataManager* user = UserDataManager::getInstance();
    const int passed = user->getCurHardCompleteLevel();
    const bool revealPending = user->getOpenNewLevel();
    for (int j = 1; j <= 4; ++j) {
        // Path j leads from this level to the next, so five levels need four paths and none
        // crosses to another chapter. With 7 passed, the path from 6 is lit, the one from 7 (tag
        // 22) only if no reveal is pending, and the one from 8 stays dark.
        const int from = 5 * chapterIndex + j;
        if (from < passed || (from == passed && !revealPending))
            lightPath(chapterNode->getChildByTag(10 * chapterIndex + 10 + j), chapterIndex + 1, j);
    }
}

void ChooseLevelLayer::showOpenLevelEffect(bool isBoss, const Vec2& point) {
    const int passed = UserDataManager::getInstance()->getCurHardCompleteLevel();
    // The highlighted level is passed + 1, whose chapter index is passed / 5: with 7 passed, level
    // 8 in index 1. `point` is in that chapter's coordinates, so the highlight must become its
    // child.
    Node* chapter = getChapterNode(passed / 5);
    if (!chapter) return;
    if (m_highlight) m_highlight->removeFromParent();
    // A boss timer left running would restart a normal level's looping highlight as a single play.
    unschedule(kBossEffectKey);
    GameSkeletonCache* cache = GameSkeletonCache::getInstance();
    m_highlight = SkeletonAnimation::createWithData(isBoss ? cache->getLevelBossData() : cache->getLevelData());
    m_highlight->setPosition(point);
    chapter->addChild(m_highlight);
    m_highlight->setAnimation(0, "animation", !isBoss);
    if (isBoss) schedule([this](float dt) { playEffect(dt); }, kBossEffectInterval, kBossEffectKey);
}

void ChooseLevelLayer::playEffect(float) {
    if (m_highlight) m_highlight->setAnimation(0, "animation", false);
}

void ChooseLevelLayer::clickLevel(Touch* touch, Node* node) {
    if (!m_clickEnabled) return;
    const Vec2 moved = touch->getLocation() - touch->getStartLocation();
    if (std::fabs(moved.x) > kTapSlop || std::fabs(moved.y) > kTapSlop) return;
    const int level = node->getTag();
    if (level < 1 || level > kLevels) return;
    // The pages must be at rest at both ends of the touch: the armed flag was recorded when it
    // began, the other two are tested now.
    if (!m_touchArmed[static_cast<size_t>(level)] || m_pageView->isScrolling() || m_pageView->isDragging()) return;
    if (m_pageView->getCurrentPageIndex() != pageOfLevel(level)) return;
    // The node's position is relative to its chapter, so it is converted before being compared
    // with the touch. The finger may be up to 55 from the centre on either axis.
    const Vec2 centre = node->getParent()->convertToWorldSpace(node->getPosition());
    const Vec2 at = touch->getLocation();
    if (std::fabs(at.x - centre.x) > kHitSide / 2 || std::fabs(at.y - centre.y) > kHitSide / 2) return;

    GameSound::getInstance()->playEffect("sound/choose_lv.mp3");
    g_GameInfo.gameMode = 1;
    g_GameInfo.curLevel = level;
    openPrepareScreen();
}

void ChooseLevelLayer::openPrepareScreen() {
    if (PrepareLayer* prepare = PrepareLayer::create())
        NotificationCenter::getInstance()->postNotification(note::popLayer, prepare);
}

void ChooseLevelLayer::showOpenNewLevel() {
    UserDataManager* user = UserDataManager::getInstance();
    const int passed = user->getCurHardCompleteLevel();
    if (user->getOpenNewLevel()) {
        // Cleared and saved before the animation starts, so leaving the map halfway through does
        // not play it again next time.
        user->setOpenNewLevel(false);
        user->saveUserData();
        // Touches are locked before revealNewLevel, because without a path it calls
        // showOpenNewLevelOver at once, which unlocks them. In the other order the map would stay
        // locked.
        m_pageView->setTouchEnabled(false);
        m_clickEnabled = false;
        revealNewLevel(passed);
        return;
    }
    if (!user->isGuideOver() && user->getSimpleComLv() >= 1) startMapGuide();
    m_clickEnabled = true;
}

void ChooseLevelLayer::revealNewLevel(int passed) {
    // With 7 passed, k is 1 and j is 2, giving path tag 22. With 5 passed j is 0, and with 25
    // there is no chapter 5 in the array, so both go on without a path.
    const int k = passed / 5, j = passed - 5 * k;
    Node* chapter = getChapterNode(k);
    Node* path = chapter && j >= 1 && j <= 4 ? chapter->getChildByTag(10 * k + 10 + j) : nullptr;
    if (!path) {
        // No path leads to the new level (the first of a chapter): it opens at once.
        showOpenNewLevelOver(nullptr);
        return;
    }
    // Drawn right above the path's own picture, below the level nodes; it posts
    // "showOpenLevelOver" when done.
    OpenNewLevel* reveal = OpenNewLevel::create();
    const Size s = path->getContentSize();
    reveal->setPosition(s.width / 2, s.height / 2);
    path->addChild(reveal, 0, kRevealTag);
    reveal->setInfo(k + 1, j);
}

void ChooseLevelLayer::showOpenNewLevelOver(Ref*) {
    UserDataManager* user = UserDataManager::getInstance();
    const int level = user->getCurHardCompleteLevel() + 1;
    // With all 25 levels passed the next would be 26, for which getLevelNode returns null: the
    // dressing is skipped, but touches still come back below.
    if (Sprite* node = getLevelNode(level)) {
        node->setSpriteFrame(level == kLevels ? "choose_level_layer/final_cur.png" : "choose_level_layer/cur.png");
        if (isBossLevel(level)) {
            if (auto* badge = dynamic_cast<Sprite*>(node->getChildByTag(kBadgeTag)))
                badge->setSpriteFrame("choose_level_layer/boss_pass.png");
        } else {
            setNumber(node, level, true);
        }
        showOpenLevelEffect(isBossLevel(level), node->getPosition());
    }
    m_pageView->setTouchEnabled(true);
    m_clickEnabled = true;
    // Closes the touch blocker the menu scene put up for the reveal.
    if (!user->isGuideOver() && user->getSimpleComLv() >= 1) startMapGuide();
}

void ChooseLevelLayer::startMapGuide() {
    NotificationCenter::getInstance()->postNotification(note::clickBackBtn);
    // The spotlight is cut where the tutorial's level sits on its own page: show that page,
    // whichever chapter the map opened on.
    if (m_pageView) m_pageView->setCurrentPageIndex(pageOfLevel(GuideLayer::kMapGuideLevel));
    GuideLayer* guide = GuideLayer::create();
    guide->initChooseLevelGuide();
    // The guide hangs on the scene, not on this layer, so rebuilding the map does not remove it.
    if (Scene* scene = Director::getInstance()->getRunningScene()) scene->addChild(guide, kGuideZ);
}

void ChooseLevelLayer::changeLevelHard(Ref*) {
    m_chapterNodes.fill(nullptr);
    removeAllChildren();
    m_pageView = nullptr;
    // buildPages may call showOpenLevelEffect, which removes the old highlight through this
    // pointer; it must not still refer to a node that went with the children.
    m_highlight = nullptr;
    // Needed here too, because with all 25 levels passed the rebuild shows no highlight and so
    // would not stop the timer.
    unschedule(kBossEffectKey);
    m_touchArmed.fill(false);
    // A reveal cut short by the rebuild never reports its end; the new map has none.
    m_clickEnabled = true;
    buildPages();
    m_pageView->setCurrentPageIndex(pageForPassed(UserDataManager::getInstance()->getCurHardCompleteLevel()));
}
