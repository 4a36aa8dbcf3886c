#pragma once
// The frame around the level map: the player's coins and diamonds, the buttons that open the
// other menu screens, the challenge button and the difficulty button, with little markers
// for a claimable achievement, an affordable upgrade and a newly opened difficulty. The back
// key closes the top pop-up of the menu scene.
#include "engine/Scene.h"
#include "engine/ui/Widget.h"
#include "ui/CounterFit.h"

#include <functional>
#include <string>

namespace eng {
class Sprite;
namespace ui {
class Button;
class TextBMFont;
} // namespace ui
} // namespace eng

class ChooseLevelMenuLayer : public eng::Layer {
public:
    /// Layout tags.
    enum Tag {
        kSettingBtn = 100,
        kAddBtn = 101,
        kChallengeBtn = 102,
        kAchieveBtn = 103,
        kEquBtn = 104,
        kShopBtn = 105,
        kLotteryBtn = 106,
        kHardBtn = 107,
        kHardPicture = 108,
        kMoneyText = 109,
        kDiamondText = 110,
        kAchieveTip = 111,
        kTecTip = 112,
        kHardTip = 115,
    };
    /// Tag of the challenge notice shown to a player who has passed no level.
    static constexpr int kNoticeTag = 1000;
    /// Tag of the touch blocker the menu scene pushes while a tutorial player's new level is
    /// revealed; the map lifts it at the reveal's end, and the back key leaves it alone.
    static constexpr int kRevealBlockerTag = 999;
    static constexpr float kNoticeStay = 1.5f, kNoticeFade = 1.0f;

    static ChooseLevelMenuLayer* create() { return eng::createWithInit<ChooseLevelMenuLayer>(); }
    ~ChooseLevelMenuLayer() override;
    bool init() override;
    void onExit() override;
    void registerNotification();

    void updateDiamond(eng::Ref* sender);
    void updateMoney(eng::Ref* sender);
    void showAchieveTip(eng::Ref* sender);
    void showUpTecTip(eng::Ref* sender);
    void changeGameHard(eng::Ref* sender);
    void onKeyReleased(eng::KeyCode key);

    void clickSettingBtn(eng::Ref* sender, eng::ui::TouchEventType type);
    void clickAddBtn(eng::Ref* sender, eng::ui::TouchEventType type);
    void clickChallengeBtn(eng::Ref* sender, eng::ui::TouchEventType type);
    void clickAchieveBtn(eng::Ref* sender, eng::ui::TouchEventType type);
    void clickEquBtn(eng::Ref* sender, eng::ui::TouchEventType type);
    void clickShopBtn(eng::Ref* sender, eng::ui::TouchEventType type);
    void clickLotteryBtn(eng::Ref* sender, eng::ui::TouchEventType type);
    void clickChangeHardBtn(eng::Ref* sender, eng::ui::TouchEventType type);

    eng::Node* getRoot() const { return m_root; }
    eng::ui::Button* getButton(int tag) const;
    eng::Sprite* getHardPicture() const { return m_hardPicture; }
    eng::Sprite* getAchieveTip() const { return m_achieveTip; }
    eng::Sprite* getTecTip() const { return m_tecTip; }
    eng::Sprite* getHardTip() const { return m_hardTip; }
    eng::ui::TextBMFont* getMoneyText() const { return m_moneyText; }
    eng::ui::TextBMFont* getDiamondText() const { return m_diamondText; }

private:
    /// The shared feel of the screen buttons: sound and press on began, release and `open`
    /// on ended, release on cancel.
    void screenButton(eng::Ref* sender, eng::ui::TouchEventType type, const std::string& sound,
                      const std::function<void()>& open);
    void showChallengeNotice();
    void showHardPictures(int hard);

    eng::Node* m_root = nullptr;
    eng::Sprite* m_hardPicture = nullptr;
    eng::Sprite* m_achieveTip = nullptr;
    eng::Sprite* m_tecTip = nullptr;
    eng::Sprite* m_hardTip = nullptr;
    eng::ui::TextBMFont* m_moneyText = nullptr;
    eng::ui::TextBMFont* m_diamondText = nullptr;
    CounterFit m_moneyFit, m_diamondFit;
    eng::ui::Button* m_hardBtn = nullptr;
};
