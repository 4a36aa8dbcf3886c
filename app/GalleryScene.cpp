/*
 * Lays single battle objects out in grid cells on pages 720 points wide. init puts up the cover
 * that a battle uses; when its loads end, loadingOver registers the battle atlases, takes the page
 * descriptions from pages() and has buildPage turn each into a node. buildPage calls the entries'
 * functions, scales what they return to fit and records it in m_placed, which getPlaced reads.
 * Until then there is no page view, so showPage and visit check for it.
 */
#include "app/GalleryScene.h"

#include "app/FightScene.h"
#include "app/HomeScene.h"
#include "app/LoadingLayer.h"
#include "engine/Director.h"
#include "engine/ClippingNode.h"
#include "engine/DrawNode.h"
#include "engine/Event.h"
#include "engine/Log.h"
#include "engine/SkeletonAnimation.h"
#include "engine/Sprite.h"
#include "engine/ui/LabelTTF.h"
#include "engine/ui/Layout.h"
#include "engine/ui/PageView.h"
#include "gamedata/GameIds.h"
#include "hostiles/Boss.h"
#include "hostiles/BossFactory.h"
#include "hostiles/Enemy.h"
#include "hostiles/Fire.h"
#include "hostiles/LittleBoss.h"
#include "hostiles/Laser.h"
#include "hostiles/Obstacle.h"
#include "player/Item.h"
#include "player/Wingman.h"

#include <algorithm>
#include <cmath>
#include <limits>

using namespace eng;

