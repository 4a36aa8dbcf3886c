/*
 * Puts up the battle HUD and keeps its figures current. Setup takes a node tree from the layout
 * file or, failing that, from code, then finds the parts by tag and keeps plain pointers to them.
 * The update, show and hide methods write through those pointers without a null check, so init has
 * to succeed before they are called. Money and score are read from g_GameInfo at the moment of
 * each update call, so a change there shows only after the next call.
 */
#include "battle/FightMenuLayer.h"

#include "common/GameInfo.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <string>

using namespace eng;
using namespace eng::ui;

bool FightMenuLayer::init() {
    if (!Layer::init()) return false;
    Node* root = nullptr;
    // A missing file and a layout that yields no node both leave root null and lead to the
    // built-in HUD.
    if (FileUtils::getInstance()->isFileExist(kLayoutFile)) root = LayoutLoader::createNode(kLayoutFile);
    m_fromLayout = root != nullptr;
    if (!root) {
        logOnce(kLayoutFile, std::string(kLayoutFile) + " not found; the HUD is built in code");
        root = buildInCode();
    }
    addChild(root);
    m_startTip = root->findDescendantByTag(kStartTipTag);
    m_continueTip = root->findDescendantByTag(kContinueTipTag);
    // The cast gives null for a node of another type, so a wrong type under the right tag counts
    // as a missing part below.
    m_moneyText = dynamic_cast<TextBMFont*>(root->findDescendantByTag(kMoneyTextTag));
    m_scoreText = dynamic_cast<TextBMFont*>(root->findDescendantByTag(kScoreTextTag));
    m_hpBar = dynamic_cast<LoadingBar*>(root->findDescendantByTag(kHpBarTag));
    if (!m_startTip || !m_continueTip || !m_moneyText || !m_scoreText || !m_hpBar) {
        // A layout without one of the five parts: show the built-in HUD rather than a broken one.
        logf(LogLevel::Error, "%s lacks one of the HUD parts (tags 100-104); using the built-in HUD", kLayoutFile);
        removeChild(root);
        root = buildInCode();
        addChild(root);
        m_fromLayout = false;
        // All five pointers still refer to the removed tree and must be replaced. Direct child
        // lookup and static casts suffice because buildInCode hangs these exact types straight
        // under its root.
        m_startTip = root->getChildByTag(kStartTipTag);
        m_continueTip = root->getChildByTag(kContinueTipTag);
        m_moneyText = static_cast<TextBMFont*>(root->getChildByTag(kMoneyTextTag));
        m_scoreText = static_cast<TextBMFont*>(root->getChildByTag(kScoreTextTag));
        m_hpBar = static_cast<LoadingBar*>(root->getChildByTag(kHpBarTag));
    }
    m_moneyText->setString("0");
    m_scoreText->setString("0");
    // Looked up last so that it comes from the tree that was kept. The built-in HUD has no node of
    // this name, which leaves the pointer null.
    m_coinIcon = root->findDescendantByName("coin");
    return true;
}

Vec2 FightMenuLayer::getCoinTarget() const {
    // Goes through world space because the coin may sit at any depth in the layout.
    if (m_coinIcon) return convertToNodeSpace(m_coinIcon->convertToWorldSpaceAR(Vec2()));
    // No coin picture: just left of the figures.
    return convertToNodeSpace(m_moneyText->convertToWorldSpaceAR(Vec2())) - Vec2(60, 0);
}

void FightMenuLayer::setMoneyInFlight(int amount) {
    // Replaces the previous amount rather than adding to it, so callers pass the whole sum still
    // in flight.
    m_moneyInFlight = amount;
    updateMoney();
}

Node* FightMenuLayer::buildInCode() {
    // The same five parts, tags and names as the layout file.
    Node* root = Node::create();
    root->setName("fight_menu_layer");

    ImageView* hpFrame = ImageView::create("fight_layer/hp_frame.png", TextureResType::Plist);
    hpFrame->setPosition(Vec2(200, 1230));
    root->addChild(hpFrame);
    LoadingBar* hp = LoadingBar::create("fight_layer/hp_bar.png", TextureResType::Plist, 100);
    hp->setPosition(Vec2(200, 1230));
    hp->setName("hp_bar");
    root->addChild(hp, 1, kHpBarTag);

    ImageView* moneyFrame = ImageView::create("fight_layer/money_frame.png", TextureResType::Plist);
    moneyFrame->setPosition(Vec2(560, 1230));
    root->addChild(moneyFrame);
    TextBMFont* money = TextBMFont::create("0", "font/fight_score.fnt");
    money->setPosition(Vec2(580, 1230));
    money->setName("money_text");
    root->addChild(money, 1, kMoneyTextTag);

    ImageView* scoreFrame = ImageView::create("fight_layer/score_frame.png", TextureResType::Plist);
    scoreFrame->setPosition(Vec2(560, 1170));
    root->addChild(scoreFrame);
    TextBMFont* score = TextBMFont::create("0", "font/fight_score.fnt");
    score->setPosition(Vec2(580, 1170));
    score->setName("score_text");
    root->addChild(score, 1, kScoreTextTag);

    ImageView* start = ImageView::create("fight_layer/start_tip.png", TextureResType::Plist);
    start->setPosition(Vec2(360, 520));
    start->setName("start_tip");
    root->addChild(start, 2, kStartTipTag);
    ImageView* cont = ImageView::create("fight_layer/continue_tip.png", TextureResType::Plist);
    cont->setPosition(Vec2(360, 520));
    cont->setName("continue_tip");
    // Both tips share one spot, so only the start tip is visible at first.
    cont->setVisible(false);
    root->addChild(cont, 2, kContinueTipTag);
    return root;
}

void FightMenuLayer::updateMoney() {
    // With 50 coins and 8 in flight this shows 42; with 3 and 5 it shows 0, not -2.
    m_moneyText->setString(std::to_string(std::max(0, g_GameInfo.moneyNum - m_moneyInFlight)));
}
void FightMenuLayer::updateScore() { m_scoreText->setString(std::to_string(g_GameInfo.score)); }
void FightMenuLayer::updateHp(float percent) { m_hpBar->setPercent(percent); }
void FightMenuLayer::hideStartTip() { m_startTip->setVisible(false); }
void FightMenuLayer::showContinueTip() { m_continueTip->setVisible(true); }
void FightMenuLayer::hideContinueTip() { m_continueTip->setVisible(false); }
