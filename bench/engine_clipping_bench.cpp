#include <SDL.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/nodes/clipping_node.h"
#include "engine/nodes/sprite.h"
#include "engine/render/sdl/sdl_renderer.h"
#include "engine/scene/director.h"

namespace {

constexpr int WIDTH = 640;
constexpr int HEIGHT = 1136;
constexpr int SIDE = 212;  // a list row's height: the stencils of the area opening are about this size

engine::render::RgbaImage picture(int side, bool disc) {
    engine::render::RgbaImage image{side, side, {}};
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            float dx = x + 0.5f - side / 2.0f;
            float dy = y + 0.5f - side / 2.0f;
            bool inside = !disc || dx * dx + dy * dy < side * side / 4.0f;
            image.pixels.insert(image.pixels.end(), {static_cast<uint8_t>(x), static_cast<uint8_t>(y), 200,
                                                     static_cast<uint8_t>(inside ? 255 : 0)});
        }
    }
    return image;
}

// A clipping node at the middle of a headless 640 x 1136 frame holding a turned picture larger than its
// stencil: a square stencil (clipped by the renderer) or a disc (composed on the CPU).
void drawClipped(benchmark::State& state, bool disc) {
    engine::Director::resetInstance();
    std::string error;
    auto renderer = engine::render::SdlRenderer::createHeadless(WIDTH, HEIGHT, error);
    engine::RefPtr<engine::render::Texture> mask =
        engine::render::Texture::createWithImage(picture(SIDE, disc));
    engine::RefPtr<engine::render::Texture> content =
        engine::render::Texture::createWithImage(picture(SIDE * 3 / 2, false));
    engine::RefPtr<engine::ClippingNode> clip =
        engine::ClippingNode::create(engine::Sprite::createWithTexture(mask.get()));
    clip->setPosition(WIDTH / 2.0f, HEIGHT / 2.0f);
    engine::Sprite* inside = engine::Sprite::createWithTexture(content.get());
    inside->setRotation(30);
    clip->addChild(inside);
    for (auto _ : state) {
        renderer->beginFrame({0, 0, 0, 255});
        clip->visit(*renderer, engine::AffineTransform::identity());
        SDL_RenderFlush(renderer->getSdlRenderer());
    }
    clip.reset();
    engine::ReleasePool::drain();
    renderer.reset();
    engine::Director::destroyInstance();
}

void BM_ClipToRectangle(benchmark::State& state) {
    drawClipped(state, false);
}
BENCHMARK(BM_ClipToRectangle)->Unit(benchmark::kMillisecond);

void BM_ClipToDiscComposed(benchmark::State& state) {
    drawClipped(state, true);
}
BENCHMARK(BM_ClipToDiscComposed)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
