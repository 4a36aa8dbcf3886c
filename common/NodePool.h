#pragma once
// Recycling of engine objects that come and go many times a second (bullets, enemies, pickups,
// score labels...). A battle makes new ones only until its pools have grown to the peak number
// alive at once; after that every object comes out of its pool.
//
//   class Spark : public eng::Node, public Pooled { ... };
//   NodePool<Spark> sparks{[] { return Spark::create(); }};
//   Spark* s = sparks.acquire();   // an idle one, or a new one when none is idle
//   ...
//   sparks.recycle(s);             // idle again; the next acquire() hands it out first
//
// Ownership: the pool holds one reference to every object it made, idle or out, for as long as
// it lives (or until clear()). Whoever takes an object out keeps a plain pointer; parents that
// add it as a child add their own reference as usual.
//
// Uses: every acquire() starts a new use of the object and bumps its use count. A delayed
// callback (an action's end, a scheduled step, a skeleton event) that captured the count can
// tell whether the object is still in the same use, so a callback left over from an earlier use
// never acts on the next one:
//
//   const uint32_t use = getPoolUse();
//   runAction(Sequence::create({..., CallFunc::create([this, use] {
//       if (isPoolUse(use)) leaveBattle();
//   })}));
//
// (Capture `this` and the count only: a callback of two words stays inside std::function's own
// storage, so it costs no allocation.)
#include "engine/Ref.h"

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

template <class T> class NodePool;

/// Base of every object a NodePool hands out: its use count and whether it is idle.
class Pooled {
public:
    /// Number of times the object has been taken out of its pool (0: never taken out).
    uint32_t getPoolUse() const { return m_poolUse; }
    /// True while the object is in the use whose count a callback captured.
    bool isPoolUse(uint32_t use) const { return !m_idle && m_poolUse == use; }
    /// True while the object sits in its pool.
    bool isPoolIdle() const { return m_idle; }

protected:
    Pooled() = default;
    ~Pooled() = default;

private:
    template <class T> friend class NodePool;
    uint32_t m_poolUse = 0;
    bool m_idle = false;
    const void* m_pool = nullptr;  ///< the pool that owns a reference to the object
};

template <class T> class NodePool {
public:
    /// Makes one new object, initialised, autoreleased (a `create()` call); null on failure.
    using Factory = std::function<T*()>;

    explicit NodePool(Factory make) : m_make(std::move(make)) {}
    ~NodePool() { clear(); }
    NodePool(const NodePool&) = delete;
    NodePool& operator=(const NodePool&) = delete;

    /// The object given back last (last in, first out, not reset: the caller re-initialises it),
    /// or a new one from the factory when none is idle. Starts a new use. Null only when the
    /// factory fails.
    T* acquire() {
        T* obj = nullptr;
        if (!m_idle.empty()) {
            obj = m_idle.back();
            m_idle.pop_back();
        } else {
            obj = m_make ? m_make() : nullptr;
            if (!obj) return nullptr;
            adopt(obj);
        }
        Pooled& p = *obj;
        p.m_idle = false;
        ++p.m_poolUse;
        return obj;
    }

    /// Takes `obj` back as idle and ends its current use. An object that is already idle is not
    /// taken twice (it would otherwise be handed out twice); one made elsewhere is adopted.
    void recycle(T* obj) {
        if (!obj) return;
        Pooled& p = *obj;
        if (p.m_pool != this) adopt(obj);
        else if (p.m_idle) return;
        p.m_idle = true;
        m_idle.push_back(obj);
    }

    /// Objects waiting in the pool.
    size_t idleCount() const { return m_idle.size(); }
    /// Objects the pool owns, idle or out.
    size_t size() const { return m_all.size(); }
    /// Every object the pool owns, idle or out, in the order they were made.
    const std::vector<T*>& all() const { return m_all; }

    /// Drops the pool's reference to every object it owns, idle or out. Objects still out must
    /// no longer be used by the caller unless something else holds them.
    void clear() {
        std::vector<T*> all;
        all.swap(m_all);
        m_idle.clear();
        for (T* obj : all) {
            static_cast<Pooled&>(*obj).m_pool = nullptr;
            obj->release();
        }
    }

private:
    void adopt(T* obj) {
        obj->retain();
        static_cast<Pooled&>(*obj).m_pool = this;
        m_all.push_back(obj);
    }

    Factory m_make;
    std::vector<T*> m_all;
    std::vector<T*> m_idle;
};
