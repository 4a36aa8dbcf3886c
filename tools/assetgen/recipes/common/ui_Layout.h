/*
 * Assembles nested Json objects that describe a screen. node writes the keys common to all kinds,
 * and the builders on top of it add their own and return the result by value. add hangs a finished
 * node under a parent, and document wraps the root and returns the text. Since children are moved
 * or copied into their parent, changes made later to a separate copy do not show in the tree.
 */
#pragma once
// Builders for UI layout nodes (the .csb JSON of docs/formats/layout.md), so the layout
// recipes read like the screens they describe.
#include "common/ui_Json.h"
#include <string>

namespace ui::lay {

inline Json frame(const std::string& f) { return Json::object().set("frame", f); }
inline Json file(const std::string& f) { return Json::object().set("file", f); }

// A tag of -1 and an empty name mean "not set", and their keys are left out.
inline Json node(const std::string& kind, double x, double y, int tag = -1, const std::string& name = "") {
    Json n = Json::object().set("kind", kind);
    if (!name.empty()) n.set("name", name);
    if (tag != -1) n.set("tag", tag);
    n.set("position", Json::pair(x, y));
    return n;
}
inline Json& add(Json& parent, Json child) {
    // The array has to be made here, because at would create a missing member as an object.
    if (!parent.has("children")) parent.set("children", Json::array());
    // The result refers to the child inside the tree, so it can be given children of its own.
    // Another add to the same parent may invalidate it.
    return parent.at("children").push(std::move(child));
}

inline Json holder(double x, double y, int tag = -1, const std::string& name = "") { return node("Node", x, y, tag, name); }
inline Json sprite(const std::string& frameName, double x, double y, int tag = -1, const std::string& name = "") {
    return node("Sprite", x, y, tag, name).set("picture", frame(frameName));
}
inline Json spriteFile(const std::string& fileName, double x, double y, int tag = -1, const std::string& name = "") {
    return node("Sprite", x, y, tag, name).set("picture", file(fileName));
}
inline Json button(const std::string& normal, double x, double y, int tag = -1, const std::string& name = "",
                   const std::string& pressed = "", const std::string& disabled = "") {
    Json b = node("Button", x, y, tag, name).set("normal", frame(normal));
    // Empty names for the pressed and disabled pictures leave those keys out.
    if (!pressed.empty()) b.set("pressed", frame(pressed));
    if (!disabled.empty()) b.set("disabled", frame(disabled));
    return b;
}
inline Json text(const std::string& s, double x, double y, double size, int tag = -1, const std::string& name = "",
                 const std::string& font = "font/brevane_1.ttf") {
    return node("Text", x, y, tag, name).set("text", s).set("font", font).set("fontSize", size);
}
// Changes the node in place and needs a named one, since a temporary cannot bind to this
// reference.
inline Json& outline(Json& t, const std::string& colour = "#1A1C2C", double width = 2) {
    t.set("outline", Json::object().set("color", colour).set("width", width));
    return t;
}
inline Json bmtext(const std::string& s, const std::string& fnt, double x, double y, int tag = -1, const std::string& name = "") {
    return node("TextBMFont", x, y, tag, name).set("text", s).set("fnt", fnt);
}
inline Json bar(const std::string& frameName, double x, double y, int tag = -1, const std::string& name = "") {
    return node("LoadingBar", x, y, tag, name).set("picture", frame(frameName)).set("percent", 100);
}

/// The file around a root node.
inline std::string document(Json root, const std::string& comment) {
    Json doc = Json::object().set("format", "skarnwell-layout").set("version", 1).set("comment", comment);
    // The root goes in last, so the header keys come first in the text.
    doc.set("root", std::move(root));
    return doc.dump();
}

} // namespace ui::lay
