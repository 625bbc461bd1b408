#pragma once

#include <memory>

namespace engine {

// The one shape of a process-wide service. The game's code reaches a service through its class's
// getInstance(); behind it a slot holds either an instance installed with setInstance (borrowed: it
// must outlive its use; null goes back to the built-in one) or the built-in instance, made by `make`
// on the first use. resetInstance drops both, so that the next use makes a fresh built-in one: a test
// starts from a clean service without depending on another test's leftovers. Main thread only.
template <class T>
class ServiceSlot {
  public:
    using Make = std::unique_ptr<T> (*)();

    explicit ServiceSlot(Make make) : _make(make) {}

    T& get() {
        if (_installed != nullptr) {
            return *_installed;
        }
        if (!_builtIn) {
            _builtIn = _make();
        }
        return *_builtIn;
    }
    // The instance in use, or null before the first use of the built-in one.
    T* peek() const { return _installed != nullptr ? _installed : _builtIn.get(); }
    void install(T* instance) { _installed = instance; }
    void reset() {
        _installed = nullptr;
        _builtIn.reset();
    }

  private:
    Make _make;
    T* _installed = nullptr;
    std::unique_ptr<T> _builtIn;
};

}  // namespace engine
