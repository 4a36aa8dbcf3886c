/*
 * Runs actions on nodes, one time slice per frame. targets_ maps a node to its action slots and
 * pause flag, while order_ keeps the same nodes in the order they were added, which is the
 * stepping order. The manager holds one reference per stored action and one per listed node.
 * Removing a single action empties its slot without shifting the others, so removal can happen
 * while update() is walking the slots. The end of update() squeezes out the empty slots and lets
 * go of nodes that have none left.
 */
#include "engine/ActionManager.h"

#include "engine/Action.h"
#include "engine/Node.h"

#include <algorithm>

namespace eng {

ActionManager::~ActionManager() { removeAllActions(); }

// The paused argument counts only when the node has no entry yet. A node that is already listed
// keeps its current pause state.
void ActionManager::addAction(Action* a, Node* target, bool paused) {
    if (!a || !target) return;
    auto it = targets_.find(target);
    if (it == targets_.end()) {
        // The manager keeps the node alive while it has actions to run.
        target->retain();
        it = targets_.emplace(target, Entry{}).first;
        it->second.paused = paused;
        order_.push_back(target);
    }
    a->retain();
    it->second.actions.push_back(a);
    a->startWithTarget(target);
}

void ActionManager::removeAction(Action* a) {
    if (!a || !a->getTarget()) return;
    auto it = targets_.find(a->getTarget());
    if (it == targets_.end()) return;
    auto& v = it->second.actions;
    auto pos = std::find(v.begin(), v.end(), a);
    if (pos == v.end()) return;
    *pos = nullptr;
    // The slot is emptied before stop(), so a nested removal from inside stop() no longer finds
    // the action and cannot release it twice.
    a->stop();
    a->release();
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    auto it = targets_.find(target);
    if (it == targets_.end()) return;
    for (Action*& a : it->second.actions) {
        if (!a) continue;
        Action* x = a;
        a = nullptr;
        x->stop();
        x->release();
    }
}

// Stops the actions of `target` carrying `tag`: the first one, or every one.
static void removeTagged(std::vector<Action*>& actions, int tag, bool all) {
    for (Action*& a : actions)
        if (a && a->getTag() == tag) {
            Action* x = a;
            a = nullptr;
            x->stop();
            x->release();
            if (!all) return;
        }
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    auto it = targets_.find(target);
    if (it != targets_.end()) removeTagged(it->second.actions, tag, false);
}

void ActionManager::removeAllActionsByTag(int tag, Node* target) {
    auto it = targets_.find(target);
    if (it != targets_.end()) removeTagged(it->second.actions, tag, true);
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    auto it = targets_.find(target);
    if (it == targets_.end()) return nullptr;
    for (Action* a : it->second.actions)
        if (a && a->getTag() == tag) return a;
    return nullptr;
}

// Removed actions leave null slots until the end of the next update(), so the size of the vector
// would count too many.
size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    auto it = targets_.find(target);
    if (it == targets_.end()) return 0;
    return size_t(std::count_if(it->second.actions.begin(), it->second.actions.end(),
                                [](Action* a) { return a != nullptr; }));
}

// Without an entry nothing is remembered: pausing an idle node does not pause an action added to
// it later.
void ActionManager::pauseTarget(Node* target) {
    auto it = targets_.find(target);
    if (it != targets_.end()) it->second.paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    auto it = targets_.find(target);
    if (it != targets_.end()) it->second.paused = false;
}

void ActionManager::removeAllActions() {
    for (Node* n : order_) removeAllActionsFromTarget(n);
    std::vector<Node*> nodes;
    // Both containers are emptied before the first release, so a node destructor that calls back
    // in finds no entries.
    nodes.swap(order_);
    targets_.clear();
    for (Node* n : nodes) n->release();
}

void ActionManager::update(float dt) {
    // Targets and actions added during the walk are stepped from the next frame.
    walk_.assign(order_.begin(), order_.end());
    for (Node* n : walk_) {
        auto it = targets_.find(n);
        if (it == targets_.end() || it->second.paused) continue;
        size_t count = it->second.actions.size();
        for (size_t i = 0; i < count; ++i) {
            // The entry is looked up again around each step, because a step can run code that
            // clears targets_.
            it = targets_.find(n);
            if (it == targets_.end()) break;
            Action* a = it->second.actions[i];
            if (!a) continue;
            // This extra reference keeps the action alive when its own step removes it; isDone()
            // is still called afterwards.
            a->retain();
            a->step(dt);
            it = targets_.find(n);
            // If the slot no longer holds this action, the step already removed it and the
            // manager's reference is gone.
            if (it != targets_.end() && i < it->second.actions.size() && it->second.actions[i] == a && a->isDone()) {
                it->second.actions[i] = nullptr;
                a->stop();
                a->release();
            }
            a->release();
            if (it != targets_.end() && it->second.paused) break;
        }
    }
    // Drop finished slots and targets with nothing left; release those nodes last, since
    // releasing may delete a node whose destructor touches this manager.
    std::vector<Node*>& done = done_;
    done.clear();
    for (auto it = order_.begin(); it != order_.end();) {
        auto t = targets_.find(*it);
        auto& v = t->second.actions;
        std::erase(v, nullptr);
        if (v.empty()) {
            done.push_back(*it);
            targets_.erase(t);
            it = order_.erase(it);
        } else {
            ++it;
        }
    }
    for (Node* n : done) n->release();
}

} // namespace eng
