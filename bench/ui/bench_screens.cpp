// Every screen between battles, walked as a player meets them with the real assets: the title
// (its logo and the title layer), the menu scene's loading cover, each chapter page of the map
// and a page turn, the difficulty picker, the garage, shops and pop-ups, the lottery spinning,
// the achievements, the tutorial's overlays, and over a running battle the lifted-finger pause,
// the revive offer and the result screens. For each it prints the most draw calls, texture
// binds (switches from one draw call's texture to the next), distinct textures and vertices of
// one frame over the frames it watched, the CPU time of a frame (step,
// queue, batch and, offscreen, GL with glFinish) and the texture memory alive.
//
// Run: ./bench_screens            (null device, then offscreen GL where there is a context)
//      ./bench_screens --null     (null device only)   ./bench_screens --gl (offscreen only)
#include "common/BattleBench.h"
#include "NullRenderDevice.h"
#include "SdlPlatform.h"

#include "app/ChooseLevelScene.h"
#include "app/FightScene.h"
#include "app/HomeScene.h"
#include "app/SceneRoutes.h"
#include "battle/FightLayer.h"
#include "common/GameInfo.h"
#include "common/Notifications.h"
#include "common/SceneRouter.h"
#include "engine/Director.h"
#include "engine/Event.h"
#include "engine/Log.h"
#include "engine/NotificationCenter.h"
#include "engine/ParticleSystem.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"
#include "engine/SpriteFrameCache.h"
#include "engine/ui/ImageView.h"
#include "engine/Texture2D.h"
#include "engine/ui/LabelTTF.h"
#include "engine/TextureCache.h"
#include "engine/ui/Button.h"
#include "engine/ui/PageView.h"
#include "gamedata/AchieveDataManager.h"
#include "gamedata/GameCalendar.h"
#include "gamedata/TecDataManager.h"
#include "gamedata/UserDataManager.h"
#include "player/GameSkeletonCache.h"
#include "ui/AchievementLayer.h"
#include "ui/ChallengeResultLayer.h"
#include "ui/ChooseGameHard.h"
#include "ui/ChooseLevelLayer.h"
#include "ui/EqumentLayer.h"
#include "ui/GameLoseLayer.h"
#include "ui/GameResultLayer.h"
#include "ui/GameWinLayer.h"
#include "ui/GuideLayer.h"
#include "ui/LotteryLayer.h"
#include "ui/MoneyShop.h"
#include "ui/PrepareLayer.h"
#include "ui/SettingLayer.h"
#include "ui/ShopLayer.h"
#include "ui/TipLayer.h"
#include "ui/UnlockTipLayer.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <string>

using namespace eng;

