#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "engine/nodes/liquid.h"
#include "engine/nodes/node_grid.h"
#include "engine/nodes/sprite.h"
#include "engine/render/sdl/sdl_renderer.h"
#include "engine/scene/director.h"

namespace {

constexpr int WIDTH = 640;
constexpr int HEIGHT = 1136;

// A picture of `width` x `height` with a soft diagonal pattern and partly transparent corners.
engine::render::RgbaImage pattern(int width, int height) {
    engine::render::RgbaImage image{width, height, {}};
    image.pixels.reserve(static_cast<size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            bool corner =
                (x < width / 8 || x >= width - width / 8) && (y < height / 8 || y >= height - height / 8);
            image.pixels.insert(
                image.pixels.end(),
                {static_cast<uint8_t>(x * 255 / width), static_cast<uint8_t>(y * 255 / height),
                 static_cast<uint8_t>((x + y) % 64 * 4), static_cast<uint8_t>(corner ? 96 : 255)});
        }
    }
    return image;
}

// A 640 x 1136 frame: a full-screen background and a `width` x `height` picture (the castle) inside a
// grid node, optionally rippling with the castle tap's effect (5 x 5 grid, 1 wave, amplitude 5),
// caught a quarter of the way through. Frames share the Director and renderer of their benchmark.
class RippleFrame {
  public:
    RippleFrame(float width, float height, bool ripple) {
        _background = engine::render::Texture::createWithImage(pattern(WIDTH, HEIGHT));
        _picture = engine::render::Texture::createWithImage(
            pattern(static_cast<int>(width), static_cast<int>(height)));
        _root = engine::Node::create();
        engine::Sprite* background = engine::Sprite::createWithTexture(_background.get());
        background->setAnchorPoint({0, 0});
        _root->addChild(background);
        _grid = engine::NodeGrid::create();
        _grid->setPosition((WIDTH - width) / 2, (HEIGHT - height) / 2);
        engine::Sprite* picture = engine::Sprite::createWithTexture(_picture.get());
        picture->setAnchorPoint({0, 0});
        _grid->addChild(picture);
        _root->addChild(_grid.get());
        if (ripple) {
            _ripple = engine::Liquid::create(1.0f, 5, 5, 1, 5);
            _ripple->startWithTarget(_grid.get());
            _ripple->update(0.25f);
        }
    }
    ~RippleFrame() {
        if (_ripple) {
            _ripple->stop();
        }
    }

    void draw(engine::render::SdlRenderer& renderer) {
        renderer.beginFrame({0, 0, 0, 255});
        _root->visit(renderer, engine::AffineTransform::identity());
        SDL_RenderFlush(renderer.getSdlRenderer());
    }

  private:
    engine::RefPtr<engine::render::Texture> _background;
    engine::RefPtr<engine::render::Texture> _picture;
    engine::RefPtr<engine::Node> _root;
    engine::RefPtr<engine::NodeGrid> _grid;
    engine::RefPtr<engine::Liquid> _ripple;
};

// The Director and the headless renderer of one benchmark.
struct Stage {
    Stage() {
        engine::Director::resetInstance();
        std::string error;
        renderer = engine::render::SdlRenderer::createHeadless(WIDTH, HEIGHT, error);
    }
    ~Stage() {
        engine::ReleasePool::drain();
        renderer.reset();
        engine::Director::destroyInstance();
    }
    std::unique_ptr<engine::render::SdlRenderer> renderer;
};

void BM_FrameWithRipple(benchmark::State& state) {
    Stage stage;
    RippleFrame frame(300, 300, true);
    for (auto _ : state) {
        frame.draw(*stage.renderer);
    }
}
BENCHMARK(BM_FrameWithRipple)->Unit(benchmark::kMillisecond);

void BM_FrameWithoutRipple(benchmark::State& state) {
    Stage stage;
    RippleFrame frame(300, 300, false);
    for (auto _ : state) {
        frame.draw(*stage.renderer);
    }
}
BENCHMARK(BM_FrameWithoutRipple)->Unit(benchmark::kMillisecond);

// The same frame with and without the ripple in one loop. Counter "ratio": rippling frame time over
// still frame time; "extra_ms": what the ripple adds to a frame.
void BM_RippleOverStillRatio(benchmark::State& state) {
    Stage stage;
    RippleFrame rippling(300, 300, true);
    RippleFrame still(300, 300, false);
    using Clock = std::chrono::steady_clock;
    Clock::duration rippleTime{};
    Clock::duration stillTime{};
    for (auto _ : state) {
        auto t0 = Clock::now();
        rippling.draw(*stage.renderer);
        auto t1 = Clock::now();
        still.draw(*stage.renderer);
        auto t2 = Clock::now();
        rippleTime += t1 - t0;
        stillTime += t2 - t1;
    }
    double ripple = std::chrono::duration<double>(rippleTime).count();
    double plain = std::chrono::duration<double>(stillTime).count();
    auto frames = static_cast<double>(state.iterations());
    state.counters["ratio"] = plain > 0 ? ripple / plain : 0;
    state.counters["extra_ms"] = (ripple - plain) * 1e3 / frames;
}
BENCHMARK(BM_RippleOverStillRatio)->Unit(benchmark::kMillisecond);

// For contrast: the same ripple over a full-screen picture.
void BM_FrameWithFullScreenRipple(benchmark::State& state) {
    Stage stage;
    RippleFrame frame(WIDTH, HEIGHT, true);
    for (auto _ : state) {
        frame.draw(*stage.renderer);
    }
}
BENCHMARK(BM_FrameWithFullScreenRipple)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
