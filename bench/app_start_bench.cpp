#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/app_delegate.h"
#include "engine/base/clock.h"
#include "engine/base/random.h"
#include "engine/platform/audio/null/null_audio_engine.h"
#include "engine/platform/audio_engine.h"
#include "engine/platform/file_service.h"
#include "engine/platform/settings_store.h"
#include "engine/platform/user_settings.h"
#include "engine/render/sdl/sdl_renderer.h"
#include "engine/render/sprite_frame_cache.h"
#include "engine/render/texture_archive.h"
#include "engine/render/texture_cache.h"
#include "engine/scene/director.h"
#include "services/state_bridge.h"
#include "services/tazu_ad_manager.h"
#include "state/data_manager.h"

// A cold start: from empty texture and frame caches through the whole start sequence (every sheet
// decrypted and unpacked, the sounds preloaded, the player state loaded and credited) to the first
// drawn frame of the splash, at 640 x 1136 on the software renderer.
namespace {

class StartWorld {
  public:
    StartWorld() {
        const std::string dir =
            (std::filesystem::temp_directory_path() / ("coinkeep-start-bench-" + std::to_string(::getpid())))
                .string();
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        auto& files = engine::platform::FileService::getInstance();
        files.setSearchPaths({COINKEEP_ASSET_DIR});
        files.setWritablePath(dir);
        engine::platform::setUserSettings(&_settings);
        engine::platform::AudioEngine::setInstance(&_audio);

        DataManager::Environment environment;
        environment.writablePath = files.getWritablePath();
        environment.clock = &_clock;
        environment.random = &_random;
        environment.settings = &_settings;
        environment.host = &_host;
        environment.texts = &_texts;
        environment.readAsset = [](const std::string& name) {
            return engine::platform::FileService::getInstance().getStringFromFile(name);
        };
        DataManager::setEnvironment(std::move(environment));
        TazuAdManager::getInstance()->setInfoUrl("");

        if (!engine::render::parseArchiveKey(COINKEEP_ARCHIVE_KEY_TEXT, key)) {
            std::abort();
        }
        std::string error;
        renderer = engine::render::SdlRenderer::createHeadless(640, 1136, error);
    }

    engine::render::ArchiveKey key{};
    std::unique_ptr<engine::render::SdlRenderer> renderer;

  private:
    engine::VirtualClock _clock{1767225600};
    engine::SeededRandom _random{5};
    engine::platform::MemorySettingsStore _settings;
    engine::platform::NullAudioEngine _audio{&engine::platform::FileService::getInstance()};
    BridgeStateHost _host{"ja"};
    TranslateTextSource _texts;
};

void BM_ColdStartToFirstSplashFrame(benchmark::State& state) {
    static StartWorld world;
    if (!world.renderer) {
        state.SkipWithError("no headless renderer");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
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
        app.reset();
        engine::Director::destroyInstance();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ColdStartToFirstSplashFrame)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
BENCHMARK_MAIN();
