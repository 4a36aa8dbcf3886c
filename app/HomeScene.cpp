/*
 * Fills the shared caches behind the logo, then lets the logo's action add the title layer to the
 * same scene. The skeletons are loaded before that action starts, because HomeLayer takes its
 * animation from the cache. Releasing the play button replaces the scene with the level map.
 * preloadShared is static so that the gallery, which opens without the title, can call it too.
 */
#include "app/HomeScene.h"

#include "app/ChooseLevelScene.h"
#include "common/GameSound.h"
#include "app/Resources.h"
#include "engine/Action.h"
#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/SkeletonAnimation.h"
#include "engine/Sprite.h"
#include "engine/TextureCache.h"
#include "engine/ui/Button.h"
#include "player/GameSkeletonCache.h"

using namespace eng;

bool HomeScene::init() {
    if (!Scene::init()) return false;
    Sprite* logo = Sprite::create("logo.png");
    logo->setPosition(360, 640);
    addChild(logo);

    preloadShared();
    // The logo is not removed: it stays in the scene, faded out, beneath the title layer.
    logo->runAction(Sequence::create({DelayTime::create(0.8f), FadeOut::create(0.5f), CallFunc::create([this] {
                                          addChild(HomeLayer::create());
                                      })}));
    GameSound::getInstance()->playMusic("sound/bgm.mp3", true);
    return true;
}

void HomeScene::preloadShared() {
    GameSkeletonCache* cache = GameSkeletonCache::getInstance();
    cache->initSkeletonData();
    cache->initHomeSpine();
    cache->initBossSkeletonData();
    cache->initGuideSkeletonData();

    // Nothing waits for these loads; the empty callback leaves the texture cache to take the
    // results.
    for (const auto& g : guide_png) TextureCache::getInstance()->addImageAsync(g, [](Texture2D*) {});

    AudioEngine* audio = AudioEngine::getInstance();
    audio->preloadBackgroundMusic("sound/bgm.mp3");
    audio->preloadBackgroundMusic("sound/bgm_boss.mp3");
    for (const auto& e : sound_effect) audio->preloadEffect(e);
}

bool HomeLayer::init() {
    if (!Layer::init()) return false;
    Sprite* bg = Sprite::create("bg/home_bg.jpg");
    bg->setPosition(360, 640);
    addChild(bg);

    // All three states use one picture; the press shows through the scaling in clickPlayBtn.
    ui::Button* play = ui::Button::create("home_layer/play_btn.png", "home_layer/play_btn.png",
                                          "home_layer/play_btn.png");
    play->setPosition(Vec2(360, 150));
    play->setName("play_btn");
    play->addTouchEventListener([this](Ref* s, ui::TouchEventType t) { clickPlayBtn(s, t); });
    addChild(play);

    // Without home data the title still works, only without its animation, which lies over the
    // button at the same point.
    if (SkeletonData* data = GameSkeletonCache::getInstance()->getHomeData()) {
        SkeletonAnimation* anim = SkeletonAnimation::createWithData(data);
        anim->setPosition(360, 150);
        anim->setAnimation(0, "animation", true);
        addChild(anim, 1);
    }
    return true;
}

void HomeLayer::clickPlayBtn(Ref* sender, ui::TouchEventType type) {
    auto* btn = static_cast<Node*>(sender);
    switch (type) {
    case ui::TouchEventType::Began:
        GameSound::getInstance()->playEffect("sound/click_btn_1.mp3");
        btn->runAction(ScaleTo::create(0.1f, 0.9f));
        break;
    case ui::TouchEventType::Moved: break;
    case ui::TouchEventType::Ended:
        btn->runAction(ScaleTo::create(0.1f, 1.0f));
        Director::getInstance()->replaceScene(ChooseLevelScene::create());
        break;
    // A cancelled touch only restores the size; the scene changes on Ended alone.
    case ui::TouchEventType::Canceled: btn->runAction(ScaleTo::create(0.1f, 1.0f)); break;
    }
}
