#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Node;

// Runs keyed per-frame and timed callbacks of nodes. A node's callbacks run only while the node is
// running; the node is retained during its callback, so a callback may remove its own node. Callbacks
// scheduled during an update first run in the next one.
class Scheduler {
  public:
    using Callback = std::function<void(float dt)>;

    Scheduler() = default;
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Calls `callback` `times` times in all (0: forever): first when `delay` + `interval` seconds have
    // passed, then every `interval` seconds (every frame when `interval` is 0). A frame that spans
    // several intervals makes several calls. dt is the time since the previous call (or since
    // scheduling). An existing schedule of the same target and key is replaced. A null target is
    // allowed for callbacks that belong to no node.
    void schedule(Node* target, const std::string& key, Callback callback, float interval, unsigned times,
                  float delay);
    void unschedule(const Node* target, const std::string& key);
    bool isScheduled(const Node* target, const std::string& key) const;
    void unscheduleAllForTarget(const Node* target);
    void unscheduleAll();

    void update(float dt);

  private:
    struct Entry {
        Node* target = nullptr;
        std::string key;
        Callback callback;
        float interval = 0;
        unsigned remaining = 0;  // 0: forever
        double elapsed = 0;
        double lastCall = 0;
        double nextCall = 0;
        bool removed = false;
    };

    Entry* find(const Node* target, const std::string& key) const;
    void call(Entry& entry, double at);

    std::vector<std::unique_ptr<Entry>> _entries;
    std::vector<std::unique_ptr<Entry>> _added;
    bool _updating = false;
};

}  // namespace engine