namespace {

/// Keeps the bytes of every live texture (RGBA8 as uploaded) of the device it wraps.
class TextureBytes {
public:
    void created(uint32_t h, const Image& img) {
        // Four bytes per pixel: a 512 by 256 picture counts as 524288 bytes, half a megabyte.
        const size_t b = size_t(img.width) * size_t(img.height) * 4;
        sizes_[h] = b;
        live_ += b;
    }
    void destroyed(uint32_t h) {
        // An unknown handle is ignored. Without the lookup, a texture destroyed after clear()
        // would be subtracted from a total that no longer holds it, and the unsigned live_ would
        // wrap.
        if (auto it = sizes_.find(h); it != sizes_.end()) {
            live_ -= it->second;
            sizes_.erase(it);
        }
    }
    size_t live() const { return live_; }
    void clear() { sizes_.clear(), live_ = 0; }

private:
    std::map<uint32_t, size_t> sizes_;
    size_t live_ = 0;
};

// Each override calls the null device first, which keeps its own statistics, then notes what the
// trace and the memory column need.
class CountingNullDevice : public NullRenderDevice {
public:
    /// What one draw call drew with (kept for SK_SCREENS_TRACE).
    struct Draw {
        // 0xFFFFFFFF marks a stencil operation instead of a draw; vertices then holds the
        // operation's number.
        uint32_t texture;
        int vertices;
        ShaderKind shader;
        BlendFunc blend;
    };
    void beginFrame(Color4F c, bool clips) override {
        NullRenderDevice::beginFrame(c, clips);
        // Emptied at the start of a frame, so after a step the list still holds that frame's draws
        // for traceDraws().
        draws.clear();
    }
    void drawQuads(int first, int n, const DrawState& s) override {
        NullRenderDevice::drawQuads(first, n, s);
        // n counts quads here, at four vertices each: 10 quads are kept as 40. For drawTriangles n
        // is already a vertex count.
        draws.push_back({s.texture, n * 4, s.shader, s.blend});
    }
    void drawTriangles(int first, int n, const uint16_t* idx, int ni, const DrawState& s) override {
        NullRenderDevice::drawTriangles(first, n, idx, ni, s);
        draws.push_back({s.texture, n, s.shader, s.blend});
    }
    void stencil(StencilOp op, int level, bool inv) override {
        NullRenderDevice::stencil(op, level, inv);
        draws.push_back({0xFFFFFFFFu, int(op), ShaderKind::Normal, {}});
    }
    std::vector<Draw> draws;
    // Width and height as text for the trace, by handle. Entries stay after a texture is
    // destroyed; a handle given out again overwrites its old one.
    std::map<uint32_t, std::string> sizes;
    uint32_t createTexture(const Image& img) override {
        const uint32_t h = NullRenderDevice::createTexture(img);
        bytes.created(h, img);
        sizes[h] = std::to_string(img.width) + "x" + std::to_string(img.height);
        return h;
    }
    void destroyTexture(uint32_t h) override {
        NullRenderDevice::destroyTexture(h);
        bytes.destroyed(h);
    }
    TextureBytes bytes;
};

/// Forwards to the offscreen GL device, counting texture bytes on the way.
class CountingGLDevice : public RenderDevice {
public:
    // The wrapped device is borrowed and not deleted here, so it must outlive this object; in main
    // the platform is declared first and so is destroyed last.
    explicit CountingGLDevice(RenderDevice* gl) : gl_(gl) {}
    const char* name() const override { return gl_->name(); }
    uint32_t createTexture(const Image& img) override {
        const uint32_t h = gl_->createTexture(img);
        bytes.created(h, img);
        return h;
    }
    void destroyTexture(uint32_t h) override {
        gl_->destroyTexture(h);
        bytes.destroyed(h);
    }
    void setTextureFilter(uint32_t h, bool linear) override { gl_->setTextureFilter(h, linear); }
    void updateTexture(uint32_t h, int x, int y, const Image& img) override { gl_->updateTexture(h, x, y, img); }
    void beginFrame(Color4F c, bool clips) override { gl_->beginFrame(c, clips); }
    void setFrameVertices(const Vertex* v, int n) override { gl_->setFrameVertices(v, n); }
    void drawQuads(int first, int n, const DrawState& s) override { gl_->drawQuads(first, n, s); }
    void drawTriangles(int first, int n, const uint16_t* idx, int ni, const DrawState& s) override {
        gl_->drawTriangles(first, n, idx, ni, s);
    }
    void stencil(StencilOp op, int level, bool inv) override { gl_->stencil(op, level, inv); }
    void endFrame() override {
        gl_->endFrame();
        // Waits until GL has finished the frame, so the time measured around step() includes the
        // drawing and not just the queueing of commands.
        glFinish();
        // The wrapped device does the counting, so its figures are copied here for watch(), which
        // asks this wrapper for its statistics.
        stats_ = gl_->stats();
    }
    void setViewport(int w, int h, Rect vp) override { gl_->setViewport(w, h, vp); }
    bool readPixels(Image& out) override { return gl_->readPixels(out); }
    TextureBytes bytes;

private:
    RenderDevice* gl_;
};

// One line of the printed table. The four counts are maxima over the watched frames, the time is
// their mean, and the memory is read once after the last of them.
struct Row {
    std::string screen;
    int drawCalls = 0, binds = 0, textures = 0, vertices = 0;
    double msPerFrame = 0;
    double textureMB = 0;
};

// Set by main before walk() to a device local to main's block, so it is valid only during that
// walk.
RenderDevice* g_device = nullptr;
CountingNullDevice* g_traced = nullptr; // the null device, when SK_SCREENS_TRACE asks for draws

/// Names the textures the running scene's visible nodes draw with: handle -> what draws it.
void nameTextures(Node* n, std::map<uint32_t, std::set<std::string>>& out) {
    // Returning here leaves out the whole subtree, children included.
    if (!n->isVisible()) return;
    auto add = [&](Texture2D* t, const std::string& what) {
        // Holds at most eight different names per texture, so a page shared by many sprites
        // doesn't flood the trace. A null texture is passed over.
        if (t && out[t->getHandle()].size() < 8) out[t->getHandle()].insert(what);
    };
    // A picture name may be a frame on a shared page or a texture of its own; the frame cache is
    // asked first, then the texture cache.
    auto frameTexture = [](const std::string& name) {
        SpriteFrame* f = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
        return f ? f->getTexture() : TextureCache::getInstance()->getTextureForKey(name);
    };
    // The first cast that fits wins, so a node adds at most one name; its children are visited
    // whatever its type.
    if (auto* s = dynamic_cast<Sprite*>(n)) add(s->getTexture(), "sprite " + n->getName());
    else if (auto* l = dynamic_cast<LabelTTF*>(n)) add(l->getTexture(), "text '" + l->getString().substr(0, 16) + "'");
    else if (auto* p = dynamic_cast<ParticleSystem*>(n)) add(p->getTexture(), "particles");
    else if (auto* i = dynamic_cast<ui::ImageView*>(n)) add(frameTexture(i->getTextureName()), i->getTextureName());
    else if (auto* b = dynamic_cast<ui::Button*>(n)) add(frameTexture(b->getNormalTextureName()), b->getNormalTextureName());
    for (Node* c : n->getChildren()) nameTextures(c, out);
}

// Prints the last frame's draws in order, then a list of which nodes use which texture, so a
// handle in the first part can be looked up in the second. Needs g_traced to be set.
void traceDraws(const std::string& screen) {
    std::map<uint32_t, std::set<std::string>> names;
    if (Scene* s = Director::getInstance()->getRunningScene()) nameTextures(s, names);
    std::fprintf(stderr, "-- draws of %s\n", screen.c_str());
    for (const CountingNullDevice::Draw& d : g_traced->draws) {
        // The stencil marker is no real handle, so it is printed apart, with the operation taken
        // from the vertices field.
        if (d.texture == 0xFFFFFFFFu) {
            std::fprintf(stderr, "   stencil op %d\n", d.vertices);
            continue;
        }
        std::fprintf(stderr, "   tex %3u %9s %5d verts  shader %d blend %x/%x\n", d.texture,
                     g_traced->sizes[d.texture].c_str(), d.vertices, int(d.shader), d.blend.src, d.blend.dst);
    }
    for (const auto& [handle, what] : names) {
        std::string list;
        for (const std::string& w : what) list += " " + w;
        std::fprintf(stderr, "   tex %3u %s:%s\n", handle, g_traced->sizes[handle].c_str(), list.c_str());
    }
}
// The texture counter inside the device that g_device points to; main sets the two together.
TextureBytes* g_bytes = nullptr;
std::vector<Row> g_rows;
std::filesystem::path g_saves;

Director* director() { return Director::getInstance(); }

/// Steps `frames` frames and records the busiest of them as `screen`.
void watch(const std::string& screen, int frames, const std::function<void(int)>& beforeFrame = {}) {
    Row r;
    r.screen = screen;
    if (std::getenv("SK_SCREENS_TRACE")) std::fprintf(stderr, "-- %s\n", screen.c_str());
    double total = 0;
    for (int i = 0; i < frames; ++i) {
        // Runs before the clock is read, so its work is not part of the frame time.
        if (beforeFrame) beforeFrame(i);
        const auto t0 = std::chrono::steady_clock::now();
        director()->step(1);
        total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        const DeviceStats& s = g_device->stats();
        // Each column keeps its own maximum, so a row can mix frames: 40 draws with 10 binds, then
        // 30 draws with 12 binds, is recorded as 40 and 12.
        r.drawCalls = std::max(r.drawCalls, s.drawCalls);
        r.binds = std::max(r.binds, s.textureBinds);
        r.textures = std::max(r.textures, s.textures);
        r.vertices = std::max(r.vertices, s.vertices);
        // g_traced is set only when the variable exists, so testing it first keeps strcmp from
        // getting a null pointer. The value "draws" prints the last frame's draw list; another
        // value gives just the screen headings.
        if (g_traced && i == frames - 1 && !std::strcmp(std::getenv("SK_SCREENS_TRACE"), "draws")) traceDraws(screen);
    }
    // A mean over the watched frames, so frames must be above zero.
    r.msPerFrame = total / frames;
    r.textureMB = double(g_bytes->live()) / (1024.0 * 1024.0);
    g_rows.push_back(r);
}

template <class T> T* childOf(Node* parent) {
    // Looks at direct children only and returns the first of type T. A null parent gives an empty
    // list and so null, which lets callers pass on a failed lookup.
    for (Node* c : parent ? parent->getChildren() : std::vector<Node*>{})
        if (auto* t = dynamic_cast<T*>(c)) return t;
    return nullptr;
}

/// An engine on the device with a fresh profile made by `profile`.
void start(const std::function<void(UserDataManager*)>& profile) {
    // Cleared before the engine starts, so its first textures are counted and leftovers of the
    // previous scenario are not.
    g_bytes->clear();
    g_saves = startBenchEngine(*g_device, "screens", SKARNWELL_ASSETS, decodeImageSdl);
    installSceneRoutes();
    // A fixed date gives the calendar the same day on each run; stop() puts the system clock back.
    GameCalendar::setToday({2025, 6, 14});
    UserDataManager* user = UserDataManager::getInstance();
    user->reload();
    TecDataManager::getInstance()->reload();
    AchieveDataManager::getInstance()->reload();
    // Runs after the three reloads, so what it sets is applied on top of the reloaded data.
    profile(user);
    // Reset last: a scenario that needs values in g_GameInfo must set them after start() returns,
    // not inside its profile.
    g_GameInfo = GameInfo{};
}

// Ends what start() began. Each scenario calls it on its early returns too, since the next start()
// builds a new engine.
void stop() {
    GameCalendar::useSystemClock();
    GameSkeletonCache::destoryGameSkeletonCache();
    stopBenchEngine(g_saves);
}

/// The title from its first frame: the logo while the shared data loads, then the title layer.
Node* title(bool watched = false) {
    auto* home = HomeScene::create();
    director()->runWithScene(home);
    if (watched) watch("title: logo (loading)", 40);
    else director()->step(40);
    // Lets the title layer come up before it is looked for. Unwatched, the title takes 40 + 60 =
    // 100 frames; watched, 60 more.
    director()->step(60);
    if (watched) watch("title", 60);
    HomeLayer* layer = childOf<HomeLayer>(home);
    // Null when the layer or its button isn't there; callers check before pressing.
    return layer ? layer->getChildByName("play_btn") : nullptr;
}

/// PLAY pressed on the title; the menu scene's loading cover watched until the map is up.
ChooseLevelLayer* playToMap(Node* play, bool watched = false) {
    // The button's anchor point in world coordinates. Touching down and lifting at this one point,
    // with the same touch id, makes a tap.
    const Vec2 at = play->convertToWorldSpaceAR(Vec2());
    director()->getEventDispatcher()->dispatchTouchBegan(1, at);
    director()->getEventDispatcher()->dispatchTouchEnded(1, at);
    director()->step(2);
    if (watched) watch("menu: loading cover", 3);
    ChooseLevelLayer* map = nullptr;
    // Steps until the map appears among the scene's children, for at most 600 frames, so a menu
    // that doesn't load ends in null instead of a hang. The running scene is asked for again each
    // time because PLAY replaces it.
    for (int i = 0; i < 600 && !(map = childOf<ChooseLevelLayer>(director()->getRunningScene())); ++i)
        director()->step(1);
    return map;
}

// Opens the layer by notification, as the game does, and lets it settle unrecorded before
// watching. The back notification and 30 frames then close it, so that the next screen isn't
// measured on top of it. Needs a menu scene running to answer both.
void pop(Layer* layer, const std::string& screen, int settle = 40, int frames = 60) {
    NotificationCenter::getInstance()->postNotification(note::popLayer, layer);
    director()->step(settle);
    watch(screen, frames);
    NotificationCenter::getInstance()->postNotification(note::clickBackBtn);
    director()->step(30);
}

void newPlayer() {
    // An empty profile function leaves the reloaded data as it is, which is the new player's
    // state.
    start([](UserDataManager*) {});
    Node* play = title(true);
    if (!play) {
        std::fprintf(stderr, "no play button on the title\n");
        stop();
        return;
    }
    playToMap(play, true);
    director()->step(60);
    watch("guide: first-battle guide on the map", 60);
    stop();
}

// Four scenarios, each with its own start() and stop(), so tutorial progress made in one doesn't
// change what the next one shows.
void mapGuides() {
    start([](UserDataManager* u) { u->setCompleteLevel(1); });
    Node* play = title();
    ChooseLevelLayer* map = play ? playToMap(play) : nullptr;
    GuideLayer* guide = map ? childOf<GuideLayer>(director()->getRunningScene()) : nullptr;
    // Waits up to 600 frames for the guide to be ready; a null guide ends the loop at once and the
    // block below is skipped.
    for (int i = 0; guide && i < 600 && !guide->isReady(); ++i) director()->step(1);
    if (guide) {
        // This tap leaves the guide up: the last scenario taps the same place and then uses the
        // guide again. The 60 frames let the spotlight settle before it is watched.
        guide->touchEnded(Vec2(600, 1000));
        director()->step(60);
        watch("guide: spotlight on the map", 60);
    }
    stop();

    start([](UserDataManager* u) {
        u->setCompleteLevel(1);
        u->setOpenNewLevel(true);
    });
    play = title();
    // Set after start(), which resets g_GameInfo, and before PLAY, so it is in place when the map
    // is built.
    g_GameInfo.isNewComplete = true;
    if (play && playToMap(play)) watch("guide: new level revealed on the map", 90);
    stop();

    start([](UserDataManager* u) { u->setCompleteLevel(1); });
    play = title();
    if (play && playToMap(play)) {
        director()->step(60);
        NotificationCenter::getInstance()->postNotification(note::popLayer, PrepareLayer::create());
        director()->step(90);
        watch("guide: upgrade guide on the prepare screen", 60);
    }
    stop();

    // The same screen as a player reaches it: the map's spotlight tapped, which closes the map's
    // tutorial and opens the prepare screen (above, the screen is popped over the map's tutorial).
    start([](UserDataManager* u) { u->setCompleteLevel(1); });
    play = title();
    map = play ? playToMap(play) : nullptr;
    guide = map ? childOf<GuideLayer>(director()->getRunningScene()) : nullptr;
    for (int i = 0; guide && i < 600 && !guide->isReady(); ++i) director()->step(1);
    if (guide) {
        guide->touchEnded(Vec2(600, 1000));
        director()->step(60);
        guide->touchEnded(Vec2(360, 367)); // inside the spotlight: the guide goes
        director()->step(90);
        watch("guide: upgrade guide, reached through the map", 60);
    }
    stop();
}

void menus() {
    start([](UserDataManager* u) {
        u->setCompleteLevel(12);
        u->setGuideOver();
        // Adding the difference brings the balance to a fixed figure whatever the profile starts
        // with: from 300, 24700 is added to reach 25000.
        u->addMoney(25000 - u->getMoney());
        u->addDiamond(200 - u->getDiamond());
        u->setLuckCoin(1000);
    });
    // Filled in after start(), whose reload would otherwise come later and replace these values.
    AchieveDataManager* ach = AchieveDataManager::getInstance();
    ach->setAchieveNum(1, 12);
    ach->setAchieveNum(2, 100);
    for (int i = 0; i < 9; ++i) ach->addAchieveLv(3);
    Node* play = title();
    ChooseLevelLayer* map = play ? playToMap(play) : nullptr;
    if (!map) {
        std::fprintf(stderr, "no map\n");
        stop();
        return;
    }
    director()->step(60);
    ui::PageView* pages = map->getPageView();
    for (int page = 0; page < pages->getPageCount(); ++page) {
        // Jumps straight to the page and gives it 30 unrecorded frames, so the turn itself isn't
        // counted in the chapter's row.
        pages->setCurrentPageIndex(page);
        director()->step(30);
        // Pages run against the chapters: with five pages, index 0 is labelled chapter 5 and index
        // 4 chapter 1.
        watch("map: chapter " + std::to_string(pages->getPageCount() - page), 30);
    }
    // Goes from the last page, chapter 1, down to index 1, scrolling to the page before each time.
    // The label names the target: with five pages, index 4 scrolls to index 3, which is chapter 2.
    for (int page = pages->getPageCount() - 1; page > 0; --page) {
        pages->setCurrentPageIndex(page);
        // Two frames put the jump behind, so the 20 watched ones show the scroll, with two
        // chapters in view.
        director()->step(2);
        pages->scrollToPage(page - 1);
        watch("map: turning to chapter " + std::to_string(pages->getPageCount() - page + 1), 20);
    }
    // Chapter 3 by the labels above, and the backdrop of the pop-ups that follow. Needs at least
    // three pages.
    pages->setCurrentPageIndex(pages->getPageCount() - 3);
    director()->step(30);
    pop(ChooseGameHard::create(), "difficulty picker");
    pop(PrepareLayer::create(), "prepare (garage)");
    pop(EqumentLayer::create(), "equipment");
    pop(ShopLayer::create(), "car shop");
    pop(MoneyShop::create(), "money shop");
    pop(SettingLayer::create(), "settings");
    // Text and button are set before pop(), which starts stepping frames at once; the unlock
    // dialog's id below likewise.
    TipLayer* tip = TipLayer::create();
    tip->setTipString(UserDataManager::getInstance()->getStringTextByKey("tip_str_[5]"));
    tip->showMoneyShopBtn();
    pop(tip, "tips");
    UnlockTipLayer* unlock = UnlockTipLayer::create();
    unlock->setUnlockId(2004);
    pop(unlock, "unlock dialog");
    pop(AchievementLayer::create(), "achievements");

    // Not shown through pop(), which would close it after one watch: the same layer has to stay
    // open for the spin. It is left open until stop().
    LotteryLayer* lottery = LotteryLayer::create();
    NotificationCenter::getInstance()->postNotification(note::popLayer, lottery);
    director()->step(20);
    watch("lottery", 30);
    // Calls the button's handler directly with the event of a finished press, so no touch position
    // is needed.
    lottery->clickLotteryBtn(lottery->getDrawButton(), ui::TouchEventType::Ended);
    director()->step(30);
    watch("lottery: spinning", 90);
    stop();
}

void battleScreens() {
    start([](UserDataManager* u) {
        u->setCompleteLevel(12);
        u->setGuideOver();
    });
    // goToBattle() takes no arguments, so level and mode are set here first, and after start(),
    // which resets them.
    g_GameInfo.curLevel = 5;
    g_GameInfo.gameMode = 1;
    // This scenario skips the title, where the shared data is otherwise loaded, so it is loaded
    // here before the battle.
    HomeScene::preloadShared();
    SceneRouter::goToBattle();
    // FightLayer::getInstance() would make a battle of its own: wait for the scene's.
    auto* fight = dynamic_cast<FightScene*>(director()->getRunningScene());
    // The running scene is fetched again after each step because it may change while loading. The
    // cast gives null for another kind of scene, and the wait ends after 600 frames.
    for (int i = 0; i < 600 && !(fight && fight->isBattleBuilt()); ++i) {
        director()->step(1);
        fight = dynamic_cast<FightScene*>(director()->getRunningScene());
    }
    FightLayer* battle = fight && fight->isBattleBuilt() ? FightLayer::getInstance() : nullptr;
    if (!battle) {
        std::fprintf(stderr, "no battle\n");
        stop();
        return;
    }
    director()->step(30);
    watch("battle: pause (finger lifted, before the start)", 30);
    EventDispatcher* ev = director()->getEventDispatcher();
    // Holding the finger down for 240 frames lets the battle run, so the pause after lifting it is
    // drawn over a battle in progress, unlike the first one.
    ev->dispatchTouchBegan(1, Vec2(360, 200));
    director()->step(240);
    ev->dispatchTouchEnded(1, Vec2(360, 200));
    director()->step(30);
    watch("battle: pause (finger lifted)", 30);
    battle->showRelifeLayer();
    director()->step(30);
    watch("battle: revive offer", 30);
    Scene* scene = director()->getRunningScene();
    g_GameInfo.score = 12345;
    g_GameInfo.moneyNum = 321;
    // Shows one result screen over the battle, records it and takes it away again, so the next
    // isn't drawn over it. The high z-order puts it above the battle's own layers.
    auto result = [&](Node* layer, const std::string& screen) {
        scene->addChild(layer, 20000);
        auto* r = dynamic_cast<GameResultLayer*>(layer);
        // Only layers derived from GameResultLayer report when they are ready; for another type
        // the cast is null and just the fixed 30 frames pass.
        for (int i = 0; r && i < 600 && !r->isReady(); ++i) director()->step(1);
        director()->step(30);
        watch(screen, 60);
        layer->removeFromParent();
        director()->step(2);
    };
    result(GameWinLayer::create(), "result: win");
    result(GameLoseLayer::create(), "result: lose");
    // Set before the call, because the layer is created as its argument. The mode goes back to 1
    // afterwards.
    g_GameInfo.gameMode = 2;
    result(ChallengeResultLayer::create(), "result: challenge");
    g_GameInfo.gameMode = 1;
    stop();
}

void walk(const char* device) {
    // The rows are global, so the null device's rows would otherwise appear again in the GL table.
    g_rows.clear();
    newPlayer();
    mapGuides();
    menus();
    battleScreens();
    std::printf("\n%s device: the busiest frame of each screen\n", device);
    std::printf("%-48s %6s %6s %9s %9s %10s %10s\n", "screen", "draws", "binds", "textures", "vertices", "ms/frame",
                "tex MB");
    for (const Row& r : g_rows)
        std::printf("%-48s %6d %6d %9d %9d %10.3f %10.1f\n", r.screen.c_str(), r.drawCalls, r.binds, r.textures,
                    r.vertices, r.msPerFrame, r.textureMB);
    // Pushes the table out before a second walk starts writing to stderr, which matters when
    // stdout is a pipe or file and is buffered.
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    bool null = true, gl = true;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--null")) gl = false;
        else if (!std::strcmp(argv[i], "--gl")) null = false;
        else {
            std::fprintf(stderr, "usage: %s [--null | --gl]\n", argv[0]);
            return 2;
        }
    }
    // Only errors logged from here on count, so the check at the end compares with this figure.
    const unsigned long long errorsBefore = loggedErrorCount();
    if (null) {
        CountingNullDevice dev;
        g_device = &dev;
        g_bytes = &dev.bytes;
        if (std::getenv("SK_SCREENS_TRACE")) g_traced = &dev;
        walk("null");
        // The device dies with this block and the GL wrapper keeps no draw list, so draws are
        // traced for the null device only.
        g_traced = nullptr;
    }
    if (gl) {
        SdlPlatform platform;
        PlatformConfig cfg;
        cfg.headless = true;
        platform.init(cfg, {});
        // Having no GL context is not a failure: the walk is skipped and the exit code still
        // depends on the logged errors alone.
        if (!platform.hasGL()) {
            std::printf("no offscreen GL context: the GL walk is skipped\n");
        } else {
            CountingGLDevice dev(platform.device());
            g_device = &dev;
            g_bytes = &dev.bytes;
            walk("offscreen GL");
        }
    }
    if (const unsigned long long errors = loggedErrorCount() - errorsBefore) {
        std::fprintf(stderr, "%s: FAILED: the engine logged %llu error(s) during the walk\n", argv[0], errors);
        // 1 means the engine logged errors, although the tables were printed; 2 is kept for a
        // wrong argument.
        return 1;
    }
    return 0;
}
