#pragma once
// A modal message box with an OK button and, when asked for, a button that leads to the money
// shop. Shown by posting "popLayer" with it; both buttons close it with "clickBackBtn".
#include "engine/Scene.h"

#include <string>

namespace eng::ui {
class Button;
class Text;
enum class TouchEventType;
} // namespace eng::ui

class TipLayer : public eng::Layer {
public:
    static constexpr const char* kLayoutFile = "common_tip_layer.csb";
    static constexpr int kOkTag = 101;
    static constexpr int kTextTag = 102;
    static constexpr int kMoneyShopTag = 103;
    /// Where the OK button moves when the money-shop button shows beside it.
    static constexpr float kOkXBesideShop = 300.0f;

    static TipLayer* create() { return eng::createWithInit<TipLayer>(); }
    bool init() override;

    void setTipString(const std::string& text);
    /// Shows the money-shop button and moves OK aside to make room.
    void showMoneyShopBtn();

    void clickOkBtn(eng::Ref* sender, eng::ui::TouchEventType type);
    void clickMoneyShopBtn(eng::Ref* sender, eng::ui::TouchEventType type);

    eng::ui::Button* getOkButton() const { return m_ok; }
    eng::ui::Button* getMoneyShopButton() const { return m_shop; }
    eng::ui::Text* getTipText() const { return m_text; }

private:
    eng::ui::Button* m_ok = nullptr;
    eng::ui::Button* m_shop = nullptr;
    eng::ui::Text* m_text = nullptr;
};
