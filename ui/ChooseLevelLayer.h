#pragma once
// The level map of the menu scene: five chapter pages of five levels each, stacked in a
// vertical page view (chapter 1 at the bottom), dressed for the current difficulty. Passed
// levels show their rating, the current level glows, locked ones are grey; the paths between
// passed levels light up. Touching an open level chooses it and opens the prepare screen.
#include "engine/Scene.h"
#include "engine/Types.h"

#include <array>
#include <string>

namespace eng {
class Sprite;
class SkeletonAnimation;
class Touch;
namespace ui {
class PageView;
}
} // namespace eng

class ChooseLevelLayer : public eng::Layer {
public:
    static constexpr int kChapters = 5;
    static constexpr int kLevels = 25;
    /// The level numbers' bitmap fonts (on the menu page).
    static constexpr const char* kUnlockedFont = "font/unlocked_lv_num.fnt";
    static constexpr const char* kLockedFont = "font/locked_lv_num.fnt";
    /// Tag of each chapter root and of a boss level's badge.
    static constexpr int kChapterTag = 999;
    static constexpr int kBadgeTag = 999;
    /// Tag of a normal level's number label, so the reveal can replace it.
    static constexpr int kNumberTag = 998;
    /// Tag of the lit picture laid over a path.
    static constexpr int kLitPathTag = 997;
    /// Tag of the reveal drawing the path to a newly opened level.
    static constexpr int kRevealTag = 996;
    /// A touch that moves further than this (either axis) was a swipe, not a choice.
    static constexpr float kTapSlop = 10.0f;
    /// Side of the square around a level node that counts as touching it.
    static constexpr float kHitSide = 110.0f;
    /// Depth of the map tutorial in the running scene.
    static constexpr int kGuideZ = 100;
    /// Seconds between two plays of a boss level's highlight.
    static constexpr float kBossEffectInterval = 2.0f;

    static ChooseLevelLayer* create() { return eng::createWithInit<ChooseLevelLayer>(); }
    ~ChooseLevelLayer() override;
    bool init() override;
    void onExit() override;
    void visit(const eng::Affine& parentTransform, bool parentDirty) override;

    /// Tags the chapter's five level nodes with their level numbers and dresses them.
    void initLvPage(int chapterIndex, eng::Node* chapterNode);
    /// Dresses one level node and makes it touchable when it is passed or current.
    void initLevel(int level, eng::Node* node);
    void initNormalLevel(int level, eng::Node* node);
    void initBossLevel(int level, eng::Node* node);
    /// Lights the chapter's paths between passed levels.
    void initMapLine(int chapterIndex, eng::Node* chapterNode);
    /// The looping (or, for a boss, every two seconds replayed) highlight on the current level.
    void showOpenLevelEffect(bool isBoss, const eng::Vec2& point);
    void playEffect(float dt);
    /// A touch ended on level node `node`: chooses the level when it was a tap on it.
    void clickLevel(eng::Touch* touch, eng::Node* node);
    /// Reveals a newly opened level, or hands over to the map tutorial.
    void showOpenNewLevel();
    /// The reveal is over: the new level becomes current and touchable.
    void showOpenNewLevelOver(eng::Ref* sender);
    /// The difficulty changed: the map is rebuilt for it.
    void changeLevelHard(eng::Ref* sender);
    void registerNotification();
    /// Pushes the prepare screen for the level and mode already set in g_GameInfo.
    static void openPrepareScreen();

    /// Page index of the chapter holding `level` (pages run from chapter 5 down to chapter 1).
    static int pageOfLevel(int level) { return (kLevels - level) / 5; }
    /// The page to open on when `level` (0 to 25) is the highest one to show as passed.
    static int pageForPassed(int level);

    eng::ui::PageView* getPageView() const { return m_pageView; }
    /// Root node of chapter `index` (0 to 4).
    eng::Node* getChapterNode(int index) const;
    /// The level node of `level` (1 to 25), or null.
    eng::Sprite* getLevelNode(int level) const;
    eng::SkeletonAnimation* getHighlight() const { return m_highlight; }
    bool isClickEnabled() const { return m_clickEnabled; }

private:
    /// Page view and the five chapters for the current difficulty and progress.
    void buildPages();
    void lightPath(eng::Node* path, int chapter, int pathNumber);
    void setNumber(eng::Node* node, int level, bool unlocked);
    /// Where the reveal of the next level plays (the path from level `passed` onwards).
    void revealNewLevel(int passed);
    /// Closes the top pop-up and puts up the map tutorial.
    void startMapGuide();

    bool m_clickEnabled = true;
    eng::ui::PageView* m_pageView = nullptr;
    eng::SkeletonAnimation* m_highlight = nullptr;
    std::array<eng::Node*, kChapters> m_chapterNodes{};
    /// Whether the touch on each level began while its page stood still on screen.
    std::array<bool, kLevels + 1> m_touchArmed{};
};
