#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "engine/action/composite_actions.h"
#include "engine/action/transform_actions.h"
#include "engine/scene/director.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"

namespace {

constexpr int COUNT = 10'000;
constexpr float FRAME = 1.0f / 60;
constexpr float LEG = 0.5f;
const engine::Vec2 OUT{10, 4};

// The baseline: a point that goes out by OUT in LEG seconds and back in LEG seconds, forever, with the
// time left over at the end of a leg carried into the next, as the actions do.
struct PlainMover {
    engine::Vec2 position;
    engine::Vec2 legStart;
    double elapsed = 0;
    bool back = false;

    void step(float dt) {
        elapsed += dt;
        while (elapsed >= LEG) {
            elapsed -= LEG;
            legStart = legStart + (back ? -OUT : OUT);
            back = !back;
        }
        position = legStart + (back ? -OUT : OUT) * static_cast<float>(elapsed / LEG);
    }
};

// 10,000 nodes in the running scene, each moving back and forth by a forever-repeated sequence of two moves.
class NodeField {
  public:
    NodeField() {
        _director = engine::Director::resetInstance();
        engine::Scene* scene = engine::Scene::create();
        for (int i = 0; i < COUNT; ++i) {
            engine::Node* node = engine::Node::create();
            node->setPosition(static_cast<float>(i % 640), static_cast<float>(i / 640));
            node->runAction(engine::RepeatForever::create(engine::Sequence::create(
                engine::MoveBy::create(LEG, OUT), engine::MoveBy::create(LEG, -OUT))));
            scene->addChild(node);
        }
        _director->runWithScene(scene);
        _director->step(0);
    }
    ~NodeField() { engine::Director::destroyInstance(); }
    void step() { _director->step(FRAME); }

  private:
    engine::Director* _director;
};

std::vector<PlainMover> plainMovers() {
    std::vector<PlainMover> movers(COUNT);
    for (int i = 0; i < COUNT; ++i) {
        movers[i].position = movers[i].legStart = {static_cast<float>(i % 640), static_cast<float>(i / 640)};
    }
    return movers;
}

void stepPlain(std::vector<PlainMover>& movers) {
    for (PlainMover& mover : movers) {
        mover.step(FRAME);
    }
    benchmark::DoNotOptimize(movers.data());
    benchmark::ClobberMemory();
}

void BM_NodeFrame(benchmark::State& state) {
    NodeField field;
    for (auto _ : state) {
        field.step();
    }
    state.SetItemsProcessed(state.iterations() * COUNT);
}
BENCHMARK(BM_NodeFrame)->Unit(benchmark::kMicrosecond);

void BM_PlainFrame(benchmark::State& state) {
    std::vector<PlainMover> movers = plainMovers();
    for (auto _ : state) {
        stepPlain(movers);
    }
    state.SetItemsProcessed(state.iterations() * COUNT);
}
BENCHMARK(BM_PlainFrame)->Unit(benchmark::kMicrosecond);

// Both in the same loop, frame for frame, so that the ratio compares like with like on this machine
// at this moment. Counter "ratio": time of a node frame over time of a baseline frame.
void BM_NodeOverPlainRatio(benchmark::State& state) {
    NodeField field;
    std::vector<PlainMover> movers = plainMovers();
    using Clock = std::chrono::steady_clock;
    Clock::duration nodeTime{};
    Clock::duration plainTime{};
    for (auto _ : state) {
        auto t0 = Clock::now();
        field.step();
        auto t1 = Clock::now();
        stepPlain(movers);
        auto t2 = Clock::now();
        nodeTime += t1 - t0;
        plainTime += t2 - t1;
    }
    double nodeSeconds = std::chrono::duration<double>(nodeTime).count();
    double plainSeconds = std::chrono::duration<double>(plainTime).count();
    state.counters["ratio"] = plainSeconds > 0 ? nodeSeconds / plainSeconds : 0;
    state.counters["node_us_per_frame"] = nodeSeconds * 1e6 / static_cast<double>(state.iterations());
    state.counters["plain_us_per_frame"] = plainSeconds * 1e6 / static_cast<double>(state.iterations());
}
BENCHMARK(BM_NodeOverPlainRatio)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
