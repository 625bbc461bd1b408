#pragma once

#include <cstdint>
#include <random>

namespace engine {

// A source of uniform 32-bit random numbers. Game code draws from one injected instance.
class Random {
  public:
    virtual ~Random() = default;
    // A uniformly distributed value in [0, 2^32).
    virtual uint32_t next() = 0;
    // A value in [0, bound), bound > 0, as next() % bound.
    uint32_t below(uint32_t bound) { return next() % bound; }
};

// Mersenne twister; the same seed gives the same sequence on every machine.
class SeededRandom : public Random {
  public:
    explicit SeededRandom(uint32_t seed) : _engine(seed) {}
    uint32_t next() override { return static_cast<uint32_t>(_engine()); }
    void seed(uint32_t seed) { _engine.seed(seed); }

  private:
    std::mt19937 _engine;
};

}  // namespace engine
