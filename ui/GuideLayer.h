#pragma once
// The tutorial: a talking character slides in over a dimmed screen and speaks numbered lines
// of the string table ("guide_str_[n]"), revealed a few bytes at a time; spotlight steps cut a
// hole in the dimming and wait for a touch inside it. Four sequences, each started by the
// screen that needs it:
//   open guide      lines 1-3   menu scene of a new player      -> the battle of level 1
//   boss guide      lines 4-8   the battle before its first boss -> FightLayer::bossGuideOver()
//   level-map guide line 9      the map after the first win      -> the prepare screen of level 2
//   upgrade guide   lines 10-11 the prepare screen               -> an upgrade, then the battle
// Only entering the upgrade guide's last step is remembered (the profile's tutorial-finished
// flag); until then the map and prepare screens bring their guides back whenever they open.
#include "engine/Scene.h"
#include "engine/Types.h"

#include <optional>
#include <string>
#include <vector>

namespace eng {
class DrawNode;
class SkeletonAnimation;
class Sprite;
class Touch;
namespace ui {
class Text;
}
} // namespace eng

class FightLayer;

class GuideLayer : public eng::Layer {
public:
    enum class Sequence { None, Open, Boss, ChooseLevel, Up };

    static constexpr const char* kLayoutFile = "guide_layer.csb";
    static constexpr int kTextTag = 100;
    /// The pointer of the upgrade guide (over the equipment tile, then the play button).
    static constexpr int kTilePointerTag = 101;
    /// The pointer of the level-map guide (over level 2).
    static constexpr int kMapPointerTag = 102;
    /// The level the map tutorial's spotlight shows (on chapter 1's page) and opens.
    static constexpr int kMapGuideLevel = 2;
    /// The first upgrade spotlight's frame, removed when the second one replaces it.
    static constexpr int kRectMarkTag = 999;
    static constexpr int kCharacterZ = 5;
    static constexpr int kLayoutZ = 10;
    /// The spotlight's touch area, above everything of the guide.
    static constexpr int kSpotZ = 20;
    /// Seconds between two revealed bytes of a line.
    static constexpr float kRevealInterval = 0.03f;
    /// Opacity of the black dimming behind the guide.
    static constexpr uint8_t kDimOpacity = 200;

    static GuideLayer* create() { return eng::createWithInit<GuideLayer>(); }
    ~GuideLayer() override;
    /// Builds the character and the layout; the sequence is chosen by one of the init*Guide calls.
    bool init() override;

    void initOpenGuide();
    /// `battle` is told bossGuideOver() when the last line is tapped away.
    void initBossGuide(FightLayer* battle);
    void initChooseLevelGuide();
    void initUpGuide();

    /// Loads the current line's text; nothing shows until the reveal runs.
    void setTalkString();
    /// Brings a speaker in: the entrance animation, whose event starts the reveal.
    void setTalkRole(const std::string& role, const std::string& namePlate);
    /// One step of the reveal: one more byte of the line.
    void showTextOneByOne(float dt);
    /// What a touch ending at `p` (design points) does; ignored until the line is shown whole.
    void touchEnded(const eng::Vec2& p);

    Sequence getSequence() const { return m_sequence; }
    int getLine() const { return m_line; }
    bool isReady() const { return m_ready; }
    /// The line is being revealed (the reveal step is scheduled).
    bool isRevealing() const;
    const std::string& getLineText() const { return m_text; }
    size_t getShownBytes() const { return m_shown; }
    /// The spotlight's touch rectangle (empty outside spotlight steps).
    const eng::Rect& getTouchRect() const { return m_touchRect; }
    eng::ui::Text* getSpeech() const { return m_speech; }
    eng::SkeletonAnimation* getCharacter() const { return m_role; }
    /// The dimming: drawn around the spotlight's hole, its touch listener takes every touch
    /// while the guide is up.
    eng::DrawNode* getDimming() const { return m_dim; }
    /// The spotlight's hole, not drawn (empty while the character speaks; null for the open
    /// and boss guides).
    eng::DrawNode* getHole() const { return m_hole; }
    eng::Node* getPointer(int tag) const;

private:
    void start(Sequence sequence, int line, int speaker, bool spotlight);
    void playEntrance(int speaker);
    void scheduleReveal();
    void clearText();
    /// The character leaves to the left; `next` (a speaker index, or -1) comes in for the new line.
    void exitCharacter(int next);
    /// The new line, spoken by the same character without a new entrance.
    void continueLine();
    void showPointer(int tag, const eng::Vec2& bob);
    void setTalkFrameVisible(bool visible);
    /// Makes the convex polygon `hole` (counter-clockwise, on the screen) the spotlight; none
    /// when empty.
    void setHole(const std::vector<eng::Vec2>& hole);

    void openStep();
    void bossStep();
    void chooseLevelStep(const eng::Vec2& p);
    void upStep(const eng::Vec2& p);

    Sequence m_sequence = Sequence::None;
    eng::SkeletonAnimation* m_role = nullptr;
    eng::Node* m_layout = nullptr;
    eng::ui::Text* m_speech = nullptr;
    eng::DrawNode* m_dim = nullptr;
    /// Takes the touches inside the spotlight (and keyboard focus) in the spotlight steps.
    eng::Node* m_spot = nullptr;
    eng::DrawNode* m_hole = nullptr; ///< retained
    FightLayer* m_battle = nullptr;
    int m_line = 0;
    std::string m_text;
    size_t m_shown = 0;
    /// The whole line is shown; touches act only then.
    bool m_ready = false;
    /// The entrance animation is under way and its event will start the reveal.
    bool m_awaitingCue = false;
    eng::Rect m_touchRect;
};
