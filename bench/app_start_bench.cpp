/*
 * Times five launches of the app, each against emptied caches and a new Director, while the
 * wiring, the archive key and the renderer are built once and shared. Each pass clears and resets
 * with the timer paused, launches, steps once and draws once, then tears down with the timer
 * paused again. The wiring comes first because the key handed to every launch is read from it.
 */
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/app_delegate.h"
#include "bench_wiring.h"
#include "engine/base/clock.h"
#include "engine/base/random.h"
#include "engine/platform/audio/null/null_audio_engine.h"
#include "engine/platform/file_service.h"
#include "engine/platform/settings_store.h"
#include "engine/render/sdl/sdl_renderer.h"
#include "engine/render/sprite_frame_cache.h"
#include "engine/render/texture_cache.h"
#include "engine/scene/director.h"
#include "services/tazu_ad_manager.h"
#include "state/data_manager.h"

// A cold start: from empty texture and frame caches through the whole start sequence (every sheet
// decrypted and unpacked, the sounds preloaded, the player state loaded and credited) to the first
// drawn frame of the splash, at 640 x 1136 on the software renderer.
namespace {

class StartWorld {
  public:
    StartWorld() : _wiring("start-bench", 1767225600, &engine::platform::FileService::getInstance()) {
        key = _wiring.wiring().getArchiveKey();
        TazuAdManager::getInstance()->setInfoUrl("");

        std::string error;
        renderer = engine::render::SdlRenderer::createHeadless(640, 1136, error);
    }

    engine::render::ArchiveKey key{};
    std::unique_ptr<engine::render::SdlRenderer> renderer;

  private:
    BenchWiring _wiring;
};

void BM_ColdStartToFirstSplashFrame(benchmark::State& state) {
    // Static, so the set-up runs once, ahead of the timed loop, and lives until the process exits.
    static StartWorld world;
    if (!world.renderer) {
        state.SkipWithError("no headless renderer");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        // Both caches are singletons that outlive a pass: left filled, they could spare passes two
        // to five work that the first one did.
        engine::render::SpriteFrameCache::getInstance().removeSpriteFrames();
        engine::render::TextureCache::getInstance().removeAllTextures();
        engine::Director* director = engine::Director::resetInstance();
        state.ResumeTiming();

        auto app = std::make_unique<AppDelegate>(world.key);
        app->initGLContextAttrs();
        app->applicationDidFinishLaunching();
        director->step(1.0f / 60);
        world.renderer->beginFrame(engine::Color4B(0, 0, 0, 255));
        director->drawScene(*world.renderer);
        world.renderer->endFrame();

        state.PauseTiming();
        // The app is destroyed while its Director still exists, and neither teardown is counted.
        app.reset();
        engine::Director::destroyInstance();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ColdStartToFirstSplashFrame)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
BENCHMARK_MAIN();
