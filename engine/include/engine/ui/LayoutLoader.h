#pragma once
// Loads UI layout files (*.csb: the JSON format of docs/formats/layout.md) into node trees.
// The game finds the children it needs with getChildByTag / getChildByName, or across nested
// levels with findDescendantByTag / findDescendantByName.
#include "engine/Node.h"

#include <string>

namespace eng::ui {

class LayoutLoader {
public:
    /// A new node tree (autoreleased, like create()); null, with one log line naming the file and
    /// the problem, when the file is missing, malformed or truncated. Missing pictures inside a
    /// valid layout draw the stand-in picture instead.
    static Node* createNode(const std::string& file);
    /// The same from text in memory; `fileName` names it in messages and anchors nested files.
    static Node* createNodeFromText(const std::string& text, const std::string& fileName);
    /// Reads and checks a layout without making nodes (tools, fuzzing). Nested files are read
    /// through the file utilities as usual.
    static bool validate(const std::string& text, const std::string& fileName, std::string& error);
};

} // namespace eng::ui