namespace {

const char* const kFont = "font/brevane_1.ttf";
const Color4B kRoad{58, 60, 70, 255};
const Color4F kCellLine{1, 1, 1, 0.18f};

/// The box that the pictures of `root`'s subtree cover, in `root`'s own space.
Rect pictureBounds(Node* root) {
    // Starts inside out, so the first corner sets all four limits; if nothing is measured, x1
    // stays below x0, which the end of the function tests.
    float x0 = std::numeric_limits<float>::max(), y0 = x0, x1 = -x0, y1 = -x0;
    const Affine toRoot = root->getWorldToNodeTransform();
    auto add = [&](Node* n, const Rect& local) {
        const Vec2 corners[4] = {Vec2(local.getMinX(), local.getMinY()), Vec2(local.getMaxX(), local.getMinY()),
                                 Vec2(local.getMinX(), local.getMaxY()), Vec2(local.getMaxX(), local.getMaxY())};
        // Goes through world space and back into the root's space, with all four corners, because
        // a rotated part can have its extremes at any of them.
        const Affine toWorld = n->getNodeToWorldTransform();
        for (const Vec2& c : corners) {
            const Vec2 p = toRoot.apply(toWorld.apply(c));
            x0 = std::min(x0, p.x);
            y0 = std::min(y0, p.y);
            x1 = std::max(x1, p.x);
            y1 = std::max(y1, p.y);
        }
    };
    std::function<void(Node*)> walk = [&](Node* n) {
        // A hidden node hides its children too, so the whole branch is left out.
        if (!n->isVisible()) return;
        if (auto* s = dynamic_cast<SkeletonAnimation*>(n)) {
            // The bounds follow the bones, and no frame has run yet to place them, so they are
            // placed here.
            s->updateWorldTransform();
            const Rect b = s->getSkeletonBounds();
            if (b.size.width > 0 && b.size.height > 0) add(n, b);
        } else if (auto* sp = dynamic_cast<Sprite*>(n)) {
            const Size cs = sp->getContentSize();
            if (cs.width > 0 && cs.height > 0) add(n, Rect(0, 0, cs.width, cs.height));
        }
        for (Node* c : n->getChildren()) walk(c);
    };
    walk(root);
    // Nothing measurable gives an 80 by 80 box around the origin, which puts the object's origin
    // in the middle of its space.
    if (x1 < x0) return Rect(-40, -40, 80, 80);
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

/// Shrinks `label` to `width` when its text is wider.
void fitWidth(Node* label, float width) {
    // The content size leaves out the label's own scale. In a four-column cell the width allowed
    // is 174 - 12 = 162, so a text 324 wide is scaled to 0.5.
    const float w = label->getContentSize().width;
    if (w > width) label->setScale(width / w);
}

// Like the other makers below, returns null when the object cannot be created; buildPage then
// leaves the cell empty but keeps its label.
Node* wingman(int kind) {
    Wingman* w = Wingman::create(nullptr);
    if (!w) return nullptr;
    w->initWingman(kind);
    // Still, and out for good: no weapon, no countdown.
    w->stopShoot();
    w->unscheduleAllCallbacks();
    w->showWingman();
    return w;
}

/// A beam at `length` points, hanging down from its origin.
Node* beam(int kind, float length) {
    Laser* l = Laser::create(nullptr);
    if (!l || !l->initLaser(kind)) return nullptr;
    // The floor of 1 keeps a beam without height from dividing by zero. For a beam 170 high and a
    // length of 340, shoot gets 2.
    const float h = std::max(1.f, l->getBeamSize().height);
    l->shoot(length / h);
    return l;
}

Node* flame() {
    Fire* f = Fire::create(nullptr);
    if (!f) return nullptr;
    f->initFire();
    return f;
}

Node* enemy(int id) {
    Enemy* e = Enemy::create(nullptr);
    if (!e) return nullptr;
    e->initEnemyData(id);
    return e;
}

Node* obstacle(int id) {
    Obstacle* o = Obstacle::create(nullptr);
    if (!o) return nullptr;
    o->initObstacle(id);
    return o;
}

Node* pickup(int id) {
    Item* i = Item::create(nullptr);
    if (!i) return nullptr;
    i->initItem(id);
    return i;
}

} // namespace

// Makes no objects, only functions that make them later, so it can be called before any texture is
// loaded. Empty bounds leave the measuring to pictureBounds.
std::vector<GalleryScene::Page> GalleryScene::pages() {
    std::vector<Page> out;
    {
        Page p{"WINGMEN, BEAMS, FLAMES", 4, {}};
        p.entries.push_back({"wingman 2001 missiles", [] { return wingman(WingmanId::kMissile); }, {}});
        p.entries.push_back({"wingman 2004 beam", [] { return wingman(WingmanId::kLaser); }, {}});
        p.entries.push_back({"wingman 2013 saw", [] { return wingman(WingmanId::kChainsaw); }, {}});
        // Its particles fly in screen points whatever the node's scale: shown whole at full
        // size from its nozzle down to where its cell ends.
        p.entries.push_back({"flame", flame, Rect(-60, -470, 120, 470), true});
        // The box repeats the 340 points asked of beam(), so change both together. It lies below
        // zero because the beam hangs from its origin.
        for (int kind = 1; kind <= 4; ++kind)
            p.entries.push_back({"beam " + std::to_string(kind), [kind] { return beam(kind, 340); }, Rect(-45, -340, 90, 340)});
        out.push_back(std::move(p));
    }
    {
        Page p{"ENEMIES: SMALL, MEDIUM, LARGE", 3, {}};
        p.entries.push_back({"small 3001", [] { return enemy(3001); }, {}});
        p.entries.push_back({"medium 3021", [] { return enemy(3021); }, {}});
        p.entries.push_back({"large 2007", [] { return enemy(2007); }, {}});
        out.push_back(std::move(p));
    }
    {
        Page p{"OBSTACLES", 4, {}};
        // The id is captured by value, since the function runs long after the loop has ended.
        for (int id = 6001; id <= 6016; ++id) p.entries.push_back({"obstacle " + std::to_string(id), [id] { return obstacle(id); }, {}});
        out.push_back(std::move(p));
    }
    {
        Page p{"PICKUPS", 4, {}};
        // These ids overlap those of the enemies: 3001 is also the small enemy, so an id means
        // something only together with its maker.
        for (int id = 3001; id <= 3012; ++id) p.entries.push_back({"pickup " + std::to_string(id), [id] { return pickup(id); }, {}});
        out.push_back(std::move(p));
    }
    {
        Page p{"BOSSES", 2, {}};
        for (int id = 5001; id <= 5005; ++id)
            p.entries.push_back({"boss " + std::to_string(id), [id] { return static_cast<Node*>(BossFactory::createBoss(id, nullptr)); }, {}});
        out.push_back(std::move(p));
    }
    {
        Page p{"LITTLE BOSSES", 2, {}};
        for (int id = 4001; id <= 4005; ++id)
            p.entries.push_back({"little boss " + std::to_string(id),
                                 [id] { return static_cast<Node*>(BossFactory::createLittleBoss(id, nullptr)); }, {}});
        out.push_back(std::move(p));
    }
    return out;
}

bool GalleryScene::init() {
    if (!LayerStackScene::init()) return false;
    // The time scale belongs to the director and not to a scene, so a slowed value would carry
    // over into this one.
    Director::getInstance()->setTimeScale(1.0f);
    registerNotification();
    // What the title would have loaded (skeletons) and what a battle loads (its textures).
    HomeScene::preloadShared();
    LoadingLayer* cover = LoadingLayer::create();
    cover->loadFightRes();
    addChild(cover, 1000);
    return true;
}

void GalleryScene::loadingOver(Ref*) {
    if (m_built) return;
    m_built = true;
    // Registers the sprite frames before buildPage makes the objects that draw from them.
    FightScene::addRes();
    addChild(LayerColor::create(kRoad, 720, 1280), -10);

    m_pageView = ui::PageView::create();
    m_pageView->setContentSize(Size(720, 1280));
    m_pageView->setTouchEnabled(true);
    m_pageView->setTurnDuration(0.4f);
    addChild(m_pageView);
    const std::vector<Page> all = pages();
    // Sized before the first page is built: buildPage writes to its own slot and takes the total
    // from the size, as in "1/6".
    m_placed.resize(all.size());
    for (size_t i = 0; i < all.size(); ++i) m_pageView->addPage(buildPage(all[i], int(i)));

    auto* keys = EventListenerKeyboard::create();
    keys->onKeyReleased = [this](KeyCode k) {
        // The checks stop at both ends: with six pages, Right does nothing at index 5 and Left
        // nothing at index 0.
        const int at = m_pageView->getCurrentPageIndex();
        if (k == KeyCode::Left && at > 0) m_pageView->scrollToPage(at - 1);
        if (k == KeyCode::Right && at + 1 < m_pageView->getPageCount()) m_pageView->scrollToPage(at + 1);
    };
    addEventListener(keys);
}

Node* GalleryScene::buildPage(const Page& page, int index) {
    std::vector<Placed>& placed = m_placed[size_t(index)];
    ui::Layout* root = ui::Layout::create();
    root->setContentSize(Size(720, 1280));
    LabelTTF* title = LabelTTF::create(std::to_string(index + 1) + "/" + std::to_string(m_placed.size()) + "  " + page.title,
                                       kFont, 34);
    title->enableOutline(Color3B{20, 20, 28}, 3);
    fitWidth(title, 720 - 2 * kMargin);
    title->setPosition(360, 1280 - kTitleHeight / 2);
    root->addChild(title);

    const int columns = std::max(1, page.columns);
    // Rounds up, so a part-filled last row counts: 8 entries in 4 columns give (8 + 3) / 4 = 2
    // rows, and 5 in 2 columns give 3.
    const int rows = (int(page.entries.size()) + columns - 1) / columns;
    const float cellW = (720.f - 2 * kMargin) / float(columns);
    const float cellH = (1280.f - kTitleHeight - kMargin) / float(std::max(1, rows));
    DrawNode* grid = DrawNode::create();
    // Added before the objects, so that they are drawn over the cell lines; the labels go above
    // both at depth 10.
    root->addChild(grid);
    for (size_t i = 0; i < page.entries.size(); ++i) {
        const Entry& e = page.entries[i];
        const int col = int(i) % columns, row = int(i) / columns;
        // y grows upwards, so row 0 is the top one. With two rows, cellH is 1158 / 2 = 579 and the
        // cells start at 1170 - 579 = 591 and at 12, the bottom margin.
        const Rect cell(kMargin + cellW * float(col), 1280.f - kTitleHeight - cellH * float(row + 1), cellW, cellH);
        grid->drawRect(Vec2(cell.getMinX() + 3, cell.getMinY() + 3), Vec2(cell.getMaxX() - 3, cell.getMaxY() - 3), kCellLine);
        LabelTTF* label = LabelTTF::create(e.label, kFont, 22);
        label->enableOutline(Color3B{20, 20, 28}, 2);
        fitWidth(label, cellW - 12);
        label->setPosition(cell.getMidX(), cell.getMinY() + kLabelHeight / 2 + 4);
        root->addChild(label, 10);

        Node* object = e.make ? e.make() : nullptr;
        // Recorded even when null, so the indices in m_placed match those of the page's entries.
        placed.push_back({e.label, object, cell});
        if (!object) {
            logError("gallery: " + e.label + " could not be made");
            continue;
        }
        // Fitted into the cell above its label, never enlarged.
        const Rect b = e.bounds.size.width > 0 ? e.bounds : pictureBounds(object);
        const float room = 0.9f;
        const float availW = cellW * room, availH = (cellH - kLabelHeight) * room;
        // The flame's cell is 174 by 579, leaving 156.6 by 485.1 for its box of 120 by 470. Both
        // ratios exceed 1, so it stays at full size, as its particles need.
        const float scale = std::min({1.f, availW / std::max(1.f, b.size.width), availH / std::max(1.f, b.size.height)});
        // Replaces any scale the object had; that is right for measured boxes, because
        // pictureBounds works in the object's own space, which leaves its own scale out.
        object->setScale(scale);
        const Vec2 centre(cell.getMidX(), cell.getMinY() + kLabelHeight + (cellH - kLabelHeight) / 2);
        // Centres the box and not the origin. The flame's box has its middle at (0, -235), so its
        // origin goes 235 points above the centre.
        object->setPosition(centre - Vec2(b.getMidX(), b.getMidY()) * scale);
        if (!e.clip) {
            root->addChild(object);
            continue;
        }
        // The filled shape is the stencil: the object shows only where it covers, which is inside
        // the cell lines and above the label.
        DrawNode* shape = DrawNode::create();
        shape->drawSolidRect(Vec2(cell.getMinX() + 4, cell.getMinY() + kLabelHeight), Vec2(cell.getMaxX() - 4, cell.getMaxY() - 4),
                             Color4F{1, 1, 1, 1});
        ClippingNode* clip = ClippingNode::create(shape);
        clip->addChild(object);
        root->addChild(clip);
    }
    return root;
}

// Any index is accepted. One out of range, or any before the pages are built, gives a shared empty
// list, static so that the reference stays valid.
const std::vector<GalleryScene::Placed>& GalleryScene::getPlaced(int index) const {
    static const std::vector<Placed> kNone;
    return index >= 0 && index < int(m_placed.size()) ? m_placed[size_t(index)] : kNone;
}

void GalleryScene::showPage(int index) {
    if (m_pageView && index >= 0 && index < m_pageView->getPageCount()) m_pageView->setCurrentPageIndex(index);
}

void GalleryScene::visit(const Affine& parentTransform, bool parentDirty) {
    // Only the pages on screen are drawn (two while one turns).
    if (m_pageView)
        for (Node* page : m_pageView->getPages()) {
            // Decided before the base class draws, so it holds for this frame. Halfway through a
            // turn one page may start at -300 and the next at 420, and both show; a page starting
            // at exactly 720 does not.
            const float left = page->convertToWorldSpace(Vec2()).x;
            page->setVisible(left < 720 && left + 720 > 0);
        }
    LayerStackScene::visit(parentTransform, parentDirty);
}

void GalleryScene::onExit() {
    LayerStackScene::onExit();
    FightScene::removeRes();
}
