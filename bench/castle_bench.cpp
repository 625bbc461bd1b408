#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/game_wiring.h"
#include "bench_wiring.h"
#if defined(COINKEEP_BENCH_WINDOW)
#include <SDL.h>

#include "desktop/picture_scaler.h"
#endif
#include "engine/base/clock.h"
#include "engine/base/random.h"
#include "engine/input/event_dispatcher.h"
#include "engine/platform/audio/null/null_audio_engine.h"
#include "engine/platform/plist.h"
#include "engine/platform/settings_store.h"
#include "engine/render/sdl/sdl_renderer.h"
#include "engine/scene/director.h"
#include "engine/scene/scene.h"
#include "scenes/common/ui.h"
#include "scenes/game/game.h"
#include "state/data_manager.h"

// One frame of the castle screen at its busiest: all twelve areas with 40 monsters and every item
// bought, the top castle, a fever with its coin rain, and a tap combo in progress (a tap every sixth
// frame); no visitor. The share of the 16.7 ms frame budget is reported as the counter "budget_%".
// The window's frame is the whole of what the desktop window without a GPU does but for sending the
// changes to the display: update, the frame composited from its clear to its end, and the picture
// brought up to date in a 518 x 921 window (the size it opens at on a 1280 x 1024 display).
namespace {

constexpr int WIDTH = 640;
constexpr int HEIGHT = 1136;
constexpr float FRAME = 1.0f / 60;
constexpr double BUDGET_MS = 1000.0 / 60;
constexpr int64_t NOW = 1767225600;

class BusyCastle {
  public:
    BusyCastle() : _wiring("castle-bench", NOW, nullptr) {
        GameWiring::addSheets({"area_animation.plist", "parts0.plist", "parts1.plist", "parts2.plist",
                               "parts3.plist", "parts4.plist", "parts5.plist", "parts6.plist", "parts7.plist",
                               "sframe/game0.plist", "sframe/game1.plist", "sframe/game2.plist",
                               "sframe/game3.plist", "shop0.plist", "shop1.plist", "shop2.plist",
                               "ojama.plist", "sframe/img_ja_0.plist", "sframe/img_ja_1.plist"});

        engine::platform::PlistValue::Dict state;
        state["_tutorialState"] = DataManager::TUTORIAL_FINISHED;
        state["_coinNum"] = "1000000000";
        state["_castleLv"] = 6;
        state["_feverPoint"] = 1;
        state["_languageType"] = DataManager::LANGUAGE_JAPANESE;
        state["_nextPrincessTime"] = NOW + 100000;
        state["_nextOwlTime"] = NOW + 100000;
        state["_lastSaveTime"] = NOW;
        // Today's login bonus is taken, so no window covers the screen being measured.
        state["_lastLoginBonusDate"] = static_cast<int64_t>(20260101);
        for (int area = 0; area < DataManager::AREA_COUNT; ++area) {
            state["_areaNum" + std::to_string(area)] = 40;
            state["_areaUnLock" + std::to_string(area)] = 111;
        }
        DataManager* data = DataManager::getInstance();
        std::string error;
        engine::platform::savePlistFile(data->getSaveFilePath(), engine::platform::PlistValue(state), error);
        data->load();
        data->startFeverTime();

        std::string rendererError;
        _renderer = engine::render::SdlRenderer::createHeadless(WIDTH, HEIGHT, rendererError);
        _director = engine::Director::resetInstance();
        engine::Scene* scene = Game::createScene();
        _director->runWithScene(scene);
        _director->step(0);
        _game = static_cast<Game*>(scene->getChildren().front());
        // Two seconds to reach the steady state: the rain falling, the combo running. The last of them
        // is drawn, so that decoding and uploading the pictures is not part of the measure.
        constexpr int WARM_UP_FRAMES = 120;
        for (int i = 0; i < WARM_UP_FRAMES; ++i) {
            frame(i + 1 == WARM_UP_FRAMES);
        }
    }

#if defined(COINKEEP_BENCH_WINDOW)
    // A frame as the window shows it (see above).
    void windowFrame() {
        if (_window.empty()) {
            _scaler.setSizes(WIDTH, HEIGHT, WINDOW_WIDTH, WINDOW_HEIGHT);
            _window.assign(static_cast<size_t>(WINDOW_WIDTH) * WINDOW_HEIGHT, 0);
        }
        _renderer->beginFrame(engine::Color4B(0, 0, 0, 255));
        frame(true);
        _renderer->endFrame();
        const SDL_Surface* picture = _renderer->getSurface();
        benchmark::DoNotOptimize(_scaler.update(static_cast<const uint32_t*>(picture->pixels),
                                                static_cast<size_t>(picture->pitch) / 4, _window.data(),
                                                WINDOW_WIDTH));
    }
#endif

    void frame(bool render) {
        if (++_frameCount % 6 == 0) {
            const engine::Vec2 castle =
                _game->getChildByTag(Game::TAG_CASTLE)->getPosition() + engine::Vec2(0, 40);
            _director->getEventDispatcher()->dispatchTouchBegan(0, castle);
            _director->getEventDispatcher()->dispatchTouchEnded(0, castle);
        }
        // Visitors are not part of this measure: the devil, due every minute, is held off.
        if (auto* bar = dynamic_cast<UI*>(_game->getChildByTag(Game::TAG_BAR))) {
            bar->waitDevilTime();
        }
        _director->step(FRAME);
        if (render && _renderer) {
            _director->drawScene(*_renderer);
        }
    }

    bool hasRenderer() const {
        return _renderer != nullptr;
    }

  private:
    BenchWiring _wiring;
    std::unique_ptr<engine::render::SdlRenderer> _renderer;
    engine::Director* _director = nullptr;
    Game* _game = nullptr;
    unsigned _frameCount = 0;
#if defined(COINKEEP_BENCH_WINDOW)
    static constexpr int WINDOW_WIDTH = 518;
    static constexpr int WINDOW_HEIGHT = 921;
    desktop::PictureScaler _scaler;
    std::vector<uint32_t> _window;
#endif
};

BusyCastle& busyCastle() {
    static BusyCastle castle;
    return castle;
}

enum class Draw { Nothing, Scene, Window };

void measureFrames(benchmark::State& state, Draw draw) {
    BusyCastle& castle = busyCastle();
    if (draw != Draw::Nothing && !castle.hasRenderer()) {
        state.SkipWithError("no headless renderer");
        return;
    }
    double totalMs = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
#if defined(COINKEEP_BENCH_WINDOW)
        if (draw == Draw::Window) {
            castle.windowFrame();
        } else {
            castle.frame(draw == Draw::Scene);
        }
#else
        castle.frame(draw == Draw::Scene);
#endif
        totalMs +=
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["budget_%"] = 100.0 * totalMs / static_cast<double>(state.iterations()) / BUDGET_MS;
}

void BM_CastleFrameUpdate(benchmark::State& state) {
    measureFrames(state, Draw::Nothing);
}
BENCHMARK(BM_CastleFrameUpdate)->Unit(benchmark::kMillisecond);

void BM_CastleFrameUpdateAndRender(benchmark::State& state) {
    measureFrames(state, Draw::Scene);
}
BENCHMARK(BM_CastleFrameUpdateAndRender)->Unit(benchmark::kMillisecond);

#if defined(COINKEEP_BENCH_WINDOW)
void BM_CastleFrameInTheWindow(benchmark::State& state) {
    measureFrames(state, Draw::Window);
}
BENCHMARK(BM_CastleFrameInTheWindow)->Unit(benchmark::kMillisecond);
#endif

}  // namespace
BENCHMARK_MAIN();
