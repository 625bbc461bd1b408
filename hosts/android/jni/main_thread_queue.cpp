/*
 * Lets threads leave work in a mutex-guarded list that the main thread takes out whole and runs in
 * order, with the shared instance kept in an engine service slot.
 */
#include "jni/main_thread_queue.h"
#include "engine/base/service.h"

namespace android_jni {

namespace {
engine::ServiceSlot<MainThreadQueue>& slot() {
    static engine::ServiceSlot<MainThreadQueue> slot([] { return std::make_unique<MainThreadQueue>(); });
    return slot;
}
}  // namespace

MainThreadQueue& MainThreadQueue::getInstance() {
    return slot().get();
}

void MainThreadQueue::setInstance(MainThreadQueue* instance) {
    slot().install(instance);
}

void MainThreadQueue::resetInstance() {
    slot().reset();
}

void MainThreadQueue::post(std::function<void()> work) {
    std::lock_guard lock(_mutex);
    _work.push_back(std::move(work));
}

size_t MainThreadQueue::runPending() {
    std::vector<std::function<void()>> work;
    {
        std::lock_guard lock(_mutex);
        // Swapping lets the lock go before the work runs, so an item may itself call post without
        // deadlocking on the non-recursive mutex.
        work.swap(_work);
    }
    for (auto& item : work) {
        item();
    }
    return work.size();
}

size_t MainThreadQueue::getPendingCount() const {
    std::lock_guard lock(_mutex);
    return _work.size();
}

}  // namespace android_jni
