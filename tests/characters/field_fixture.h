#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "characters/field_services.h"
#include "engine/base/clock.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/input/event_dispatcher.h"
#include "engine/input/event_listener.h"
#include "engine/platform/audio/null/null_audio_engine.h"
#include "engine/platform/file_service.h"
#include "engine/platform/settings_store.h"
#include "engine/render/image_io.h"
#include "engine/render/sprite_frame.h"
#include "engine/render/sprite_frame_cache.h"
#include "engine/render/texture.h"
#include "engine/scene/director.h"
#include "engine/scene/layer.h"
#include "engine/scene/scene.h"
#include "services/audio_manager.h"
#include "services/translate_manager.h"
#include "state/data_manager.h"

namespace characters_test {

// 2026-01-01 00:00:00 UTC.
inline constexpr int64_t START = 1767225600;

// Answers the numbers it was given, in order, then counts up from 0.
class ScriptedRandom : public engine::Random {
  public:
    uint32_t next() override {
        if (values.empty()) {
            return _counter++;
        }
        const uint32_t value = values.front();
        values.pop_front();
        return value;
    }
    std::deque<uint32_t> values;

  private:
    uint32_t _counter = 0;
};

// The texts of the cut-in labels, told apart from each other.
inline const std::map<std::string, std::string> TEXTS_JA = {
    {"money", "JA-MONEY"}, {"get", "JA-GET"}, {"money2", "JA-MONEY2"}, {"rob", "JA-ROB"}};
inline const std::map<std::string, std::string> TEXTS_ZH = {
    {"money", "ZH-MONEY"}, {"get", "ZH-GET"}, {"money2", "ZH-MONEY2"}, {"rob", "ZH-ROB"}};

// Sheet frames of the characters' pictures at their sizes, as the game's sheets have them.
inline const std::map<std::string, engine::Size> FRAME_SIZES = [] {
    std::map<std::string, engine::Size> sizes;
    for (const char* name :
         {"random_luc00_a.png", "random_luc00_b.png", "random_luc01_a.png", "random_luc01_b.png",
          "random_luc02_a.png", "random_luc02_b.png", "random_win00_a.png", "random_win00_b.png",
          "random_win01_a.png", "random_win01_b.png", "random_item00_a.png", "random_item00_b.png"}) {
        sizes[name] = {150, 150};
    }
    for (const char* name : {"cut_tha.png", "cut_boo.png", "cut_win.png", "cut_esc.png"}) {
        sizes[name] = {640, 200};
    }
    for (const char* name : {"top_hero_ch00.png", "top_hero_ch01.png", "top_hero_ch02.png"}) {
        sizes[name] = {90, 100};
    }
    for (int area = 1; area <= 12; ++area) {
        for (int kind = 0; kind < 4; ++kind) {
            char name[32];
            snprintf(name, sizeof name, "top_hero_m%02d_%d.png", area, kind);
            sizes[name] = {80, 80};
        }
    }
    for (const char* digit : {"0", "1", "2"}) {
        for (const char* suffix : {"a", "b", "c"}) {
            sizes[std::string("coin_min") + digit + "_" + suffix + ".png"] = {40, 40};
        }
    }
    return sizes;
}();

// A castle screen stand-in: a fresh Director running a scene with one full-screen layer (the field
// the characters are added to), a player state on a virtual clock and a scripted random source, an
// audio manager over a silent engine that records, and a text table of the chosen language, with the
// characters' frames in the sprite-frame cache and the tutorial cut-in pictures as files.
class FieldTest : public testing::Test {
  protected:
    void SetUp() override {
        // The state's reports of the name tables these tests do without would bury the output.
        engine::log::setLevel(engine::log::Level::Error);
        setenv("TZ", "UTC", 1);
        tzset();
        char pattern[] = "/tmp/ck_characters_XXXXXX";
        _dir = mkdtemp(pattern);
        _dir += "/";
        installSingletonState();
        writeAssets();
        addFrames();
        start();
    }
    void TearDown() override {
        kept.clear();
        engine::ReleasePool::drain();
        engine::Director::destroyInstance();
        std::filesystem::remove_all(_dir);
        engine::log::setLevel(engine::log::Level::Info);
    }

    // Builds everything afresh: the state at tutorial state `tutorialState`, texts in `language`.
    void start(int tutorialState = DataManager::TUTORIAL_FINISHED,
               int language = DataManager::LANGUAGE_JAPANESE) {
        field = nullptr;
        kept.clear();
        engine::ReleasePool::drain();
        director = engine::Director::resetInstance();
        std::filesystem::remove_all(_dir + "save");
        std::filesystem::create_directories(_dir + "save");
        clock.set(START);
        elapsed = 0;
        random.values.clear();
        DataManager::Environment environment;
        environment.writablePath = _dir + "save/";
        environment.clock = &clock;
        environment.random = &random;
        environment.settings = &settings;
        environment.readAsset = readAsset;
        data = std::make_unique<DataManager>(environment);
        data->setLanguageType(language);
        while (data->getTutorialState() < tutorialState) {
            data->incTutorialState();
        }
        audio.clearCalls();
        audioManager = std::make_unique<AudioManager>(audio, settings, [] { return false; });
        translate = std::make_unique<TranslateManager>([this] { return data->getLanguageType(); });
        services = {data.get(), audioManager.get(), translate.get()};

        engine::Scene* scene = engine::Scene::create();
        field = engine::Layer::create();
        scene->addChild(field);
        director->runWithScene(scene);
        director->step(0);
    }

