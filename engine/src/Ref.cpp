#include "engine/Ref.h"

#include <algorithm>

namespace eng {

Ref::~Ref() = default;

void Ref::release() {
    if (--refCount_ == 0) delete this;
}

Ref* Ref::autorelease() {
    AutoreleasePool::current().add(this);
    return this;
}

AutoreleasePool& AutoreleasePool::current() {
    // Never destroyed: objects handed over in the last frame stay reachable to the end of the
    // process instead of being cut loose while other singletons shut down.
    static AutoreleasePool* pool = new AutoreleasePool();
    return *pool;
}

void AutoreleasePool::drain() {
    // Releasing may autorelease more objects (a destructor creating one): loop until empty.
    while (!objects_.empty()) {
        draining_.swap(objects_);
        for (Ref* r : draining_) r->release();
        draining_.clear(); // both lists keep their capacity: no allocation once warm
    }
}

bool AutoreleasePool::contains(const Ref* r) const {
    return std::find(objects_.begin(), objects_.end(), r) != objects_.end();
}

} // namespace eng
