/*
 * Keeps a tree of reference-counted nodes, each with a place, a look, timers and actions. A parent
 * holds a reference to each child, while the child has only a plain pointer back. Displayed
 * opacity and colour are pushed down the tree when they change; world transforms are fetched up
 * through the parents on demand and cached against a shared epoch. Entering the stage resumes
 * timers and actions, leaving it pauses them without dropping them, and cleanup drops them.
 * Drawing starts at visit, which passes the combined transform down and calls draw on each visible
 * node.
 */
#include "engine/Node.h"

#include "engine/Action.h"
#include "engine/ActionManager.h"
#include "engine/Director.h"
#include "engine/Event.h"
#include "engine/Scheduler.h"

#include <algorithm>
#include <deque>

namespace eng {

// Holds the global depth of the subtree being visited, so draw code can read it without a
// parameter.
float Node::s_visitGlobalZ = 0;
// One counter serves all parents; only the relative order of siblings matters, so gaps in the
// numbers do no harm.
static unsigned s_arrival = 0;

namespace {
// Snapshots of child lists for onEnter/onExit (children may come and go meanwhile), one per
// nesting depth and reused, so entering and leaving the stage allocates nothing once warm.
std::deque<std::vector<Node*>> g_snapshots; // a deque: growing keeps outer snapshots in place
size_t g_snapshotDepth = 0;
struct ChildSnapshot {
    std::vector<Node*>& kids;
    explicit ChildSnapshot(const std::vector<Node*>& children) : kids(acquire()) {
        kids.assign(children.begin(), children.end());
        // The extra reference keeps a child alive if a callback removes it while the list is being
        // walked.
        for (Node* c : kids) c->retain();
    }
    // The depth drops last. If a release destroys a node and that enters or leaves others, they
    // take a deeper slot and do not overwrite this list.
    ~ChildSnapshot() {
        for (Node* c : kids) c->release();
        kids.clear();
        --g_snapshotDepth;
    }
    static std::vector<Node*>& acquire() {
        if (g_snapshots.size() <= g_snapshotDepth) g_snapshots.resize(g_snapshotDepth + 1);
        return g_snapshots[g_snapshotDepth++];
    }
};
} // namespace

Node::Node() = default;

Node::~Node() {
    // Children held elsewhere survive their parent, so their back pointer is cleared before the
    // reference is given up.
    for (Node* c : children_) {
        c->parent_ = nullptr;
        c->markTransformDirty();
        c->release();
    }
    children_.clear();
    if (!directorExists()) return;
    if (!listeners_.empty()) Director::getInstance()->getEventDispatcher()->removeEventListenersForNode(this);
    // The scheduled update captures a raw pointer to this node, so it must not outlive the node.
    Director::getInstance()->getScheduler()->unscheduleAllForTarget(this);
}

void Node::addChild(Node* child, int localZ, int tag) {
    // Adding a child again to the same parent does nothing: its depth and tag stay as they were.
    if (!child || child->parent_ == this) return;
    // Moving between parents skips cleanup, so the child keeps its timers and actions.
    if (child->parent_) child->removeFromParent(false);
    child->retain();
    child->parent_ = this;
    child->tag_ = tag;
    child->localZ_ = localZ;
    child->orderOfArrival_ = ++s_arrival;
    insertInOrder(child);
    child->markTransformDirty();
    child->updateDisplayedOpacity(cascadeOpacity_ ? displayedOpacity_ : 255);
    child->updateDisplayedColor(cascadeColor_ ? displayedColor_ : Color3B{});
    if (cascadeOpacity_ && !child->cascadeOpacity_) child->setCascadeOpacityEnabled(false);
    if (shader_ == ShaderKind::Grey) child->setGreyScale(true, true);
    // Comes last, so onEnter already sees the child's place, inherited look and parent. Under a
    // parent that is off stage, the child waits for the parent's own onEnter.
    if (running_) child->onEnter();
}

void Node::addChild(Node* child, int localZ, const std::string& name) {
    if (!child) return;
    child->name_ = name;
    // Passing the child's own tag keeps this overload from resetting it.
    addChild(child, localZ, child->tag_);
}

Node* Node::getChildByTag(int tag) const {
    // Children are in drawing order, so among equal tags the one drawn first wins.
    for (Node* c : children_)
        if (c->tag_ == tag) return c;
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    for (Node* c : children_)
        if (c->name_ == name) return c;
    return nullptr;
}

Node* Node::findDescendantByName(const std::string& name) const {
    // Searches depth first: a match deep inside the first child is found before a match on the
    // second child itself.
    for (Node* c : children_) {
        if (c->name_ == name) return c;
        if (Node* d = c->findDescendantByName(name)) return d;
    }
    return nullptr;
}

Node* Node::findDescendantByTag(int tag) const {
    for (Node* c : children_) {
        if (c->tag_ == tag) return c;
        if (Node* d = c->findDescendantByTag(tag)) return d;
    }
    return nullptr;
}

void Node::removeChild(Node* child, bool cleanupChild) {
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) return;
    // Leaves the stage while parent_ is still set, so onExit can reach the parent. With
    // cleanupChild false, timers and actions stay paused and resume if the child is added again.
    if (child->running_) child->onExit();
    if (cleanupChild) child->cleanup();
    child->parent_ = nullptr;
    child->markTransformDirty();
    children_.erase(it);
    // May destroy the child if the parent held the last reference, so nothing touches it
    // afterwards.
    child->release();
}

