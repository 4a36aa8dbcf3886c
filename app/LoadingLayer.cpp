/*
 * Covers a scene while a list of images loads, thinning with each arrival. After the last one it
 * posts loadingOver, then removes itself.
 */
#include "app/LoadingLayer.h"

#include "common/Notifications.h"
#include "app/Resources.h"
#include "engine/Action.h"
#include "engine/NotificationCenter.h"
#include "engine/TextureCache.h"

using namespace eng;

bool LoadingLayer::init() {
    if (!Layer::init()) return false;
    cover_ = LayerColor::create(Color4B{255, 255, 255, 255}, 720, 1280);
    addChild(cover_);
    total_ = loaded_ = 0;
    return true;
}

void LoadingLayer::loadList(const std::vector<std::string>& names) {
    // The total is set before the first request, because every callback compares against it.
    beginCount(int(names.size()));
    // The layer stays alive for the loads it requested even if its scene goes first.
    for (const auto& n : names) {
        // One retain per request, given back by its callback; the release comes last there because
        // it may destroy the layer.
        retain();
        TextureCache::getInstance()->addImageAsync(n, [this](Texture2D* t) {
            loadingCallBack(t);
            release();
        });
    }
}

void LoadingLayer::loadUIRes() { loadList({ui_res_png.begin(), ui_res_png.end()}); }
void LoadingLayer::loadFightRes() { loadList({fight_res_png.begin(), fight_res_png.end()}); }

void LoadingLayer::loadingCallBack(Texture2D*) {
    ++loaded_;
    // The faded amount is truncated, so the first of 17 gives 255 - 7 = 248.
    float faded = (float(loaded_) / float(total_)) * 125.0f;
    // Ends at 255 - 125 = 130, so the cover is still partly opaque until it is removed.
    cover_->setOpacity(static_cast<uint8_t>(255 - static_cast<int>(faded)));
    if (loaded_ == total_) {
        runAction(Sequence::create({DelayTime::create(0.2f), CallFunc::create([this] {
                                        // Posted before the cover goes, so the scene builds its
                                        // content behind it.
                                        NotificationCenter::getInstance()->postNotification(note::loadingOver);
                                        removeFromParent();
                                    })}));
    }
}
