/*
 * Delivers touches and keys to registered listeners. A touch that begins is offered in priority
 * and drawing order, and a listener that accepts it claims its id; later moves and the end go to
 * the claimants alone. Keys go to each eligible keyboard listener. Observers are told of an event
 * before the listeners are. Callbacks may add or remove listeners, so the dispatch methods walk a
 * retained copy of the list and check registration again before calling.
 */
#include "engine/Event.h"

#include "engine/Director.h"
#include "engine/Node.h"
#include "engine/Scene.h"

#include <algorithm>
#include <functional>
#include <unordered_map>

namespace eng {

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create() {
    auto* l = new EventListenerTouchOneByOne();
    l->autorelease();
    return l;
}

EventListenerKeyboard* EventListenerKeyboard::create() {
    auto* l = new EventListenerKeyboard();
    l->autorelease();
    return l;
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* l, Node* node) {
    if (!l || !node || l->registered_) return;
    l->retain();
    // The node is stored as a plain pointer without being retained, so the registration has to end
    // before the node is destroyed.
    l->node_ = node;
    l->fixedPriority_ = 0;
    l->registered_ = true;
    node->listeners_.push_back(l);
    listeners_.push_back(l);
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* l, int priority) {
    if (!l || l->registered_) return;
    l->retain();
    l->node_ = nullptr;
    // Priority 0 marks node listeners in sortedListeners(), so a fixed priority of 0 is moved to
    // 1.
    l->fixedPriority_ = priority == 0 ? 1 : priority;
    l->registered_ = true;
    listeners_.push_back(l);
}

void EventDispatcher::removeEventListener(EventListener* l) {
    // The pointer is looked up before it is used, so null or an unregistered listener is ignored.
    auto it = std::find(listeners_.begin(), listeners_.end(), l);
    if (it == listeners_.end()) return;
    listeners_.erase(it);
    if (l->node_) std::erase(l->node_->listeners_, l);
    l->node_ = nullptr;
    l->registered_ = false;
    // Released last, because this may destroy the listener and its fields are written just above.
    l->release();
}

void EventDispatcher::removeEventListenersForNode(Node* node) {
    // A copy is needed because removeEventListener() erases from node->listeners_ during the loop.
    std::vector<EventListener*> mine = node->listeners_;
    for (EventListener* l : mine) removeEventListener(l);
    node->listeners_.clear();
}

void EventDispatcher::removeAllEventListeners() {
    std::vector<EventListener*> all = listeners_;
    for (EventListener* l : all) removeEventListener(l);
    // Touches still down are dropped without an end or cancel callback. This releases the
    // reference that touchFor() got from new.
    for (auto& t : touches_) t.second->release();
    touches_.clear();
}

// Order: negative fixed priorities (lowest first), then node listeners by drawing order with
// the topmost first, then positive fixed priorities. Only listeners whose node is on the
// running stage, visible and not paused take part.
std::vector<EventListener*> EventDispatcher::sortedListeners(EventListener::Type type) {
    std::vector<EventListener*> before, nodes, after;
    std::unordered_map<const Node*, int> drawIndex;
    Scene* scene = Director::getInstance()->getRunningScene();
    if (scene) {
        int idx = 0;
        // Drawing order with global depth: a lifted subtree draws after everything at depth 0.
        std::vector<std::pair<float, Node*>> seq;
        std::function<void(Node*, float)> walk = [&](Node* n, float gz) {
            // Returning here leaves out the whole subtree, so children of a hidden node get no
            // drawing index either.
            if (!n->isVisible()) return;
            // A depth of 0 means inherit. Under a parent with depth 5, a child with 0 is also
            // sorted at 5, while a child with 2 uses its own 2.
            float z = n->getGlobalZOrder() != 0 ? n->getGlobalZOrder() : gz;
            n->sortAllChildren();
            const auto& kids = n->getChildren();
            size_t i = 0;
            for (; i < kids.size() && kids[i]->getLocalZOrder() < 0; ++i) walk(kids[i], z);
            // The node sits between its children with negative local order and the rest. For P
            // with A at -1 and B at 0 the sequence is A, P, B, so touches are offered to B, then
            // P, then A.
            seq.emplace_back(z, n);
            for (; i < kids.size(); ++i) walk(kids[i], z);
        };
        walk(scene, 0.0f);
        // The sort must be stable: nodes of equal depth keep the tree order found by the walk.
        std::stable_sort(seq.begin(), seq.end(), [](auto& a, auto& b) { return a.first < b.first; });
        for (auto& p : seq) drawIndex[p.second] = idx++;
    }
    for (EventListener* l : listeners_) {
        if (l->getType() != type || !l->isEnabled()) continue;
        if (l->fixedPriority_ < 0) before.push_back(l);
        else if (l->fixedPriority_ > 0) after.push_back(l);
        else {
            Node* n = l->node_;
            // A missing drawing index means that the node is hidden, sits under a hidden one, or
            // is outside the running scene.
            if (!n || !n->isRunning() || n->isPaused() || !drawIndex.count(n)) continue;
            nodes.push_back(l);
        }
    }
    std::stable_sort(before.begin(), before.end(),
                     [](auto* a, auto* b) { return a->fixedPriority_ < b->fixedPriority_; });
    std::stable_sort(after.begin(), after.end(),
                     [](auto* a, auto* b) { return a->fixedPriority_ < b->fixedPriority_; });
    // Later-added listeners on the same node come first, as if drawn above.
    std::vector<std::pair<int, size_t>> keyed;
    for (size_t i = 0; i < nodes.size(); ++i) keyed.push_back({drawIndex[nodes[i]->node_], i});
    std::stable_sort(keyed.begin(), keyed.end(), [](auto& a, auto& b) {
        if (a.first != b.first) return a.first > b.first;
        return a.second > b.second;
    });
    std::vector<EventListener*> out = before;
    for (auto& k : keyed) out.push_back(nodes[k.second]);
    out.insert(out.end(), after.begin(), after.end());
    return out;
}

// Finds the touch and moves it to p, or makes one if create is set. The pointer is borrowed from
// touches_, so callers retain it while callbacks run.
Touch* EventDispatcher::touchFor(int id, Vec2 p, bool create) {
    for (auto& t : touches_)
        if (t.first == id) {
            t.second->setTouchInfo(id, p);
            return t.second;
        }
    if (!create) return nullptr;
    auto* t = new Touch();
    t->setTouchInfo(id, p);
    touches_.push_back({id, t});
    return t;
}

int EventDispatcher::addInputObserver(std::function<void(const InputEvent&)> fn) {
    // The handle stored here is the one returned below; the counter advances afterwards.
    observers_.emplace_back(nextObserver_, std::move(fn));
    return nextObserver_++;
}

void EventDispatcher::removeInputObserver(int handle) {
    std::erase_if(observers_, [handle](const auto& o) { return o.first == handle; });
}

void EventDispatcher::notify(const InputEvent& e) {
    if (observers_.empty()) return;
    // An observer may remove itself while being told.
    auto copy = observers_;
    for (auto& o : copy) o.second(e);
}

bool EventDispatcher::isTouchDown(int id) const {
    return std::any_of(touches_.begin(), touches_.end(), [id](const auto& t) { return t.first == id; });
}

std::vector<EventListenerTouchOneByOne*> EventDispatcher::nodeTouchListenersInOrder() {
    std::vector<EventListenerTouchOneByOne*> out;
    // Priority 0 belongs to node listeners alone, so this drops those with a fixed priority and
    // keeps the topmost node first.
    for (EventListener* l : sortedListeners(EventListener::Type::TouchOneByOne))
        if (l->fixedPriority_ == 0) out.push_back(static_cast<EventListenerTouchOneByOne*>(l));
    return out;
}

void EventDispatcher::dispatch(const InputEvent& e) {
    switch (e.kind) {
    case InputEvent::Kind::TouchBegan: dispatchTouchBegan(e.id, e.location); break;
    case InputEvent::Kind::TouchMoved: dispatchTouchMoved(e.id, e.location); break;
    case InputEvent::Kind::TouchEnded: dispatchTouchEnded(e.id, e.location); break;
    case InputEvent::Kind::TouchCancelled: dispatchTouchCancelled(e.id, e.location); break;
    case InputEvent::Kind::KeyPressed: dispatchKey(e.key, true); break;
    case InputEvent::Kind::KeyReleased: dispatchKey(e.key, false); break;
    case InputEvent::Kind::Focus: break;
    }
}

void EventDispatcher::dispatchTouchBegan(int id, Vec2 p) {
    notify({InputEvent::Kind::TouchBegan, id, p});
    // A second began for an id still down means its end was lost: finish the old one first.
    for (auto& t : touches_)
        if (t.first == id) {
            finishTouch(id, p, true);
            // finishTouch() erased from touches_, which invalidates this loop, so it must end
            // here. Ids are unique in the list, so there is no second match to look for.
            break;
        }
    Touch* touch = touchFor(id, p, true);
    touch->retain();
    // The order is fixed once, before the first callback. A listener added by a callback is not
    // offered this touch.
    auto list = sortedListeners(EventListener::Type::TouchOneByOne);
    // These references keep the listeners alive until the loop ends, even if a callback removes
    // one of them.
    for (EventListener* l : list) l->retain();
    for (EventListener* l : list) {
        auto* tl = static_cast<EventListenerTouchOneByOne*>(l);
        // Checked for each listener, because an earlier callback in this loop may have removed or
        // disabled it.
        if (!tl->registered_ || !tl->isEnabled() || !tl->onTouchBegan) continue;
        if (tl->onTouchBegan(touch)) {
            // The claim is what routes later events of this id here. Swallowing needs a claim too:
            // a listener that returns false does not stop those below it.
            tl->claimed_.push_back(id);
            if (tl->swallow_) break;
        }
    }
    for (EventListener* l : list) l->release();
    touch->release();
}

void EventDispatcher::dispatchTouchMoved(int id, Vec2 p) {
    notify({InputEvent::Kind::TouchMoved, id, p});
    Touch* touch = touchFor(id, p, false);
    // A move for an id that is not down is ignored, though observers have already been told.
    if (!touch) return;
    touch->retain();
    // Claimants are called in registration order, without looking at visibility or pause state, so
    // a drag carries on when its node is hidden midway.
    std::vector<EventListener*> list = listeners_;
    for (EventListener* l : list) l->retain();
    for (EventListener* l : list) {
        if (l->getType() != EventListener::Type::TouchOneByOne || !l->registered_) continue;
        auto* tl = static_cast<EventListenerTouchOneByOne*>(l);
        if (std::find(tl->claimed_.begin(), tl->claimed_.end(), id) == tl->claimed_.end()) continue;
        if (tl->onTouchMoved) tl->onTouchMoved(touch);
    }
    for (EventListener* l : list) l->release();
    touch->release();
}

void EventDispatcher::finishTouch(int id, Vec2 p, bool cancelled) {
    Touch* touch = touchFor(id, p, false);
    if (!touch) return;
    touch->retain();
    std::vector<EventListener*> list = listeners_;
    for (EventListener* l : list) l->retain();
    for (EventListener* l : list) {
        if (l->getType() != EventListener::Type::TouchOneByOne) continue;
        auto* tl = static_cast<EventListenerTouchOneByOne*>(l);
        auto it = std::find(tl->claimed_.begin(), tl->claimed_.end(), id);
        if (it == tl->claimed_.end()) continue;
        // The claim goes before the callback and even for a listener that was just removed, so a
        // later touch with the same id does not inherit it.
        tl->claimed_.erase(it);
        if (!tl->registered_) continue;
        if (cancelled) {
            if (tl->onTouchCancelled) tl->onTouchCancelled(touch);
        } else if (tl->onTouchEnded) {
            tl->onTouchEnded(touch);
        }
    }
    for (EventListener* l : list) l->release();
    // The touch leaves the list after the callbacks, so isTouchDown() still returns true inside
    // them.
    for (auto it = touches_.begin(); it != touches_.end(); ++it)
        if (it->first == id) {
            it->second->release();
            touches_.erase(it);
            break;
        }
    touch->release();
}

void EventDispatcher::dispatchTouchEnded(int id, Vec2 p) {
    notify({InputEvent::Kind::TouchEnded, id, p});
    finishTouch(id, p, false);
}
void EventDispatcher::dispatchTouchCancelled(int id, Vec2 p) {
    notify({InputEvent::Kind::TouchCancelled, id, p});
    finishTouch(id, p, true);
}

bool EventDispatcher::hasKeyListeners() {
    // Uses the dispatch order, so listeners on hidden or paused nodes do not count, just as they
    // would receive no key.
    for (EventListener* l : sortedListeners(EventListener::Type::Keyboard)) {
        auto* k = static_cast<EventListenerKeyboard*>(l);
        if (k->onKeyPressed || k->onKeyReleased) return true;
    }
    return false;
}

void EventDispatcher::dispatchKey(KeyCode k, bool pressed) {
    notify({pressed ? InputEvent::Kind::KeyPressed : InputEvent::Kind::KeyReleased, 0, {}, k});
    // Keys have no claim or swallow step: each listener in the list is called unless an earlier
    // callback removed it.
    auto list = sortedListeners(EventListener::Type::Keyboard);
    for (EventListener* l : list) l->retain();
    for (EventListener* l : list) {
        auto* kl = static_cast<EventListenerKeyboard*>(l);
        if (!kl->registered_) continue;
        if (pressed && kl->onKeyPressed) kl->onKeyPressed(k);
        if (!pressed && kl->onKeyReleased) kl->onKeyReleased(k);
    }
    for (EventListener* l : list) l->release();
}

} // namespace eng
