#pragma once
// The modal dialog that unlocks a technology at once for diamonds. The equipment tile that
// offers the unlock creates it, gives it the id and posts "popLayer" with it; paying posts
// "unlockEqu" with the id for the tile to unlock and save the technology.
#include "engine/Scene.h"

namespace eng::ui {
class Button;
class Text;
class TextBMFont;
enum class TouchEventType;
} // namespace eng::ui

class UnlockTipLayer : public eng::Layer {
public:
    static constexpr const char* kLayoutFile = "unlock_equ_tip_layer.csb";
    static constexpr int kCloseTag = 100;
    static constexpr int kUnlockTag = 101;
    static constexpr int kTextTag = 102;
    static constexpr int kPriceTag = 103; ///< child of the unlock button

    static UnlockTipLayer* create() { return eng::createWithInit<UnlockTipLayer>(); }
    bool init() override;

    /// The technology to unlock: its price and the level that would unlock it for free.
    void setUnlockId(int id);
    int getUnlockId() const { return m_id; }
    int getUnlockPrice() const { return m_price; }

    void clickUnlockBtn(eng::Ref* sender, eng::ui::TouchEventType type);
    void clickCloseBtn(eng::Ref* sender, eng::ui::TouchEventType type);

    eng::ui::Button* getCloseButton() const { return m_close; }
    eng::ui::Button* getUnlockButton() const { return m_unlock; }
    eng::ui::TextBMFont* getPriceLabel() const { return m_priceLabel; }
    eng::ui::Text* getTipText() const { return m_text; }

private:
    int m_id = 0;
    int m_price = 0;
    /// Set once paid or refused, so a second release cannot pay twice.
    bool m_done = false;
    eng::ui::Button* m_close = nullptr;
    eng::ui::Button* m_unlock = nullptr;
    eng::ui::TextBMFont* m_priceLabel = nullptr;
    eng::ui::Text* m_text = nullptr;
};