    // Advances the frames by `seconds` in steps of at most `frame`; the virtual clock follows in
    // whole seconds, as the game's clock follows its frames.
    void run(double seconds, double frame = 1.0 / 60) {
        while (seconds > 1e-9) {
            const double dt = seconds < frame ? seconds : frame;
            elapsed += dt;
            while (elapsed >= 1 - 1e-9) {
                elapsed -= 1;
                clock.advance(1);
            }
            director->step(static_cast<float>(dt));
            seconds -= dt;
        }
    }

    engine::EventDispatcher& dispatcher() { return *director->getEventDispatcher(); }
    void tapAt(const engine::Vec2& point) {
        dispatcher().dispatchTouchBegan(0, point);
        dispatcher().dispatchTouchEnded(0, point);
    }
    void tap(const engine::Node* node) { tapAt(node->getParent()->convertToWorldSpace(node->getPosition())); }

    // Effects played since the last call, in order.
    std::vector<std::string> effects() {
        std::vector<std::string> played;
        for (const auto& call : audio.getCalls()) {
            if (call.operation == "playEffect") {
                played.push_back(call.file);
            }
        }
        audio.clearCalls();
        return played;
    }

    // The field's children with `tag`.
    std::vector<engine::Node*> childrenTagged(int tag) const {
        std::vector<engine::Node*> found;
        for (engine::Node* child : field->getChildren()) {
            if (child->getTag() == tag) {
                found.push_back(child);
            }
        }
        return found;
    }

    // Incomes whose whole part is `whole` coins per second (0 gives 0.5 per second).
    void setIncome(int whole) {
        data->addAreaNum(1);  // 0.5 per second
        for (int i = 0; i < whole / 2; ++i) {
            data->addAreaNum(2);  // 2 per second each
        }
    }

    void setCoins(uint64_t coins) {
        data->subCoinNum(data->getCoinNum());
        data->addCoinNum(coins);
    }

    // Keeps `node` alive until the next start, so that it can be looked at after it removed itself.
    template <typename T>
    T* keep(T* node) {
        kept.emplace_back(node);
        return node;
    }

    static engine::render::SpriteFrame* frame(const std::string& name) {
        return engine::render::SpriteFrameCache::getInstance().findSpriteFrame(name);
    }

    engine::Director* director = nullptr;
    engine::Layer* field = nullptr;
    engine::VirtualClock clock{START};
    // Frame time not yet counted by the clock.
    double elapsed = 0;
    ScriptedRandom random;
    engine::platform::MemorySettingsStore settings;
    engine::platform::NullAudioEngine audio{nullptr};
    std::unique_ptr<DataManager> data;
    std::unique_ptr<AudioManager> audioManager;
    std::unique_ptr<TranslateManager> translate;
    FieldServices services;
    std::vector<engine::RefPtr<engine::Node>> kept;

  private:
    static std::string readAsset(const std::string& name) {
        return engine::platform::FileService::getInstance().getStringFromFile(name);
    }

    // The coins that walkers drop read the castle level of the process-wide state; it gets a
    // directory of its own that it never saves to (it stays in the tutorial).
    static void installSingletonState() {
        static bool installed = false;
        if (installed) {
            return;
        }
        installed = true;
        char pattern[] = "/tmp/ck_characters_state_XXXXXX";
        DataManager::Environment environment;
        environment.writablePath = std::string(mkdtemp(pattern)) + "/";
        environment.readAsset = readAsset;
        DataManager::setEnvironment(environment);
    }

    void writeAssets() {
        std::filesystem::create_directories(_dir + "assets/plist");
        writeTable("plist/strings_ja.plist", TEXTS_JA);
        writeTable("plist/strings_zh-tw.plist", TEXTS_ZH);
        for (const char* locale : {"ja", "zh-tw"}) {
            std::filesystem::create_directories(_dir + "assets/tutorial_" + locale);
            for (const char* name : {"tutorial_c_01.png", "tutorial_c_02.png"}) {
                engine::render::RgbaImage image{640, 200, std::vector<uint8_t>(640 * 200 * 4, 255)};
                std::string error;
                ASSERT_TRUE(
                    engine::render::savePng(image, _dir + "assets/tutorial_" + locale + "/" + name, error))
                    << error;
            }
        }
        engine::platform::FileService::getInstance().setSearchPaths({_dir + "assets"});
    }

    void writeTable(const std::string& name, const std::map<std::string, std::string>& texts) {
        std::ofstream out(_dir + "assets/" + name);
        out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>";
        for (const auto& [key, text] : texts) {
            out << "<key>" << key << "</key><string>" << text << "</string>";
        }
        out << "</dict></plist>\n";
    }

    static void addFrames() {
        auto& cache = engine::render::SpriteFrameCache::getInstance();
        cache.removeSpriteFrames();
        engine::render::RgbaImage pixels{4, 4, std::vector<uint8_t>(4 * 4 * 4, 255)};
        engine::render::Texture* texture = engine::render::Texture::createWithImage(pixels);
        for (const auto& [name, size] : FRAME_SIZES) {
            cache.addSpriteFrame(engine::render::SpriteFrame::create(texture, {0, 0, 4, 4}, {0, 0}, size),
                                 name);
        }
    }

    std::string _dir;
};

}  // namespace characters_test
