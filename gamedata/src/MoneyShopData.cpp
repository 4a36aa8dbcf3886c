/*
 * Loads the amount and price of each money shop offer at the first getInstance call and serves
 * them by offer number.
 */
#include "gamedata/MoneyShopData.h"

#include "TableUtil.h"

using namespace gamedata_detail;

namespace {
const std::string kFile = "data/money_shop.csv";
}

MoneyShopData* MoneyShopData::getInstance() {
    static MoneyShopData* inst = [] {
        auto* m = new MoneyShopData();
        m->initData();
        return m;
    }();
    return inst;
}

void MoneyShopData::initData() {
    // Loading again (tests, tools) starts from an empty table.
    nums_.clear();
    prices_.clear();
    CSVParser::Csv csv(kFile);
    // Skips the header and pushes to both vectors in each pass, so one position fits both.
    for (unsigned r = 1; r < csv.getRowCount(); ++r) {
        nums_.push_back(intField(csv, r, 1, kFile, 0, kMaxAmount));
        prices_.push_back(intField(csv, r, 2, kFile, 0, kMaxAmount));
    }
}

// Offers count from 1; an unknown number is logged and gives 0.
int MoneyShopData::getMoneyNum(int n) const { return at(nums_, positionOf(n, 1), kFile, n); }
int MoneyShopData::getMoneyPrice(int n) const { return at(prices_, positionOf(n, 1), kFile, n); }