void Node::removeChildByTag(int tag, bool cleanupChild) {
    if (Node* c = getChildByTag(tag)) removeChild(c, cleanupChild);
}

void Node::removeAllChildren(bool cleanupChild) {
    std::vector<Node*> kids;
    // Empties the list first, so an onExit that adds or removes children of this node cannot
    // disturb the loop; a child added meanwhile stays.
    kids.swap(children_);
    for (Node* c : kids) {
        if (c->running_) c->onExit();
        if (cleanupChild) c->cleanup();
        c->parent_ = nullptr;
        c->markTransformDirty();
        c->release();
    }
}

void Node::removeFromParent(bool cleanupSelf) {
    // This may release the last reference to the node, so a caller that still needs it must hold
    // its own.
    if (parent_) parent_->removeChild(this, cleanupSelf);
}

void Node::reorderChild(Node* child, int localZ) {
    if (!child || child->parent_ != this) return;
    auto it = std::find(children_.begin(), children_.end(), child);
    // Taken out before its depth changes, because insertInOrder does a binary search that needs
    // the rest of the list sorted.
    if (it != children_.end()) children_.erase(it);
    child->localZ_ = localZ;
    // A new arrival number is given even at an unchanged depth, so reordering moves the child in
    // front of its equals.
    child->orderOfArrival_ = ++s_arrival;
    insertInOrder(child);
}

// Children stay in drawing order (depth, then arrival) at all times, so the order the game sees
// is the same whether or not the tree is drawn. The newest arrival goes after its equals.
void Node::insertInOrder(Node* child) {
    // The upper bound lands behind equal depths: for -1, 0, 0, 2 a new 0 goes in at index 3, just
    // before the 2.
    auto at = std::upper_bound(children_.begin(), children_.end(), child->localZ_,
                               [](int z, const Node* c) { return z < c->localZ_; });
    children_.insert(at, child);
}

void Node::setLocalZOrder(int z) {
    if (parent_) parent_->reorderChild(this, z);
    else localZ_ = z;
}

// ---- geometry ----

