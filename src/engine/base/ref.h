#pragma once

#include <cstddef>
#include <utility>

namespace engine {

// The base of every engine object shared through the scene graph: an intrusive reference count.
// A new object holds one reference, owned by whoever created it; factories hand that reference to the
// release pool with autorelease(), so an object nobody retained is freed at the end of the frame.
class Ref {
  public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref() = default;

    void retain() { ++_referenceCount; }
    // Drops one reference; the object is deleted when none is left.
    void release();
    // Hands one reference to the release pool, which drops it when it is drained (once per frame).
    Ref* autorelease();
    unsigned getReferenceCount() const { return _referenceCount; }

  protected:
    Ref() = default;

  private:
    unsigned _referenceCount = 1;
};

// The process-wide pool of autoreleased references. The Director drains it at the end of every step.
class ReleasePool {
  public:
    static void add(Ref* object);
    // Releases every reference handed over so far, including those added while draining.
    static void drain();
    static size_t size();
};

// A retaining holder for C++ owners of engine objects.
template <typename T>
class RefPtr {
  public:
    RefPtr() = default;
    RefPtr(T* object) : _object(object) {  // NOLINT: implicit on purpose, like a raw pointer
        if (_object) {
            _object->retain();
        }
    }
    RefPtr(const RefPtr& other) : RefPtr(other._object) {}
    RefPtr(RefPtr&& other) noexcept : _object(std::exchange(other._object, nullptr)) {}
    ~RefPtr() { reset(); }

    RefPtr& operator=(const RefPtr& other) {
        RefPtr copy(other);
        std::swap(_object, copy._object);
        return *this;
    }
    RefPtr& operator=(RefPtr&& other) noexcept {
        if (this != &other) {
            reset();
            _object = std::exchange(other._object, nullptr);
        }
        return *this;
    }
    RefPtr& operator=(T* object) { return *this = RefPtr(object); }

    void reset() {
        if (T* old = std::exchange(_object, nullptr)) {
            old->release();
        }
    }
    T* get() const { return _object; }
    T* operator->() const { return _object; }
    T& operator*() const { return *_object; }
    explicit operator bool() const { return _object != nullptr; }
    bool operator==(const RefPtr& other) const { return _object == other._object; }
    bool operator==(const T* other) const { return _object == other; }

  private:
    T* _object = nullptr;
};

}  // namespace engine
