/*
 * Builds a message screen with one way out. create() stores the detail and runs init(), which
 * stacks the mask, the message and the button whose release calls backToMenu(). Both texts pass
 * through tableText(), so they stay readable when the string table lacks them.
 */
#include "ui/ScriptErrorLayer.h"

#include "common/GameSound.h"
#include "common/GameUIHelp.h"
#include "common/SceneRouter.h"
#include "engine/Director.h"
#include "engine/ui/Button.h"
#include "engine/ui/LabelTTF.h"
#include "gamedata/UserDataManager.h"

using namespace eng;

namespace {
// The string table's text, or a plain one where the table lacks the key (the lookup then
// answers the key itself).
std::string tableText(const char* key, const char* fallback) {
    std::string s = UserDataManager::getInstance()->getStringTextByKey(key);
    return s.empty() || s == key ? fallback : s;
}
} // namespace

ScriptErrorLayer* ScriptErrorLayer::create(const std::string& detail) {
    auto* l = new ScriptErrorLayer();
    l->m_detail = detail;
    // Until autorelease() nothing else owns the object, so a failed init() must delete it here.
    if (!l->init()) {
        delete l;
        return nullptr;
    }
    l->autorelease();
    return l;
}

bool ScriptErrorLayer::init() {
    if (!Layer::init()) return false;
    GameUIHelp::addMask(this);

    m_message = tableText(kTextKey, kFallbackText);
    LabelTTF* text = LabelTTF::create(m_message, "font/arial.ttf", 36, Size(600, 0), TextHAlignment::Center);
    text->setPosition(360, 700);
    text->setAnchorPoint(Vec2(0.5f, 0.5f));
    addChild(text, 1);

    ui::Button* back = ui::Button::create("fight_layer/relife_btn.png", "", "", ui::TextureResType::Plist);
    back->setTag(kBackButtonTag);
    back->setPosition(Vec2(360, 520));
    back->setTitleText(tableText(kButtonKey, kFallbackButtonText));
    back->setTitleFontName("font/arial.ttf");
    back->setTitleFontSize(40);
    back->setTouchEnabled(true);
    back->addTouchEventListener([this](Ref*, ui::TouchEventType t) {
        if (t == ui::TouchEventType::Ended) backToMenu();
    });
    addChild(back, 1);
    return true;
}

void ScriptErrorLayer::backToMenu() {
    if (m_leaving) return;
    GameSound::getInstance()->playEffect("sound/click_btn_1.mp3");
    // The time scale belongs to the Director and outlives this layer; without the reset, a changed
    // speed would carry over into the menu.
    Director::getInstance()->setTimeScale(1.0f);
    // A switch that failed (logged) leaves the button working.
    m_leaving = SceneRouter::goToMenu();
}
