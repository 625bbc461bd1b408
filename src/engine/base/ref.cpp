#include "engine/base/ref.h"

#include <vector>

namespace engine {

namespace {

// The objects waiting for the end of the frame. Whatever is still waiting when the process ends is
// released then, so that a program that never steps a frame (a test, a tool) frees what it made.
struct Pool {
    std::vector<Ref*> objects;
    ~Pool() {
        while (!objects.empty()) {
            std::vector<Ref*> waiting;
            waiting.swap(objects);
            for (Ref* object : waiting) {
                object->release();
            }
        }
    }
};

std::vector<Ref*>& pool() {
    static Pool instance;
    return instance.objects;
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
