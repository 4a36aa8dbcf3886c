#pragma once
// The header bar of the full-screen menus (achievements, equipment, lottery, money shop, car
// shop): coin and diamond counters that follow the profile, a title picture, settings and
// back buttons, and a panel that describes a technology for five seconds. It dims and blocks
// what lies below its screen, so a screen adds it before (beneath) its own content.
#include "engine/Scene.h"
#include "ui/CounterFit.h"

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

class CommonLayer : public eng::Layer {
public:
    static constexpr const char* kLayoutFile = "common_layer.csb";
    static constexpr int kSettingTag = 100;
    static constexpr int kAddTag = 101;
    static constexpr int kBackTag = 102;
    static constexpr int kDiamondTag = 103;
    static constexpr int kMoneyTag = 104;
    static constexpr int kTitleTag = 105;
    static constexpr int kDesPanelTag = 106;
    static constexpr int kDesTextTag = 100; ///< child of the description panel
    /// How long a technology's description stays up after the last request.
    static constexpr float kDesSeconds = 5.0f;

    static CommonLayer* create() { return eng::createWithInit<CommonLayer>(); }
    ~CommonLayer() override;
    bool init() override;
    void onEnter() override;
    void onExit() override;

    /// The title picture: a sprite frame of a loaded atlas, e.g. "car_shop/shop_title.png".
    void setTitleName(const std::string& frameName);
    void hideAddBtn();
    /// Refresh one counter from the profile.
    void updateMoney(eng::Ref* sender);
    void updateDiamond(eng::Ref* sender);
    /// Shows technology `sender` (a BoxedInt holding its id) on the description panel.
    void showEquDes(eng::Ref* sender);

    void registerNotification();
    void removeNotification();

    void clickSettingBtn(eng::Ref* sender, eng::ui::TouchEventType type);
    void clickBackBtn(eng::Ref* sender, eng::ui::TouchEventType type);
    void clickAddBtn(eng::Ref* sender, eng::ui::TouchEventType type);

    eng::ui::Button* getSettingButton() const { return m_setting; }
    eng::ui::Button* getAddButton() const { return m_add; }
    eng::ui::Button* getBackButton() const { return m_back; }
    eng::ui::TextBMFont* getMoneyLabel() const { return m_money; }
    eng::ui::TextBMFont* getDiamondLabel() const { return m_diamond; }
    eng::Sprite* getTitle() const { return m_title; }
    eng::Node* getDesPanel() const { return m_desPanel; }
    eng::ui::Text* getDesText() const { return m_desText; }

private:
    eng::ui::Button* m_setting = nullptr;
    eng::ui::Button* m_add = nullptr;
    eng::ui::Button* m_back = nullptr;
    eng::ui::TextBMFont* m_money = nullptr;
    eng::ui::TextBMFont* m_diamond = nullptr;
    CounterFit m_moneyFit, m_diamondFit;
    eng::Sprite* m_title = nullptr;
    eng::Node* m_desPanel = nullptr;
    eng::ui::Text* m_desText = nullptr;
};
