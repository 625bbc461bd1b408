/*
 * Measures what the engine's drawing costs on a headless renderer: many small sprites, one
 * full-screen copy and a wrapped, outlined label. SpriteField prepares the same picture twice, as
 * a node tree and as a flat list of SDL copies, so that the two times differ by the scene graph's
 * own work. Each benchmark resets the Director before making nodes or textures and destroys it at
 * the end. Every timed frame ends in a flush, because SDL may queue draw calls and would otherwise
 * leave the pixel work outside the measurement.
 */
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/nodes/label.h"
#include "engine/nodes/sprite.h"
#include "engine/render/sdl/sdl_renderer.h"
#include "engine/scene/director.h"

namespace {

constexpr int WIDTH = 640;
constexpr int HEIGHT = 1136;
constexpr int SPRITES = 2000;
constexpr int SIDE = 48;
// Sprites take their textures in turn, so two drawn one after the other never share one.
constexpr int TEXTURES = 4;

// A soft disc: opaque in the middle, fading to transparent at the edge, in one of four colours.
engine::render::RgbaImage disc(int variant) {
    engine::render::RgbaImage image{SIDE, SIDE, {}};
    const uint8_t colours[TEXTURES][3] = {{255, 200, 40}, {80, 200, 255}, {255, 90, 120}, {140, 255, 120}};
    for (int y = 0; y < SIDE; ++y) {
        for (int x = 0; x < SIDE; ++x) {
            // Pixel centres are mapped to -1..1 across the picture: column 0 gives about -0.98 and
            // column 24 about 0.02.
            float dx = (x + 0.5f) / SIDE * 2 - 1;
            float dy = (y + 0.5f) / SIDE * 2 - 1;
            // Full alpha up to a distance of 0.2 from the centre, then a linear fall to zero at
            // 1.2. The middle of a side, at about 0.98, still gets 56 of 255; the corners, at
            // about 1.39, get 0.
            float alpha = std::clamp(1.2f - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
            const uint8_t* c = colours[variant % TEXTURES];
            image.pixels.insert(image.pixels.end(), {c[0], c[1], c[2], static_cast<uint8_t>(alpha * 255)});
        }
    }
    return image;
}

// 2,000 sprites with alpha, at fixed pseudo-random places over a 640 x 1136 headless frame, drawn both
// through the scene graph and by a plain SDL loop over the same SDL renderer and textures.
class SpriteField {
  public:
    // Every other sprite mirrored when `mirrorHalf`, as walking characters are.
    explicit SpriteField(bool mirrorHalf = false) {
        engine::Director::resetInstance();
        std::string error;
        _renderer = engine::render::SdlRenderer::createHeadless(WIDTH, HEIGHT, error);
        _root = engine::Node::create();
        for (int i = 0; i < TEXTURES; ++i) {
            _textures.emplace_back(engine::render::Texture::createWithImage(disc(i)));
        }
        // A fixed seed gives the same places on every run, and in the mirrored field as well,
        // since mirroring draws no numbers. The unsigned arithmetic wraps by definition, and the
        // top 24 bits fit a float exactly, so the result lies in 0 to 1 with 1 excluded.
        uint32_t seed = 12345;
        auto next = [&seed] {
            seed = seed * 1664525u + 1013904223u;
            return static_cast<float>(seed >> 8) / static_cast<float>(1 << 24);
        };
        for (int i = 0; i < SPRITES; ++i) {
            engine::render::Texture* texture = _textures[i % TEXTURES].get();
            engine::Sprite* sprite = engine::Sprite::createWithTexture(texture);
            float x = next() * WIDTH;
            float y = next() * HEIGHT;
            sprite->setPosition(x, y);
            sprite->setFlippedX(mirrorHalf && i % 2 == 1);
            _root->addChild(sprite);
            // The scene measures y upwards to a sprite's centre, SDL downwards to its top edge. A
            // sprite at (100, 200) gets its corner at x = 100 - 24 = 76 and y = 1136 - 200 - 24 =
            // 912.
            _raw.push_back({_renderer->textureFor(*texture),
                            SDL_FRect{x - SIDE / 2.0f, HEIGHT - y - SIDE / 2.0f, float(SIDE), float(SIDE)}});
        }
        for (const auto& t : _textures) {
            // The raw loop sets no blend mode of its own; without this its copies would depend on
            // whatever mode the textures were left in.
            SDL_SetTextureBlendMode(_renderer->textureFor(*t), SDL_BLENDMODE_BLEND);
        }
        // Temporary references from the set-up are dropped before any timing; the sprites live on
        // through the root, the textures through `_textures`.
        engine::ReleasePool::drain();
    }
    ~SpriteField() {
        // Members are destroyed only after this body, so the tree has to be released by hand to go
        // before the Director.
        _root.reset();
        engine::Director::destroyInstance();
    }

    void drawSceneGraph() {
        _renderer->beginFrame({0, 0, 0, 255});
        _root->visit(*_renderer, engine::AffineTransform::identity());
        SDL_RenderFlush(_renderer->getSdlRenderer());
    }
    // Does the same clear, copies and flush as the scene-graph frame, in the same order, but with
    // every position worked out beforehand.
    void drawRaw() {
        SDL_Renderer* r = _renderer->getSdlRenderer();
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderClear(r);
        for (const RawSprite& s : _raw) {
            SDL_RenderCopyF(r, s.texture, nullptr, &s.dest);
        }
        SDL_RenderFlush(r);
    }
    engine::render::SdlRenderer& renderer() { return *_renderer; }

  private:
    // Holds a plain pointer and owns nothing: it is usable only while the renderer and the
    // textures are alive.
    struct RawSprite {
        SDL_Texture* texture;
        SDL_FRect dest;
    };
    // Declared first and so destroyed last, after the textures and the list that points into it.
    std::unique_ptr<engine::render::SdlRenderer> _renderer;
    engine::RefPtr<engine::Node> _root;
    std::vector<engine::RefPtr<engine::render::Texture>> _textures;
    std::vector<RawSprite> _raw;
};

void BM_SpritesSceneGraph(benchmark::State& state) {
    SpriteField field;
    for (auto _ : state) {
        field.drawSceneGraph();
    }
    // Gives a rate in sprites per second: 10 iterations count as 20,000 items.
    state.SetItemsProcessed(state.iterations() * SPRITES);
}
BENCHMARK(BM_SpritesSceneGraph)->Unit(benchmark::kMillisecond);

void BM_SpritesRawSdl(benchmark::State& state) {
    SpriteField field;
    for (auto _ : state) {
        field.drawRaw();
    }
    state.SetItemsProcessed(state.iterations() * SPRITES);
}
BENCHMARK(BM_SpritesRawSdl)->Unit(benchmark::kMillisecond);

// Odd-numbered sprites are flipped, which are exactly those with textures 1 and 3. Places and draw
// order match the plain field, so the difference from BM_SpritesSceneGraph is the price of
// mirroring.
void BM_SpritesSceneGraphHalfMirrored(benchmark::State& state) {
    SpriteField field(true);
    for (auto _ : state) {
        field.drawSceneGraph();
    }
    state.SetItemsProcessed(state.iterations() * SPRITES);
}
BENCHMARK(BM_SpritesSceneGraphHalfMirrored)->Unit(benchmark::kMillisecond);

// Both in the same loop, frame for frame. Counter "ratio": scene-graph frame time over raw SDL frame time.
void BM_SpritesSceneGraphOverRawRatio(benchmark::State& state) {
    SpriteField field;
    using Clock = std::chrono::steady_clock;
    Clock::duration graphTime{};
    Clock::duration rawTime{};
    for (auto _ : state) {
        // The middle time stamp ends one interval and starts the other, so nothing falls between
        // them. The time the library itself reports here covers both frames together.
        auto t0 = Clock::now();
        field.drawSceneGraph();
        auto t1 = Clock::now();
        field.drawRaw();
        auto t2 = Clock::now();
        graphTime += t1 - t0;
        rawTime += t2 - t1;
    }
    double graph = std::chrono::duration<double>(graphTime).count();
    double raw = std::chrono::duration<double>(rawTime).count();
    // The guard avoids a division by zero if the clock saw no time pass.
    state.counters["ratio"] = raw > 0 ? graph / raw : 0;
    state.counters["graph_ms_per_frame"] = graph * 1e3 / static_cast<double>(state.iterations());
    state.counters["raw_ms_per_frame"] = raw * 1e3 / static_cast<double>(state.iterations());
}
BENCHMARK(BM_SpritesSceneGraphOverRawRatio)->Unit(benchmark::kMillisecond);

// The reference cost of one full-screen alpha copy.
void BM_FullScreenAlphaCopy(benchmark::State& state) {
    engine::Director::resetInstance();
    std::string error;
    auto renderer = engine::render::SdlRenderer::createHeadless(WIDTH, HEIGHT, error);
    // Every byte is 128, alpha included, so each of the 727,040 pixels has to be blended and none
    // can be skipped as opaque or empty.
    engine::render::RgbaImage image{WIDTH, HEIGHT, std::vector<uint8_t>(size_t(WIDTH) * HEIGHT * 4, 128)};
    engine::RefPtr<engine::render::Texture> texture =
        engine::render::Texture::createWithImage(std::move(image));
    for (auto _ : state) {
        renderer->beginFrame({0, 0, 0, 255});
        // Both rectangles are the full frame, so nothing is scaled.
        renderer->drawTexture(*texture, engine::Rect(0, 0, WIDTH, HEIGHT),
                              engine::AffineTransform::identity(), engine::Rect(0, 0, WIDTH, HEIGHT),
                              {255, 255, 255, 255}, false, false);
        SDL_RenderFlush(renderer->getSdlRenderer());
    }
    texture.reset();
    engine::Director::destroyInstance();
}
BENCHMARK(BM_FullScreenAlphaCopy)->Unit(benchmark::kMillisecond);

// Japanese and Chinese without a single space, so wrapping has to find its breaks between
// characters.
const char* const PARAGRAPH =
    "城堡のお金をたくさん集めましょう。毎日少しずつ増えていきます。お城を大きくすると、新しい仲間がやってきま"
    "す！"
    "「がんばって」と王様も言っています。歡迎來到城堡，請收集金幣，每天都會增加一點點。";

// A wrapped paragraph label of 30-unit text, 450 wide with an outline: made and drawn the first
// time (every iteration a new label), and drawn again once its texture exists.
void BM_ParagraphLabelFirstTime(benchmark::State& state) {
    engine::Director::resetInstance();
    std::string error;
    auto renderer = engine::render::SdlRenderer::createHeadless(WIDTH, HEIGHT, error);
    for (auto _ : state) {
        engine::Label* label =
            engine::Label::createWithSystemFont(PARAGRAPH, "Roboto", 30, engine::Size(450, 0));
        label->enableOutline({0, 0, 0, 255}, 5);
        label->setPosition(320, 568);
        renderer->beginFrame({0, 0, 0, 255});
        label->visit(*renderer, engine::AffineTransform::identity());
        SDL_RenderFlush(renderer->getSdlRenderer());
        // The label has no parent and no other holder, so draining inside the loop frees it each
        // time; its release is part of the measured cost.
        engine::ReleasePool::drain();
    }
    engine::Director::destroyInstance();
}
BENCHMARK(BM_ParagraphLabelFirstTime)->Unit(benchmark::kMillisecond);

void BM_ParagraphLabelCached(benchmark::State& state) {
    engine::Director::resetInstance();
    std::string error;
    auto renderer = engine::render::SdlRenderer::createHeadless(WIDTH, HEIGHT, error);
    engine::RefPtr<engine::Label> label =
        engine::Label::createWithSystemFont(PARAGRAPH, "Roboto", 30, engine::Size(450, 0));
    label->enableOutline({0, 0, 0, 255}, 5);
    label->setPosition(320, 568);
    for (auto _ : state) {
        // Setting the same text again is part of the measured frame, as for a caller that
        // refreshes a label without checking for a change.
        label->setString(PARAGRAPH);
        renderer->beginFrame({0, 0, 0, 255});
        label->visit(*renderer, engine::AffineTransform::identity());
        SDL_RenderFlush(renderer->getSdlRenderer());
    }
    label.reset();
    engine::Director::destroyInstance();
}
BENCHMARK(BM_ParagraphLabelCached)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
