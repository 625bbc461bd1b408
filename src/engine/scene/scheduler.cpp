/*
 * Keeps callbacks in a list and calls those that are due on each update. While an update runs,
 * that list must keep its shape: new entries wait in a second list and removed ones are only
 * marked, and both are settled at the end. Lookups skip marked entries, so a callback may replace
 * or reschedule its own key. Each entry counts its own time, which stands still while its node is
 * not running.
 */
#include "engine/scene/scheduler.h"

#include <algorithm>

#include "engine/base/ref.h"
#include "engine/scene/node.h"

namespace engine {

namespace {

// Time comparisons forgive rounding of float frame times.
constexpr double EPSILON = 1e-6;

}  // namespace

Scheduler::Entry* Scheduler::find(const Node* target, const std::string& key) const {
    for (const auto* list : {&_entries, &_added}) {
        for (const auto& entry : *list) {
            if (!entry->removed && entry->target == target && entry->key == key) {
                return entry.get();
            }
        }
    }
    return nullptr;
}

void Scheduler::schedule(Node* target, const std::string& key, Callback callback, float interval,
                         unsigned times, float delay) {
    unschedule(target, key);
    auto entry = std::make_unique<Entry>();
    entry->target = target;
    entry->key = key;
    entry->callback = std::move(callback);
    entry->interval = std::max(interval, 0.0f);
    entry->remaining = times;
    // With a delay of 1 and an interval of 0.5 the first call is due at 1.5 and the next at 2.
    entry->nextCall = std::max(delay, 0.0f) + entry->interval;
    (_updating ? _added : _entries).push_back(std::move(entry));
}

void Scheduler::unschedule(const Node* target, const std::string& key) {
    if (Entry* entry = find(target, key)) {
        entry->removed = true;
        // Keep the entry (and its callback, which may be running) until the end of the update.
        if (!_updating) {
            std::erase_if(_entries, [](const auto& e) { return e->removed; });
            std::erase_if(_added, [](const auto& e) { return e->removed; });
        }
    }
}

bool Scheduler::isScheduled(const Node* target, const std::string& key) const {
    return find(target, key) != nullptr;
}

void Scheduler::unscheduleAllForTarget(const Node* target) {
    bool any = false;
    for (auto* list : {&_entries, &_added}) {
        for (auto& entry : *list) {
            if (entry->target == target && !entry->removed) {
                entry->removed = true;
                any = true;
            }
        }
    }
    if (any && !_updating) {
        std::erase_if(_entries, [](const auto& e) { return e->removed; });
        std::erase_if(_added, [](const auto& e) { return e->removed; });
    }
}

void Scheduler::unscheduleAll() {
    for (auto* list : {&_entries, &_added}) {
        for (auto& entry : *list) {
            entry->removed = true;
        }
    }
    if (!_updating) {
        _entries.clear();
        _added.clear();
    }
}

void Scheduler::call(Entry& entry, double at) {
    double dt = at - entry.lastCall;
    entry.lastCall = at;
    // A count of 0 is left alone, so such an entry never runs out. The last call is marked before
    // the callback runs, so isScheduled is already false inside it.
    if (entry.remaining > 0 && --entry.remaining == 0) {
        entry.removed = true;
    }
    Node* target = entry.target;
    if (target) {
        target->retain();
    }
    entry.callback(static_cast<float>(dt));
    if (target) {
        target->release();
    }
}

void Scheduler::update(float dt) {
    _updating = true;
    size_t count = _entries.size();
    for (size_t i = 0; i < count; ++i) {
        Entry& entry = *_entries[i];
        if (entry.removed || (entry.target && !entry.target->isRunning())) {
            continue;
        }
        entry.elapsed += dt;
        if (entry.interval <= 0) {
            if (entry.elapsed + EPSILON >= entry.nextCall) {
                call(entry, entry.elapsed);
            }
            continue;
        }
        while (!entry.removed && entry.elapsed + EPSILON >= entry.nextCall &&
               (!entry.target || entry.target->isRunning())) {
            // The call gets its due time, not the frame's: with an interval of 0.1, a first frame
            // of 0.25 makes calls for 0.1 and 0.2, each with a dt of 0.1, and the 0.05 left over
            // counts towards the next.
            double at = entry.nextCall;
            entry.nextCall += entry.interval;
            call(entry, at);
        }
    }
    _updating = false;
    std::erase_if(_entries, [](const auto& e) { return e->removed; });
    // An entry both scheduled and unscheduled during this update is dropped here without ever
    // having been called.
    for (auto& entry : _added) {
        if (!entry->removed) {
            _entries.push_back(std::move(entry));
        }
    }
    _added.clear();
}

}  // namespace engine