const Affine& Node::getNodeToParentTransform() const {
    // Rebuilt only after a change; any setter that alters an input of this matrix must mark it
    // dirty, or the old one is returned.
    if (transformDirty_) {
        // Most nodes never turn: their sine and cosine are exactly 0 and 1.
        float cs = 1, sn = 0;
        if (rotation_ != 0) {
            float r = degToRad(rotation_);
            cs = std::cos(r), sn = std::sin(r);
        }
        Vec2 ap(anchor_.x * contentSize_.width, anchor_.y * contentSize_.height);
        // Clockwise rotation with y up: x' = x cos + y sin, y' = -x sin + y cos.
        Affine t;
        // Scale acts before rotation, and a point maps to (a*x + c*y + tx, b*x + d*y + ty). At 90
        // degrees and scale 1, (1, 0) becomes (0, -1): a clockwise quarter turn.
        t.a = cs * scaleX_;
        t.b = -sn * scaleX_;
        t.c = sn * scaleY_;
        t.d = cs * scaleY_;
        Vec2 origin = ignoreAnchor_ ? Vec2() : ap;
        // Local point p maps to position + R*S*(p - origin).
        t.tx = position_.x - (t.a * origin.x + t.c * origin.y);
        t.ty = position_.y - (t.b * origin.x + t.d * origin.y);
        if (ignoreAnchor_) {
            // Rotation and scale still turn about the anchor point.
            Vec2 pivot = ap;
            Vec2 moved(t.a * pivot.x + t.c * pivot.y, t.b * pivot.x + t.d * pivot.y);
            // Keeps the pivot where it would lie unturned and unscaled. With size 100 by 50, a
            // centred anchor, position 0 and scale 2, the pivot (50, 25) would move to (100, 50),
            // so the shift is (-50, -25).
            t.tx = position_.x + pivot.x - moved.x;
            t.ty = position_.y + pivot.y - moved.y;
        }
        transform_ = t;
        transformDirty_ = false;
    }
    return transform_;
}

Affine Node::getNodeToWorldTransform() const {
    // A changed epoch makes every cached world matrix stale, wherever the change was. The
    // recursion refreshes the ancestors too, so siblings asked next reuse their parent's result.
    if (worldEpoch_ != s_transformEpoch) {
        world_ = parent_ ? parent_->getNodeToWorldTransform() * getNodeToParentTransform() : getNodeToParentTransform();
        worldEpoch_ = s_transformEpoch;
    }
    return world_;
}

Affine Node::getWorldToNodeTransform() const {
    if (inverseEpoch_ != s_transformEpoch) {
        worldInverse_ = getNodeToWorldTransform().inverse();
        inverseEpoch_ = s_transformEpoch;
    }
    return worldInverse_;
}

Vec2 Node::convertToWorldSpace(const Vec2& local) const { return getNodeToWorldTransform().apply(local); }
Vec2 Node::convertToNodeSpace(const Vec2& world) const { return getWorldToNodeTransform().apply(world); }

Vec2 Node::convertToWorldSpaceAR(const Vec2& local) const {
    Vec2 ap(anchor_.x * contentSize_.width, anchor_.y * contentSize_.height);
    // The input is measured from the anchor point, so the anchor is added to get coordinates from
    // the content's corner; convertToNodeSpaceAR subtracts it again.
    return convertToWorldSpace(local + ap);
}

Vec2 Node::convertToNodeSpaceAR(const Vec2& world) const {
    Vec2 ap(anchor_.x * contentSize_.width, anchor_.y * contentSize_.height);
    return convertToNodeSpace(world) - ap;
}

