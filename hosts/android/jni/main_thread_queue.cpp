#include "jni/main_thread_queue.h"

namespace android_jni {

MainThreadQueue& MainThreadQueue::getInstance() {
    static MainThreadQueue queue;
    return queue;
}

void MainThreadQueue::post(std::function<void()> work) {
    std::lock_guard lock(_mutex);
    _work.push_back(std::move(work));
}

size_t MainThreadQueue::runPending() {
    std::vector<std::function<void()>> work;
    {
        std::lock_guard lock(_mutex);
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
