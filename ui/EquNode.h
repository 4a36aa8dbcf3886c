#pragma once
// One technology as an equipment tile: picture and name, level as pips and text, the coin
// price of the next level with its upgrade button, and a hint when the upgrade is affordable.
// A technology still locked by progress shows why, and its button offers the diamond unlock.
#include "engine/Node.h"

#include <string>

namespace eng {
class Sprite;
namespace ui {
class Button;
class Text;
class TextBMFont;
enum class TouchEventType;
} // namespace ui
} // namespace eng

class EquNode : public eng::Node {
public:
    static constexpr const char* kLayoutFile = "equ_node.csb";
    static constexpr int kFrameTag = 100;
    static constexpr int kNameTag = 101;
    static constexpr int kIconTag = 102;
    static constexpr int kLevelFrameTag = 103;
    static constexpr int kUpgradeTag = 104;
    static constexpr int kPriceTag = 105;
    static constexpr int kLockedTextTag = 106;
    static constexpr int kHintTag = 107;
    static constexpr int kLevelTag = 108;
    static constexpr int kLockTag = 109;
    /// Tags of the level pips and the maximum-level pictures added to the tile.
    static constexpr int kPipTag = 200;
    static constexpr int kMaxTag = 201;
    static constexpr int kEffectTag = 202;

    static EquNode* create(int tecId) { return eng::createWithInit<EquNode>(tecId); }
    ~EquNode() override;
    virtual bool init(int tecId);
    void onEnter() override;
    void onExit() override;

    void clickIconBtn(eng::Ref* sender, eng::ui::TouchEventType type);
    void clickUpgradeBtn(eng::Ref* sender, eng::ui::TouchEventType type);

    void upgradeEqu();
    void unlockEqu();
    /// Level text and price, or the maximum look at level 10.
    void setUpgradeState();
    /// The hint shows exactly when the next level can be paid with the coins held.
    void checkShowUpEnableTip();
    void playUpeffect();
    void setIconState(bool grey);
    /// "unlockEqu" handler: unlocks when the boxed id is this tile's.
    void unlockEqument(eng::Ref* obj);

    int getTecId() const { return m_tecId; }
    bool isWaitingForUnlock() const { return m_waitingUnlock; }
    /// Pips shown.
    int getPipCount() const;
    bool isMaxLook() const { return getChildByTag(kMaxTag) != nullptr; }
    eng::Sprite* getFrame() const { return m_frame; }
    eng::Sprite* getLevelFrame() const { return m_levelFrame; }
    eng::ui::TextBMFont* getPriceText() const { return m_price; }
    eng::ui::TextBMFont* getLevelText() const { return m_level; }
    eng::Node* getHint() const { return m_hint; }
    eng::ui::Button* getUpgradeButton() const { return m_upgrade; }
    eng::ui::Button* getIconButton() const { return m_icon; }
    eng::Node* getLock() const { return m_lock; }
    eng::ui::Text* getLockedText() const { return m_lockedText; }

private:
    using eng::Node::init;
    void addPip(int k);
    void showLockedLook();
    void listenForUnlock(bool on);
    void setUpgradePictures(const std::string& frame);
    void setCoinIconVisible(bool on);

    int m_tecId = 0;
    /// Shows the locked look (or a technology the progress has earned but not yet granted)
    /// and listens for "unlockEqu".
    bool m_waitingUnlock = false;
    eng::Sprite* m_frame = nullptr;
    eng::Sprite* m_levelFrame = nullptr;
    eng::ui::TextBMFont* m_price = nullptr;
    eng::ui::TextBMFont* m_level = nullptr;
    eng::Node* m_hint = nullptr;
    eng::ui::Button* m_upgrade = nullptr;
    eng::ui::Button* m_icon = nullptr;
    eng::Node* m_lock = nullptr;
    eng::ui::Text* m_lockedText = nullptr;
    eng::Node* m_coin = nullptr;
};