Rect Node::getBoundingBox() const {
    const Affine& t = getNodeToParentTransform();
    // In the parent's space. All four corners are needed because a turn can make any of them the
    // extreme: 100 by 50 turned by 90 degrees gives a box of 50 by 100.
    Vec2 p[4] = {t.apply({0, 0}), t.apply({contentSize_.width, 0}), t.apply({0, contentSize_.height}),
                 t.apply({contentSize_.width, contentSize_.height})};
    float minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
    for (auto& q : p) {
        minX = std::min(minX, q.x);
        maxX = std::max(maxX, q.x);
        minY = std::min(minY, q.y);
        maxY = std::max(maxY, q.y);
    }
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

// ---- look ----

bool Node::isVisibleInTree() const {
    for (const Node* n = this; n; n = n->parent_)
        if (!n->visible_) return false;
    return true;
}

void Node::setOpacity(uint8_t o) {
    opacity_ = o;
    uint8_t parentOp = (parent_ && parent_->cascadeOpacity_) ? parent_->displayedOpacity_ : 255;
    updateDisplayedOpacity(parentOp);
}

void Node::updateDisplayedOpacity(uint8_t parentOpacity) {
    // Integer division rounds down: 128 under a parent at 128 shows as 64. opacity_ itself is
    // kept, so the node's own value returns when the parent is opaque again.
    displayedOpacity_ = static_cast<uint8_t>(opacity_ * parentOpacity / 255);
    contentDirty_ = true;
    // Without cascading the children are treated as if under an opaque parent, so their own
    // opacity applies in full.
    uint8_t pass = cascadeOpacity_ ? displayedOpacity_ : 255;
    for (Node* c : children_) c->updateDisplayedOpacity(pass);
}

void Node::setCascadeOpacityEnabled(bool on) {
    cascadeOpacity_ = on;
    uint8_t pass = on ? displayedOpacity_ : 255;
    for (Node* c : children_) c->updateDisplayedOpacity(pass);
}

void Node::setColor(const Color3B& c) {
    color_ = c;
    updateDisplayedColor((parent_ && parent_->cascadeColor_) ? parent_->displayedColor_ : Color3B{});
}

void Node::updateDisplayedColor(const Color3B& p) {
    displayedColor_ = {static_cast<uint8_t>(color_.r * p.r / 255), static_cast<uint8_t>(color_.g * p.g / 255),
                       static_cast<uint8_t>(color_.b * p.b / 255)};
    contentDirty_ = true;
    Color3B pass = cascadeColor_ ? displayedColor_ : Color3B{};
    for (Node* c : children_) c->updateDisplayedColor(pass);
}

void Node::setCascadeColorEnabled(bool on) {
    cascadeColor_ = on;
    Color3B pass = on ? displayedColor_ : Color3B{};
    for (Node* c : children_) c->updateDisplayedColor(pass);
}

void Node::setGreyScale(bool on, bool recursive) {
    shader_ = on ? ShaderKind::Grey : ShaderKind::Normal;
    if (recursive)
        for (Node* c : children_) c->setGreyScale(on, true);
}

// ---- life ----

void Node::onEnter() {
    // Set before the children are walked, so one added by a child's onEnter is entered at once by
    // addChild; the running_ test in the loop stops a second entry.
    running_ = true;
    if (!children_.empty()) {
        // Children may be added or removed by their own onEnter: walk a snapshot.
        ChildSnapshot snap(children_);
        for (Node* c : snap.kids)
            if (c->parent_ == this && !c->running_) c->onEnter();
    }
    if (!paused_) {
        // Runs after the children have entered. A node paused by hand skips this and stays paused
        // until resume.
        Director::getInstance()->getScheduler()->resumeTarget(this);
        Director::getInstance()->getActionManager()->resumeTarget(this);
    }
}

void Node::onExit() {
    // Cleared first, so a child added during the exit is not entered by addChild.
    running_ = false;
    // Steps and actions of a node off the stage wait until it is back.
    Director::getInstance()->getScheduler()->pauseTarget(this);
    Director::getInstance()->getActionManager()->pauseTarget(this);
    if (!children_.empty()) {
        ChildSnapshot snap(children_);
        for (Node* c : snap.kids)
            if (c->running_) c->onExit();
    }
}

void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    for (Node* c : children_) c->cleanup();
}

// ---- scheduling ----

void Node::scheduleUpdate() {
    // Off stage or paused, the callback is registered as paused; onEnter or resume sets it going.
    Director::getInstance()->getScheduler()->scheduleUpdate(this, [this](float dt) { update(dt); }, paused_ || !running_);
}

void Node::unscheduleUpdate() { Director::getInstance()->getScheduler()->unscheduleUpdate(this); }

void Node::schedule(std::function<void(float)> fn, float interval, const std::string& key) {
    schedule(std::move(fn), interval, -1, 0.0f, key);
}

void Node::schedule(std::function<void(float)> fn, float interval, int repeat, float delay, const std::string& key) {
    Director::getInstance()->getScheduler()->schedule(this, key, std::move(fn), interval, repeat, delay, paused_ || !running_);
}

void Node::scheduleOnce(std::function<void(float)> fn, float delay, const std::string& key) {
    Director::getInstance()->getScheduler()->schedule(this, key, std::move(fn), 0.0f, 0, delay, paused_ || !running_);
}

void Node::unschedule(const std::string& key) { Director::getInstance()->getScheduler()->unschedule(this, key); }

