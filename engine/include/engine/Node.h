#pragma once
// The scene-graph node. A node's position places its anchor point in the parent's space;
// its children live in its own space, whose origin is the node's bottom-left corner.
#include "engine/Ref.h"
#include "engine/RenderDevice.h"
#include "engine/Types.h"

#include <functional>
#include <string>
#include <vector>

namespace eng {

class Action;
class Scheduler;
class ActionManager;
class EventListener;

class Node : public Ref {
public:
    static constexpr int kInvalidTag = -1;

    static Node* create() { return createWithInit<Node>(); }
    Node();
    ~Node() override;
    virtual bool init() { return true; }

    // ---- tree ----
    virtual void addChild(Node* child, int localZ, int tag);
    void addChild(Node* child, int localZ = 0) { addChild(child, localZ, child ? child->tag_ : kInvalidTag); }
    void addChild(Node* child, int localZ, const std::string& name);
    Node* getChildByTag(int tag) const;
    Node* getChildByName(const std::string& name) const;
    /// Depth-first search of the whole subtree by name (layouts nest deeply).
    Node* findDescendantByName(const std::string& name) const;
    Node* findDescendantByTag(int tag) const;
    /// `cleanup` stops the child's actions and scheduled steps as it leaves.
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeAllChildren(bool cleanup = true);
    void removeFromParent(bool cleanup = true);
    Node* getParent() const { return parent_; }
    const std::vector<Node*>& getChildren() const { return children_; }
    size_t getChildrenCount() const { return children_.size(); }
    /// When the node last joined or moved within its parent: drawing order among equal depths.
    unsigned getOrderOfArrival() const { return orderOfArrival_; }
    void reorderChild(Node* child, int localZ);

    int getTag() const { return tag_; }
    void setTag(int t) { tag_ = t; }
    const std::string& getName() const { return name_; }
    void setName(const std::string& n) { name_ = n; }
    int getLocalZOrder() const { return localZ_; }
    void setLocalZOrder(int z);
    /// A non-zero global depth draws this node (and its subtree) above or below the rest.
    float getGlobalZOrder() const { return globalZ_; }
    void setGlobalZOrder(float z) { globalZ_ = z; }
    /// Opaque game data slot.
    void setUserData(void* d) { userData_ = d; }
    void* getUserData() const { return userData_; }

    // ---- geometry ----
    virtual void setPosition(const Vec2& p) { position_ = p; markTransformDirty(); }
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getPosition() const { return position_; }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    void setPositionX(float x) { setPosition(Vec2(x, position_.y)); }
    void setPositionY(float y) { setPosition(Vec2(position_.x, y)); }
    virtual void setAnchorPoint(const Vec2& a) { anchor_ = a; markTransformDirty(); }
    const Vec2& getAnchorPoint() const { return anchor_; }
    virtual void setContentSize(const Size& s) { contentSize_ = s; markTransformDirty(); contentDirty_ = true; }
    const Size& getContentSize() const { return contentSize_; }
    void setScale(float s) { setScaleX(s); setScaleY(s); }
    void setScale(float sx, float sy) { setScaleX(sx); setScaleY(sy); }
    virtual void setScaleX(float s) { scaleX_ = s; markTransformDirty(); }
    virtual void setScaleY(float s) { scaleY_ = s; markTransformDirty(); }
    /// Valid when both axes share one scale.
    float getScale() const { return scaleX_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    /// Degrees, positive clockwise.
    virtual void setRotation(float deg) { rotation_ = deg; markTransformDirty(); }
    float getRotation() const { return rotation_; }
    /// Layers and scenes place their bottom-left corner at the position, whatever the anchor.
    void setIgnoreAnchorPointForPosition(bool ignore) { ignoreAnchor_ = ignore; markTransformDirty(); }
    bool isIgnoreAnchorPointForPosition() const { return ignoreAnchor_; }

    /// Box in the parent's space (the transformed content rectangle's bounds).
    Rect getBoundingBox() const;
    /// Local -> parent transform.
    const Affine& getNodeToParentTransform() const;
    Affine getNodeToWorldTransform() const;
    Affine getWorldToNodeTransform() const;
    Vec2 convertToWorldSpace(const Vec2& local) const;
    Vec2 convertToNodeSpace(const Vec2& world) const;
    /// The same, measured from the anchor point instead of the bottom-left corner.
    Vec2 convertToWorldSpaceAR(const Vec2& local) const;
    Vec2 convertToNodeSpaceAR(const Vec2& world) const;

    // ---- look ----
    virtual void setVisible(bool v) { visible_ = v; }
    bool isVisible() const { return visible_; }
    /// Visible itself and through every ancestor.
    bool isVisibleInTree() const;
    virtual void setOpacity(uint8_t o);
    uint8_t getOpacity() const { return opacity_; }
    /// Opacity after the parent's cascade.
    uint8_t getDisplayedOpacity() const { return displayedOpacity_; }
    /// When enabled, this node's opacity multiplies into its children's.
    void setCascadeOpacityEnabled(bool on);
    bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }
    virtual void setColor(const Color3B& c);
    const Color3B& getColor() const { return color_; }
    const Color3B& getDisplayedColor() const { return displayedColor_; }
    void setCascadeColorEnabled(bool on);
    /// Draws this node (and, when `recursive`, its subtree) in grey.
    virtual void setGreyScale(bool on, bool recursive = true);
    bool isGreyScale() const { return shader_ == ShaderKind::Grey; }
    /// The fragment program of this node alone (children keep theirs). Under ShaderKind::Flash
    /// the colour says how far each channel is lifted towards white (black: the picture as it
    /// is, white: a white silhouette), which is how hit flashes fade.
    void setShaderKind(ShaderKind k) { shader_ = k; }
    ShaderKind getShaderKind() const { return shader_; }

