#pragma once
// The money shop: four offers that trade diamonds for coins, under the common header. Opened
// from the equipment screen's shop button and from the not-enough-coins tip.
#include "engine/Scene.h"

#include <vector>

namespace eng::ui {
class Button;
class TextBMFont;
class Text;
enum class TouchEventType;
} // namespace eng::ui

class CommonLayer;

/// One offer: its picture, description, coins and diamond price from data/money_shop.csv.
class MoneyNode : public eng::Node {
public:
    static constexpr const char* kLayoutFile = "money_shop.csb";
    static constexpr int kPictureTag = 100;
    static constexpr int kBuyTag = 101;
    static constexpr int kPriceTag = 100; ///< child of the buy button
    static constexpr int kDescriptionTag = 102;
    static constexpr int kCoinsTag = 103;

    static MoneyNode* create(int offer) {
        MoneyNode* n = eng::createWithInit<MoneyNode>();
        if (n && !n->initNode(offer)) return nullptr;
        return n;
    }
    /// Offer number 1 to 4.
    bool initNode(int offer);
    void clickBuyBtn(eng::Ref* sender, eng::ui::TouchEventType type);

    int getOffer() const { return m_offer; }
    int getCoins() const { return m_coins; }
    int getPrice() const { return m_price; }
    eng::ui::Button* getBuyButton() const { return m_buy; }
    eng::ui::TextBMFont* getPriceLabel() const { return m_priceLabel; }
    eng::ui::TextBMFont* getCoinsLabel() const { return m_coinsLabel; }
    eng::ui::Text* getDescription() const { return m_description; }

private:
    int m_offer = 0;
    int m_coins = 0;
    int m_price = 0;
    eng::ui::Button* m_buy = nullptr;
    eng::ui::TextBMFont* m_priceLabel = nullptr;
    eng::ui::TextBMFont* m_coinsLabel = nullptr;
    eng::ui::Text* m_description = nullptr;
};

class MoneyShop : public eng::Layer {
public:
    static constexpr int kOfferCount = 4;

    static MoneyShop* create() { return eng::createWithInit<MoneyShop>(); }
    bool init() override;

    CommonLayer* getHeader() const { return m_header; }
    const std::vector<MoneyNode*>& getOffers() const { return m_offers; }

private:
    CommonLayer* m_header = nullptr;
    std::vector<MoneyNode*> m_offers;
};
