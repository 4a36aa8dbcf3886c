#pragma once
// The layout file read into plain data, checked in full before any node is made.
#include "engine/Types.h"
#include "engine/ui/TextTypes.h"
#include "engine/ui/Widget.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace eng::ui::detail {

enum class Kind { Node, Sprite, ImageView, Button, Text, TextBMFont, LoadingBar, Layout, PageView, LayoutFile };

struct Picture {
    std::string name;
    TextureResType type = TextureResType::Plist;
    bool set = false;
};

/// Common keys a nested-file node may override on the nested root.
enum Present : uint32_t {
    kName = 1u << 0,
    kTag = 1u << 1,
    kPosition = 1u << 2,
    kAnchor = 1u << 3,
    kScale = 1u << 4,
    kRotation = 1u << 5,
    kVisible = 1u << 6,
    kOpacity = 1u << 7,
    kColor = 1u << 8,
    kCascadeOpacity = 1u << 9,
    kCascadeColor = 1u << 10,
    kZOrder = 1u << 11,
    kSize = 1u << 12,
    kFlipX = 1u << 13,
    kFlipY = 1u << 14,
};

struct NodeDesc {
    Kind kind = Kind::Node;
    uint32_t present = 0;
    std::string name;
    int tag = -1;
    Vec2 position;
    Vec2 anchor;
    Vec2 scale{1, 1};
    float rotation = 0;
    bool visible = true;
    uint8_t opacity = 255;
    Color3B color{255, 255, 255};
    bool cascadeOpacity = false, cascadeColor = false;
    int zOrder = 0;
    Size size;
    bool flipX = false, flipY = false;
    std::vector<NodeDesc> children;

    // Pictures: Sprite / ImageView / LoadingBar use `picture`; Button normal/pressed/disabled;
    // Layout background.
    Picture picture, pressed, disabled;
    bool additive = false;
    std::optional<bool> enabled, touchEnabled, swallowTouches;
    bool hasCapInsets = false;
    float capInsets[4] = {0, 0, 0, 0}; // left, top, right, bottom

    // Texts.
    std::string text, font, fnt;
    float fontSize = 24;
    TextHAlignment hAlign = TextHAlignment::Left;
    TextVAlignment vAlign = TextVAlignment::Top;
    bool hasOutline = false;
    Color3B outlineColor{0, 0, 0};
    float outlineWidth = 1;
    bool hasShadow = false;
    Color3B shadowColor{0, 0, 0};
    Vec2 shadowOffset{2, -2};
    uint8_t shadowOpacity = 255;
    float letterSpacing = 0;
    bool hasTitle = false;
    std::string titleText, titleFont;
    float titleFontSize = 24;
    Color3B titleColor{255, 255, 255};

    // Bars and panels.
    float percent = 100;
    bool rightToLeft = false;
    bool hasBgColor = false;
    Color3B bgColor{0, 0, 0};
    uint8_t bgOpacity = 255;

    // Page views.
    bool vertical = false;
    float turnDuration = 0.3f;
    int currentPage = 0;

    // Nested layout file.
    std::string file;
    std::shared_ptr<NodeDesc> nested;
};

/// Reads and checks a whole layout (nested files included). On failure: false, and `error`
/// reads "<where>: <what>".
bool readLayout(const std::string& text, const std::string& fileName, NodeDesc& root, std::string& error);

} // namespace eng::ui::detail
