#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/base/clock.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/platform/settings_store.h"
#include "state/data_manager.h"
#include "state/state_host.h"
#include "state/text_source.h"

namespace state_test {

// 2026-01-01 00:00:00 UTC; the tests run in UTC, so this is also local midnight.
inline constexpr int64_t START = 1767225600;

// Every notification call the state makes, in order.
class RecordingHost : public StateHost {
  public:
    struct Call {
        bool cancel;
        int id;
        int delay;
        std::string text;
        bool operator==(const Call&) const = default;
    };

    void setLocalNotification(const std::string& text, int delaySeconds, int id) override {
        calls.push_back({false, id, delaySeconds, text});
    }
    void cancelLocalNotification(int id) override { calls.push_back({true, id, 0, ""}); }
    bool isChineseDevice() override { return chinese; }

    std::vector<Call> scheduled() const {
        std::vector<Call> out;
        for (const Call& call : calls) {
            if (!call.cancel) {
                out.push_back(call);
            }
        }
        return out;
    }

    std::vector<Call> calls;
    bool chinese = false;
};

// A text table whose texts can be changed between calls, as a language switch does.
class TableTexts : public TextSource {
  public:
    std::string getString(const std::string& key) override {
        auto found = texts.find(key);
        return found == texts.end() ? std::string() : found->second;
    }
    std::map<std::string, std::string> texts;
};

// A fresh writable directory, a clock standing at START, a seeded random source, settings in memory,
// a recording host, a text table and assets by name for each test.
class StateTest : public testing::Test {
  protected:
    void SetUp() override {
        // The warnings about the hostile files the tests load on purpose would bury the test output.
        engine::log::setLevel(engine::log::Level::Error);
        setenv("TZ", "UTC", 1);
        tzset();
        char pattern[] = "/tmp/ck_state_XXXXXX";
        _dir = mkdtemp(pattern);
        _dir += "/";
    }
    void TearDown() override {
        std::filesystem::remove_all(_dir);
        engine::log::setLevel(engine::log::Level::Info);
    }

    DataManager::Environment environment() {
        DataManager::Environment env;
        env.writablePath = _dir;
        env.clock = &_clock;
        env.random = &_random;
        env.settings = &_settings;
        env.host = &_host;
        env.texts = &_texts;
        env.readAsset = [this](const std::string& name) {
            auto found = _assets.find(name);
            return found == _assets.end() ? std::string() : found->second;
        };
        return env;
    }

    std::unique_ptr<DataManager> make() { return std::make_unique<DataManager>(environment()); }

    // A state past the tutorial, so that save and the notification schedule work.
    std::unique_ptr<DataManager> makePlaying() {
        auto data = make();
        while (data->getTutorialState() < DataManager::TUTORIAL_FINISHED) {
            data->incTutorialState();
        }
        return data;
    }

    std::string savePath() const { return _dir + DataManager::SAVE_FILE_NAME; }

    void writeSave(const std::string& text) const {
        std::ofstream out(savePath(), std::ios::binary);
        out << text;
    }

    static std::string plist(const std::string& dictBody) {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE plist SYSTEM "
               "\"PropertyList-1.0.dtd\">\n<plist version=\"1.0\"><dict>" +
               dictBody + "</dict></plist>\n";
    }

    std::string readFile(const std::string& path) const {
        std::ifstream in(path, std::ios::binary);
        std::stringstream buffer;
        buffer << in.rdbuf();
        return buffer.str();
    }

    std::string _dir;
    engine::VirtualClock _clock{START};
    engine::SeededRandom _random{7};
    engine::platform::MemorySettingsStore _settings;
    RecordingHost _host;
    TableTexts _texts;
    std::map<std::string, std::string> _assets;
};

}  // namespace state_test
