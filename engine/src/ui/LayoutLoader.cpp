/*
 * Turns a layout description in JSON text into a live tree of nodes and widgets. Text first goes
 * through detail::readLayout, which checks all of it and fills a NodeDesc tree, so no node is
 * created from a file that fails to read. build then walks that tree from the root down: makeOwn
 * creates the node with the settings of its kind, applyCommon adds the shared ones, and the
 * children follow by recursion. A nested layout file is built by the same path, with the including
 * node's written keys laid over its root.
 */
#include "engine/ui/LayoutLoader.h"

#include "LayoutReader.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/PageView.h"
#include "engine/ui/Text.h"

namespace eng::ui {

using detail::Kind;
using detail::NodeDesc;

namespace {

// Declared early because makeOwn and build call each other: a LayoutFile node is made by building
// the tree nested in it.
Node* build(const NodeDesc& d);

// Both settings are optional, so a key left out of the file keeps the default of the widget's own
// class.
void applyTouch(Widget* w, const NodeDesc& d) {
    if (d.touchEnabled) w->setTouchEnabled(*d.touchEnabled);
    if (d.swallowTouches) w->setSwallowTouches(*d.swallowTouches);
}

/// The keys every kind shares. `mask` limits them to those present (nested-file overrides).
void applyCommon(Node* n, const NodeDesc& d, uint32_t mask) {
    using namespace detail;
    if (mask & kName) n->setName(d.name);
    if (mask & kTag) n->setTag(d.tag);
    if (mask & kAnchor) n->setAnchorPoint(d.anchor);
    if (mask & kPosition) n->setPosition(d.position);
    if (mask & kScale) n->setScale(d.scale.x, d.scale.y);
    if (mask & kRotation) n->setRotation(d.rotation);
    if (mask & kVisible) n->setVisible(d.visible);
    if (mask & kCascadeOpacity) n->setCascadeOpacityEnabled(d.cascadeOpacity);
    if (mask & kCascadeColor) n->setCascadeColorEnabled(d.cascadeColor);
    if (mask & kOpacity) n->setOpacity(d.opacity);
    if (mask & kZOrder) n->setLocalZOrder(d.zOrder);
    if (mask & kColor) {
        // A text's colour is the colour of its glyphs; everything else takes it as a tint.
        if (auto* t = dynamic_cast<Text*>(n)) t->setTextColor(d.color);
        else n->setColor(d.color);
    }
    if (mask & kSize) {
        // For a text the size is the box its glyphs are laid out in. Sprites, bitmap-font texts
        // and loading bars ignore a size even when the file gives one.
        if (auto* t = dynamic_cast<Text*>(n)) t->setTextAreaSize(d.size);
        else if (!dynamic_cast<Sprite*>(n) && !dynamic_cast<TextBMFont*>(n) && !dynamic_cast<LoadingBar*>(n))
            n->setContentSize(d.size);
    }
    if (mask & (kFlipX | kFlipY)) {
        if (auto* s = dynamic_cast<Sprite*>(n)) s->setFlippedX(d.flipX), s->setFlippedY(d.flipY);
        else if (auto* b = dynamic_cast<Button*>(n)) b->setFlippedX(d.flipX), b->setFlippedY(d.flipY);
        else if (auto* i = dynamic_cast<ImageView*>(n)) i->setFlippedX(d.flipX), i->setFlippedY(d.flipY);
    }
}

// Creates the node and applies only what belongs to its kind; build adds the shared keys
// afterwards. A null result means there is nothing to add, and build passes it on.
Node* makeOwn(const NodeDesc& d) {
    switch (d.kind) {
    case Kind::Node: return Node::create();
    case Kind::Sprite: {
        // A frame name is looked up among the loaded sprite frames, while a file name is loaded as
        // a picture of its own.
        Sprite* s = d.picture.type == TextureResType::Plist ? Sprite::createWithSpriteFrameName(d.picture.name)
                                                            : Sprite::create(d.picture.name);
        if (s && d.additive) s->setBlendFunc(BlendFunc::additive());
        return s;
    }
    case Kind::ImageView: {
        ImageView* v = ImageView::create(d.picture.name, d.picture.type);
        if (d.hasCapInsets) v->setCapInsets(d.capInsets[0], d.capInsets[1], d.capInsets[2], d.capInsets[3]);
        applyTouch(v, d);
        return v;
    }
    case Kind::Button: {
        Button* b = Button::create();
        b->loadTextureNormal(d.picture.name, d.picture.type);
        // The normal picture is mandatory in the reader, but these two are optional and are loaded
        // only when the file names them.
        if (d.pressed.set) b->loadTexturePressed(d.pressed.name, d.pressed.type);
        if (d.disabled.set) b->loadTextureDisabled(d.disabled.name, d.disabled.type);
        if (d.hasCapInsets) b->setCapInsets(d.capInsets[0], d.capInsets[1], d.capInsets[2], d.capInsets[3]);
        if (d.hasTitle) {
            b->setTitleFontName(d.titleFont);
            b->setTitleFontSize(d.titleFontSize);
            b->setTitleColor(d.titleColor);
            b->setTitleText(d.titleText);
        }
        if (d.enabled) b->setEnabled(*d.enabled);
        applyTouch(b, d);
        return b;
    }
    case Kind::Text: {
        Text* t = Text::create();
        t->setFontName(d.font);
        t->setFontSize(d.fontSize);
        t->setTextHorizontalAlignment(d.hAlign);
        t->setTextVerticalAlignment(d.vAlign);
        if (d.hasOutline) t->enableOutline(d.outlineColor, d.outlineWidth);
        if (d.hasShadow) t->enableShadow(d.shadowColor, d.shadowOffset, d.shadowOpacity);
        // The text itself comes last (build), after colour and box, so it is drawn once.
        return t;
    }
    case Kind::TextBMFont: {
        TextBMFont* t = TextBMFont::create(d.text, d.fnt);
        t->setAlignment(d.hAlign);
        t->setLetterSpacing(d.letterSpacing);
        return t;
    }
    case Kind::LoadingBar: {
        LoadingBar* b = LoadingBar::create(d.picture.name, d.picture.type, d.percent);
        b->setDirection(d.rightToLeft ? LoadingBar::Direction::Right : LoadingBar::Direction::Left);
        return b;
    }
    case Kind::Layout: {
        Layout* l = Layout::create();
        if (d.picture.set) {
            l->setBackGroundImage(d.picture.name, d.picture.type);
            if (d.hasCapInsets) l->setBackGroundImageCapInsets(d.capInsets[0], d.capInsets[1], d.capInsets[2], d.capInsets[3]);
        }
        if (d.hasBgColor) {
            l->setBackGroundColor(d.bgColor);
            l->setBackGroundColorOpacity(d.bgOpacity);
        }
        applyTouch(l, d);
        return l;
    }
    case Kind::PageView: {
        PageView* p = PageView::create();
        p->setDirection(d.vertical ? PageView::Direction::Vertical : PageView::Direction::Horizontal);
        p->setTurnDuration(d.turnDuration);
        applyTouch(p, d);
        return p;
    }
    // The nested root itself stands in for this node, with no wrapper between them, so the shared
    // keys of the including node land directly on it.
    case Kind::LayoutFile: return d.nested ? build(*d.nested) : nullptr;
    }
    return nullptr;
}

// Builds one node and everything below it. The order matters: shared keys come before the string
// of a text, and the pages of a page view before its current page.
Node* build(const NodeDesc& d) {
    Node* n = makeOwn(d);
    if (!n) return nullptr;
    // A nested root keeps its own values unless this node writes them.
    // A size only where the file gives one: pictures and buttons otherwise keep their own.
    unsigned own = (d.present & detail::kSize) ? ~0u : ~unsigned(detail::kSize);
    // Ordinary nodes take every shared key, defaults included, so the description's defaults win
    // over those of the class. If a LayoutFile node writes only a position, the mask holds just
    // that bit and the nested root keeps its own name, scale, anchor and the rest.
    applyCommon(n, d, d.kind == Kind::LayoutFile ? d.present : own);
    if (d.kind == Kind::Text) static_cast<Text*>(n)->setString(d.text);
    auto* pv = dynamic_cast<PageView*>(n);
    for (const NodeDesc& c : d.children) {
        Node* child = build(c);
        // A child that could not be created is left out together with its subtree, and its
        // siblings are still built.
        if (!child) continue;
        // The kind is tested as well as the class, because a LayoutFile node may have a page view
        // as its nested root; children written on the including node are then plain children, not
        // pages. Order and tag are read back from the child, since a nested root may carry values
        // that its including node never wrote.
        if (pv && d.kind == Kind::PageView) pv->addPage(child);
        else n->addChild(child, child->getLocalZOrder(), child->getTag());
    }
    // The index can select a page only once the pages exist. An including LayoutFile node is left
    // out so that its default index does not replace the one set by the nested page view.
    if (pv && d.kind == Kind::PageView) pv->setCurrentPageIndex(d.currentPage);
    return n;
}

} // namespace

// Runs the same reading as a real load, nested files included, but builds no nodes and logs
// nothing; the message goes to the caller in error.
bool LayoutLoader::validate(const std::string& text, const std::string& fileName, std::string& error) {
    NodeDesc root;
    return detail::readLayout(text, fileName, root, error);
}

// fileName is used in the log message and as the first link of the chain that detects files
// including themselves; the text is not loaded from it.
Node* LayoutLoader::createNodeFromText(const std::string& text, const std::string& fileName) {
    NodeDesc root;
    std::string error;
    if (!detail::readLayout(text, fileName, root, error)) {
        logError("layout " + fileName + ": " + error);
        return nullptr;
    }
    return build(root);
}

Node* LayoutLoader::createNode(const std::string& file) {
    FileUtils* fu = FileUtils::getInstance();
    if (!fu->isFileExist(file)) {
        logError("layout " + file + ": file not found");
        return nullptr;
    }
    return createNodeFromText(fu->getStringFromFile(file), file);
}

} // namespace eng::ui