void Node::unscheduleAllCallbacks() { Director::getInstance()->getScheduler()->unscheduleAllForTarget(this); }

bool Node::isScheduled(const std::string& key) const {
    return Director::getInstance()->getScheduler()->isScheduled(const_cast<Node*>(this), key);
}

void Node::pause() {
    // Affects this node alone; its children keep running. The flag makes the pause last through
    // leaving and entering the stage.
    paused_ = true;
    Director::getInstance()->getScheduler()->pauseTarget(this);
    Director::getInstance()->getActionManager()->pauseTarget(this);
}

void Node::resume() {
    paused_ = false;
    Director::getInstance()->getScheduler()->resumeTarget(this);
    Director::getInstance()->getActionManager()->resumeTarget(this);
}

// ---- actions ----

Action* Node::runAction(Action* action) {
    if (!action) return nullptr;
    // An action given to a node off stage is held at its start and begins once the node enters.
    Director::getInstance()->getActionManager()->addAction(action, this, paused_ || !running_);
    return action;
}

void Node::stopAllActions() { Director::getInstance()->getActionManager()->removeAllActionsFromTarget(this); }
void Node::stopAction(Action* a) { Director::getInstance()->getActionManager()->removeAction(a); }
void Node::stopActionByTag(int tag) { Director::getInstance()->getActionManager()->removeActionByTag(tag, this); }
void Node::stopAllActionsByTag(int tag) {
    Director::getInstance()->getActionManager()->removeAllActionsByTag(tag, this);
}
Action* Node::getActionByTag(int tag) const {
    return Director::getInstance()->getActionManager()->getActionByTag(tag, this);
}
size_t Node::getNumberOfRunningActions() const {
    return Director::getInstance()->getActionManager()->getNumberOfRunningActionsInTarget(this);
}

// ---- drawing ----

void Node::visit(const Affine& parentTransform, bool parentDirty) {
    (void)parentDirty;
    // A hidden node hides its whole subtree, whatever the children's own flags say.
    if (!visible_) return;
    float savedZ = s_visitGlobalZ;
    // Zero means inherit: children of a node with global depth 5 draw at 5 unless they set their
    // own. The saved value is restored at the end so that siblings are unaffected.
    if (globalZ_ != 0) s_visitGlobalZ = globalZ_;
    Affine world = drawnTransform(parentTransform);
    sortAllChildren();
    size_t i = 0;
    // Children of negative depth go under the node's own picture and the rest over it: depths -1,
    // 0, 2 draw as -1, the node, 0, 2. The index runs on between the loops, so no child is drawn
    // twice.
    for (; i < children_.size() && children_[i]->localZ_ < 0; ++i) children_[i]->visit(world, true);
    draw(world);
    for (; i < children_.size(); ++i) children_[i]->visit(world, true);
    s_visitGlobalZ = savedZ;
}

Affine Node::drawnTransform(const Affine& parentTransform) const {
    // Draw scale and offset change only what is seen, here and in the children drawn below.
    // Bounding boxes and space conversions do not include them.
    if (drawScale_ == 1 && drawOffset_.x == 0 && drawOffset_.y == 0) return parentTransform * getNodeToParentTransform();
    // p -> position + offset + s * (p - position), in the parent's space.
    Affine shown;
    shown.a = shown.d = drawScale_;
    // Scales about the node's position: at x = 100 and scale 1.2 without offset, tx is -20, so 100
    // maps to 120 - 20 and stays put.
    shown.tx = position_.x + drawOffset_.x - drawScale_ * position_.x;
    shown.ty = position_.y + drawOffset_.y - drawScale_ * position_.y;
    return parentTransform * shown * getNodeToParentTransform();
}

void Node::walkInDrawOrder(const std::function<void(Node*)>& fn) {
    // Follows the order of visit but does not test visibility, so fn also receives hidden nodes.
    sortAllChildren();
    size_t i = 0;
    for (; i < children_.size() && children_[i]->localZ_ < 0; ++i) children_[i]->walkInDrawOrder(fn);
    fn(this);
    for (; i < children_.size(); ++i) children_[i]->walkInDrawOrder(fn);
}

void Node::addEventListener(EventListener* l) {
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, this);
}

} // namespace eng
