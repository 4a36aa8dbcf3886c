#pragma once
// Runs the actions of every node, in the order they were started.
#include <cstddef>
#include <unordered_map>
#include <vector>

namespace eng {

class Action;
class Node;

class ActionManager {
public:
    ~ActionManager();
    void update(float dt);
    /// Starts `a` on `target`; the manager holds a reference to both while it runs.
    void addAction(Action* a, Node* target, bool paused);
    void removeAction(Action* a);
    void removeAllActionsFromTarget(Node* target);
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsByTag(int tag, Node* target);
    Action* getActionByTag(int tag, const Node* target) const;
    size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    /// Removes everything (director shutdown).
    void removeAllActions();

private:
    struct Entry {
        std::vector<Action*> actions;
        bool paused = false;
    };
    std::unordered_map<const Node*, Entry> targets_;
    std::vector<Node*> order_;
    std::vector<Node*> walk_, done_; // reused every frame

    bool updating_ = false;
};

} // namespace eng
