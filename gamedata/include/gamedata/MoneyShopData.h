#pragma once
// data/money_shop.csv: positional, data row n is offer n of the money shop.
#include <cstddef>
#include <vector>

class MoneyShopData {
public:
    static MoneyShopData* getInstance();
    void initData();

    /// Coins that offer n gives.
    int getMoneyNum(int n) const;
    /// Diamonds that offer n costs.
    int getMoneyPrice(int n) const;
    size_t getOfferCount() const { return nums_.size(); }

private:
    MoneyShopData() = default;
    std::vector<int> nums_, prices_;
};
