#pragma once
// The garage bench: the menu bench with the menu skeletons, screens pushed as the menus push
// them, and a finger that waits for page turns like a player would.
#include "MenuFixture.h"

#include "common/Notifications.h"
#include "engine/ui/Button.h"
#include "engine/ui/PageView.h"
#include "gamedata/RoleDataManager.h"
#include "gamedata/TecDataManager.h"
#include "player/GameSkeletonCache.h"

class GarageTest : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        GameSkeletonCache::getInstance()->initUISpine();
        tec = TecDataManager::getInstance();
        cars = RoleDataManager::getInstance();
        // A player past the tutorial unless a test says otherwise.
        user->setGuideOver();
    }
    /// Pushes `layer` on the menu's stack the way the menus do, and lets a frame pass.
    template <class T> T* open(T* layer) {
        EXPECT_NE(layer, nullptr);
        post(note::popLayer, layer);
        director()->step(1);
        return layer;
    }
    template <class T> T* top() const {
        return menu->getLayerStack().empty() ? nullptr : dynamic_cast<T*>(menu->getLayerStack().back());
    }
    /// Steps until the page view has settled; the frames it took.
    int settle(eng::ui::PageView* pv) {
        int frames = 0;
        while (pv->isScrolling() && frames < 600) {
            director()->step(1);
            ++frames;
        }
        director()->step(1);
        return frames;
    }
    /// Technology `id` unlocked at `level` (levels only go up; every test starts from a new file).
    void setTecLevel(int id, int level) {
        if (tec->getTecLv(id) < 0) tec->unlockTec(id);
        while (tec->getTecLv(id) < level) tec->upTecLv(id);
        ASSERT_EQ(tec->getTecLv(id), level);
    }
    /// Warnings of missing pictures, files or atlases since the test began.
    std::string missingAssets() const {
        std::string s;
        for (const std::string& l : logLines)
            if (l.find("missing") != std::string::npos) s += l + "\n";
        return s;
    }

    TecDataManager* tec = nullptr;
    RoleDataManager* cars = nullptr;
};
