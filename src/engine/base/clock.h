#pragma once

#include <cstdint>

namespace engine {

// The one source of wall-clock time: Unix time in whole seconds. Nothing else reads the system clock.
class Clock {
  public:
    virtual ~Clock() = default;
    virtual int64_t now() const = 0;
};

// The operating system's clock.
class SystemClock : public Clock {
  public:
    int64_t now() const override;
};

// A clock that stands still until it is set or moved: tests and headless runs.
class VirtualClock : public Clock {
  public:
    explicit VirtualClock(int64_t start = 0) : _now(start) {}
    int64_t now() const override { return _now; }
    void set(int64_t now) { _now = now; }
    // Moves the clock by `seconds` (may be negative: a clock put back).
    void advance(int64_t seconds) { _now += seconds; }

  private:
    int64_t _now;
};

}  // namespace engine