    // ---- presentation: how the node is shown, never what it is ----
    // A shake, a knock or a pop moves or scales what is drawn without moving the node: its
    // position, bounds, conversions between spaces and touch areas stay as they are, so game
    // rules that read them cannot tell. The shift is in the parent's space; the scale turns
    // about the node's position (its anchor point).
    void setDrawOffset(const Vec2& offset) { drawOffset_ = offset; }
    const Vec2& getDrawOffset() const { return drawOffset_; }
    void setDrawScale(float scale) { drawScale_ = scale; }
    float getDrawScale() const { return drawScale_; }
    /// A node that is only for show (effects): nothing the game decides lives under it, and
    /// what compares runs (state digests) leaves its subtree out.
    void setCosmetic(bool on) { cosmetic_ = on; }
    bool isCosmetic() const { return cosmetic_; }

    // ---- life ----
    virtual void onEnter();
    virtual void onExit();
    bool isRunning() const { return running_; }
    /// Stops actions and scheduled steps (a node that leaves for good).
    virtual void cleanup();

    // ---- scheduling (the director's scheduler; dt is scaled by the global time scale) ----
    /// Calls update(dt) every frame.
    void scheduleUpdate();
    void unscheduleUpdate();
    virtual void update(float dt) { (void)dt; }
    /// Calls `fn` every `interval` seconds (0 = every frame), `repeat` extra times after the
    /// first (-1 forever), starting after `delay`. Replaces a step of the same key.
    void schedule(std::function<void(float)> fn, float interval, const std::string& key);
    void schedule(std::function<void(float)> fn, float interval, int repeat, float delay, const std::string& key);
    void scheduleOnce(std::function<void(float)> fn, float delay, const std::string& key);
    void unschedule(const std::string& key);
    void unscheduleAllCallbacks();
    bool isScheduled(const std::string& key) const;
    /// Pauses / resumes this node's scheduled steps, actions and touch listeners.
    void pause();
    void resume();
    bool isPaused() const { return paused_; }

    // ---- actions ----
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    void stopAllActionsByTag(int tag);
    Action* getActionByTag(int tag) const;
    size_t getNumberOfRunningActions() const;

    // ---- drawing ----
    /// Walks the subtree in drawing order and queues its drawing.
    virtual void visit(const Affine& parentTransform, bool parentDirty);
    /// Queues this node's own drawing; `transform` maps local to world design points.
    virtual void draw(const Affine& transform) { (void)transform; }
    /// Children are always in drawing order (local depth, then arrival): adding and reordering
    /// keep them so. Kept for callers that sort before walking.
    void sortAllChildren() {}
    void insertInOrder(Node* child);
    /// Visits `fn` on this subtree in drawing order (what is drawn last comes last).
    void walkInDrawOrder(const std::function<void(Node*)>& fn);

    // ---- input ----
    /// Listeners tied to this node are dispatched while it runs, by its drawing order.
    void addEventListener(EventListener* l);

protected:
    /// Local -> world as drawn: the node's transform with its presentation offset and scale.
    Affine drawnTransform(const Affine& parentTransform) const;
    void updateDisplayedOpacity(uint8_t parentOpacity);
    void updateDisplayedColor(const Color3B& parentColor);
    float effectiveGlobalZ(float inherited) const { return globalZ_ != 0 ? globalZ_ : inherited; }

    Vec2 position_;
    Vec2 anchor_;
    Size contentSize_;
    float scaleX_ = 1, scaleY_ = 1;
    float rotation_ = 0;
    bool ignoreAnchor_ = false;
    bool visible_ = true;
    uint8_t opacity_ = 255;
    uint8_t displayedOpacity_ = 255;
    bool cascadeOpacity_ = false;
    Color3B color_;
    Color3B displayedColor_;
    bool cascadeColor_ = false;
    ShaderKind shader_ = ShaderKind::Normal;
    Vec2 drawOffset_;
    float drawScale_ = 1;
    bool cosmetic_ = false;
    int tag_ = kInvalidTag;
    std::string name_;
    int localZ_ = 0;
    float globalZ_ = 0;
    unsigned orderOfArrival_ = 0;
    bool running_ = false;
    bool paused_ = false;
    bool contentDirty_ = true;
    /// Called by everything that moves the node relative to its parent (or changes the parent).
    void markTransformDirty() {
        transformDirty_ = true;
        ++s_transformEpoch;
    }
    mutable bool transformDirty_ = true;
    mutable Affine transform_;
    // World transforms (and their inverse) are cached until any node anywhere moves: a move
    // bumps one global epoch, so a cache is valid exactly while the epoch it was made in lasts.
    // Queries between moves (collisions, the bot's look at the road) then cost one product.
    static inline uint64_t s_transformEpoch = 1;
    mutable uint64_t worldEpoch_ = 0, inverseEpoch_ = 0;
    mutable Affine world_, worldInverse_;
    Node* parent_ = nullptr;
    std::vector<Node*> children_;
    std::vector<EventListener*> listeners_;
    void* userData_ = nullptr;
    friend class EventDispatcher;

public:
    /// Global depth of the subtree being visited (children of a lifted node stay lifted);
    /// draw() implementations queue their geometry at this depth.
    static float s_visitGlobalZ;
};

} // namespace eng
