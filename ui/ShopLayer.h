#pragma once
// The car shop: all twelve cars on two vertical pages of six, each with its name, picture and a
// button that marks the chosen car, chooses an owned one or buys one with diamonds once the
// progress allows it; a strip on top shows the chosen car's attack, hit points and coin bonus.
#include "engine/Scene.h"

#include <string>
#include <vector>

namespace eng {
class LayerColor;
class Sprite;
namespace ui {
class Button;
class PageView;
class Text;
enum class TouchEventType;
} // namespace ui
} // namespace eng

class CommonLayer;

class ShopLayer : public eng::Layer {
public:
    static constexpr const char* kItemLayoutFile = "car_shop_node.csb";
    static constexpr int kNameTag = 100;
    static constexpr int kCarTag = 101;
    static constexpr int kBuyTag = 102;
    // Children of the buy button.
    static constexpr int kStateTag = 100;
    static constexpr int kPriceIconTag = 101;
    static constexpr int kPriceTag = 102;
    /// Buy buttons are tagged index + this, picture buttons with their car id.
    static constexpr int kBuyTagBase = 2001;
    static constexpr int kCarCount = 12;
    static constexpr int kPerPage = 6;
    static constexpr int kSelectBoxTag = 300;

    static ShopLayer* create() { return eng::createWithInit<ShopLayer>(); }
    bool init() override;

    /// The item of car index `index` (car id 1001 + index).
    eng::Node* createItem(int index);
    void initCarAttribute();
    void selectCar(int index);
    void unSelectCar(int index);

    void clickCar(eng::Ref* sender, eng::ui::TouchEventType type);
    void clickBuyBtn(eng::Ref* sender, eng::ui::TouchEventType type);
    void clickArrBtn(eng::Ref* sender, eng::ui::TouchEventType type);
    void pageViewEvent();

    /// The coin bonus as the strip shows it: 1.25 gives 125.
    static int bonusPercent(float multiplier);

    CommonLayer* getHeader() const { return m_header; }
    eng::ui::PageView* getPageView() const { return m_pageView; }
    eng::ui::Button* getArrow() const { return m_arrow; }
    eng::Node* getItem(int index) const;
    eng::ui::Button* getBuyButton(int index) const;
    eng::ui::Button* getCarButton(int index) const;
    eng::Sprite* getSelectBox() const { return m_selectBox; }
    eng::ui::Text* getAttackLabel() const { return m_attack; }
    eng::ui::Text* getHpLabel() const { return m_hp; }
    eng::ui::Text* getBonusLabel() const { return m_bonus; }
    int getSelectedIndex() const { return m_selectedIndex; }
    bool isArrowReady() const { return m_arrowReady; }

private:
    eng::Sprite* statePicture(int index) const;
    void refreshAttributes(int carId);
    void postTip(const std::string& text);

    CommonLayer* m_header = nullptr;
    eng::Sprite* m_selectBox = nullptr;
    eng::ui::Text* m_attack = nullptr;
    eng::ui::Text* m_hp = nullptr;
    eng::ui::Text* m_bonus = nullptr;
    eng::ui::Button* m_arrow = nullptr;
    eng::ui::PageView* m_pageView = nullptr;
    std::vector<eng::Node*> m_items;
    bool m_arrowReady = true;
    /// -1 until the chosen car's item is made (a chosen car that is not owned marks nothing).
    int m_selectedIndex = -1;
};
