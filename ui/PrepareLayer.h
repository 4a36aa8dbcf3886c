#pragma once
// The prepare screen between the level map and a battle: which level is next, one page per car
// (owned cars first), buying a car with diamonds, the three car technologies on equipment
// tiles, and the play button that saves the car shown and starts the battle. The previews
// follow the tiles' upgrade notifications while the screen is on the stage.
#include "engine/Scene.h"

#include <vector>

namespace eng::ui {
class Button;
class PageView;
class TextBMFont;
class Text;
enum class TouchEventType;
} // namespace eng::ui
namespace eng {
class Sprite;
}

class Car;
class EquNode;

class PrepareLayer : public eng::Layer {
public:
    static constexpr const char* kLayoutFile = "prepare_layer.csb";
    static constexpr int kNameFrameTag = 100;
    static constexpr int kPageViewTag = 101;
    static constexpr int kPlayTag = 102;
    static constexpr int kLeftTag = 103;
    static constexpr int kRightTag = 104;
    static constexpr int kCloseTag = 105;
    static constexpr int kLevelTag = 106;
    static constexpr int kTitleTag = 107;
    static constexpr int kCarShowTag = 108;
    // Children of the play button.
    static constexpr int kPlayIconTag = 108;
    static constexpr int kPlayTextTag = 109;
    static constexpr int kPriceTag = 110;
    static constexpr int kTileIds[3] = {2010, 2011, 2012};
    /// Depth of the upgrade tutorial, above everything of the screen.
    static constexpr int kGuideZ = 1000;

    static PrepareLayer* create() { return eng::createWithInit<PrepareLayer>(); }
    ~PrepareLayer() override;
    bool init() override;
    void onEnter() override;
    void onExit() override;

    void clickPlayBtn(eng::Ref* sender, eng::ui::TouchEventType type);
    void clickLeftBtn(eng::Ref* sender, eng::ui::TouchEventType type);
    void clickRightBtn(eng::Ref* sender, eng::ui::TouchEventType type);
    void clickCloseBtn(eng::Ref* sender, eng::ui::TouchEventType type);
    /// A page turn completed.
    void pageViewEvent();
    /// The play button for the car of page `page`: play, buy, or out of reach.
    void updateCarState(int page);
    void unlockCar(int carId, int price);
    void noEnoughDiamond();

    // Notification handlers.
    void upCarMainWeapon(eng::Ref* sender);
    void upCarSideWeapon(eng::Ref* sender);
    void unlockSideWeapon(eng::Ref* sender);
    void guideUpEqument(eng::Ref* sender);
    void checkShowUpEnableTip(eng::Ref* sender);
    void registerNotification();
    void removeNotifiacetion();

    eng::ui::PageView* getPageView() const { return m_pageView; }
    eng::ui::Button* getPlayButton() const { return m_play; }
    eng::ui::Button* getLeftButton() const { return m_left; }
    eng::ui::Button* getRightButton() const { return m_right; }
    eng::ui::Button* getCloseButton() const { return m_close; }
    eng::Sprite* getPlayIcon() const { return m_playIcon; }
    eng::ui::TextBMFont* getPriceLabel() const { return m_price; }
    const std::vector<Car*>& getCars() const { return m_cars; }
    const std::vector<EquNode*>& getEquNodes() const { return m_equNodes; }
    const std::vector<int>& getCarIds() const { return m_carIds; }
    /// The car of the page shown (0 without pages).
    int getCurrentCarId() const;
    bool isPageSettled() const { return m_pageSettled; }

private:
    void buildTitle(eng::Node* root);
    void buildPages();
    void updateArrows();
    void postTip(const std::string& text);

    eng::ui::Button* m_play = nullptr;
    eng::ui::Button* m_left = nullptr;
    eng::ui::Button* m_right = nullptr;
    eng::ui::Button* m_close = nullptr;
    eng::ui::PageView* m_pageView = nullptr;
    eng::Sprite* m_playIcon = nullptr;
    eng::ui::Text* m_playText = nullptr;
    eng::ui::TextBMFont* m_price = nullptr;
    int m_pageIndex = 0;
    /// No page turn is under way; the play button acts on the page it describes only then.
    bool m_pageSettled = true;
    std::vector<Car*> m_cars;
    std::vector<EquNode*> m_equNodes;
    std::vector<int> m_carIds;
};
