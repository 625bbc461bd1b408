#include "engine/base/ref.h"

#include <vector>

namespace engine {

namespace {

std::vector<Ref*>& pool() {
    static std::vector<Ref*> objects;
    return objects;
}

}  // namespace

void Ref::release() {
    if (--_referenceCount == 0) {
        delete this;
    }
}

Ref* Ref::autorelease() {
    ReleasePool::add(this);
    return this;
}

void ReleasePool::add(Ref* object) {
    pool().push_back(object);
}

void ReleasePool::drain() {
    // Releasing may free objects whose destructors autorelease others: keep going until empty.
    while (!pool().empty()) {
        std::vector<Ref*> objects;
        objects.swap(pool());
        for (Ref* object : objects) {
            object->release();
        }
    }
}

size_t ReleasePool::size() {
    return pool().size();
}

}  // namespace engine
