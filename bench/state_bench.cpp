#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/base/clock.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/platform/plist.h"
#include "engine/platform/settings_store.h"
#include "state/data_manager.h"

namespace {

constexpr int64_t START = 1767225600;
constexpr int64_t TEN_YEARS = 10 * 365 * 86400;

// A writable directory holding the save file of a player far into the game: every area with monsters
// and items, the castle at level 5, last saved ten years before START with the princess due an hour later.
class Fixture {
  public:
    Fixture() {
        engine::log::setLevel(engine::log::Level::Off);
        char pattern[] = "/tmp/ck_state_bench_XXXXXX";
        _dir = std::string(mkdtemp(pattern)) + "/";
        engine::platform::PlistValue::Dict dict;
        for (int area = 0; area < DataManager::AREA_COUNT; ++area) {
            dict["_areaNum" + std::to_string(area)] = engine::platform::PlistValue(150);
            dict["_areaUnLock" + std::to_string(area)] = engine::platform::PlistValue(111);
        }
        dict["_tutorialState"] = engine::platform::PlistValue(36);
        dict["_castleLv"] = engine::platform::PlistValue(5);
        dict["_coinNum"] = engine::platform::PlistValue("123456789012345");
        dict["_lastSaveTime"] = engine::platform::PlistValue(START - TEN_YEARS);
        dict["_nextPrincessTime"] = engine::platform::PlistValue(START - TEN_YEARS + 3600);
        std::string error;
        engine::platform::savePlistFile(_dir + DataManager::SAVE_FILE_NAME,
                                        engine::platform::PlistValue(dict), error);
        _saved = _dir + "saved.plist";
        std::filesystem::copy_file(_dir + DataManager::SAVE_FILE_NAME, _saved);
    }
    ~Fixture() { std::filesystem::remove_all(_dir); }

    // Puts the prepared save file back, as if the time away had not been credited yet.
    void restore() {
        std::filesystem::copy_file(_saved, _dir + DataManager::SAVE_FILE_NAME,
                                   std::filesystem::copy_options::overwrite_existing);
    }

    std::unique_ptr<DataManager> make() {
        DataManager::Environment environment;
        environment.writablePath = _dir;
        environment.clock = &_clock;
        environment.random = &_random;
        environment.settings = &_settings;
        return std::make_unique<DataManager>(environment);
    }

  private:
    std::string _dir;
    std::string _saved;
    engine::VirtualClock _clock{START};
    engine::SeededRandom _random{1};
    engine::platform::MemorySettingsStore _settings;
};

// Ten years away: about 12,500 princess periods played through, then one save.
void BM_AddSleepNumTenYears(benchmark::State& state) {
    Fixture fixture;
    for (auto _ : state) {
        state.PauseTiming();
        fixture.restore();
        auto data = fixture.make();
        state.ResumeTiming();
        data->addSleepNum();
        benchmark::DoNotOptimize(data->getCoinNum());
    }
}
BENCHMARK(BM_AddSleepNumTenYears)->Unit(benchmark::kMicrosecond);

// The baseline for the one above: the save it ends with, alone.
void BM_Save(benchmark::State& state) {
    Fixture fixture;
    auto data = fixture.make();
    for (auto _ : state) {
        data->save();
    }
}
BENCHMARK(BM_Save)->Unit(benchmark::kMicrosecond);

void BM_Load(benchmark::State& state) {
    Fixture fixture;
    auto data = fixture.make();
    data->save();
    for (auto _ : state) {
        data->load();
        benchmark::DoNotOptimize(data->getCoinNum());
    }
}
BENCHMARK(BM_Load)->Unit(benchmark::kMicrosecond);

void BM_GetAddNumAll(benchmark::State& state) {
    Fixture fixture;
    auto data = fixture.make();
    for (auto _ : state) {
        benchmark::DoNotOptimize(data->getAddNumAll());
    }
}
BENCHMARK(BM_GetAddNumAll);

}  // namespace

BENCHMARK_MAIN();
