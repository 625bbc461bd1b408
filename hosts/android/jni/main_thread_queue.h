#pragma once

#include <functional>
#include <mutex>
#include <vector>

namespace android_jni {

// Work that another thread hands to the game's main thread: the host activity reports on its own
// thread, while the game's state and nodes may be touched only on the main thread, which runs the
// work from its frame loop.
class MainThreadQueue {
  public:
    static MainThreadQueue& getInstance();
    // Installs `instance` (borrowed; it must outlive its use) in place of the built-in one; null goes
    // back to the built-in one.
    static void setInstance(MainThreadQueue* instance);
    // Drops the installed and the built-in instance; the next getInstance makes a fresh one. For tests.
    static void resetInstance();

    // Any thread.
    void post(std::function<void()> work);
    // Runs, in order, the work posted before this call (work posted meanwhile waits for the next
    // call); answers how much ran. Main thread.
    size_t runPending();
    size_t getPendingCount() const;

  private:
    mutable std::mutex _mutex;
    std::vector<std::function<void()>> _work;
};

}  // namespace android_jni
