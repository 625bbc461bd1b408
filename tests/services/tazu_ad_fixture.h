/*
 * Gives the promotion manager's tests a throwaway folder, a player state that lives in it,
 * in-memory settings, fixed random seeds and small picture and byte helpers. SetUp makes the
 * folder first, because the player state and the manager's environment both take their paths from
 * it. A derived test takes environment(), adds a way to send requests and builds its manager from
 * that. TearDown deletes the folder with whatever the test left in it.
 */
#pragma once

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/random.h"
#include "engine/platform/settings_store.h"
#include "engine/render/image_io.h"
#include "services/tazu_ad_manager.h"
#include "state/data_manager.h"

namespace tazu_test {

// A file that cannot be opened gives an empty vector, just as an empty file does.
inline std::vector<uint8_t> readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces an existing file. A missing parent folder is not created and no error is reported, so
// create the folder first.
inline void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline std::vector<uint8_t> bytesOf(const std::string& text) {
    return {text.begin(), text.end()};
}

// A fresh writable directory with a player state whose tutorial is finished (so that it saves), user
// settings in memory and a seeded random source, for each test.
class TazuAdTest : public testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp writes the unique name over the six X's, so this has to be a writable array.
        char pattern[] = "/tmp/ck_tazuad_XXXXXX";
        _dir = mkdtemp(pattern);
        _dir += "/";
        _data = std::make_unique<DataManager>(stateEnvironment());
        for (int i = 0; i < DataManager::TUTORIAL_FINISHED; ++i) {
            _data->incTutorialState();
        }
    }
    void TearDown() override { std::filesystem::remove_all(_dir); }

    // The player state gets its own settings store and random source, so the flushes counted on
    // _settings are the manager's alone. Calling this again lets a test load a second state from
    // the same folder.
    DataManager::Environment stateEnvironment() {
        DataManager::Environment environment;
        environment.writablePath = _dir;
        environment.random = &_stateRandom;
        environment.settings = &_stateSettings;
        return environment;
    }

    // The manager's environment without its HTTP layer, which each test adds.
    TazuAdManager::Environment environment() {
        TazuAdManager::Environment environment;
        environment.infoUrl = "https://promo.coinkeep.example/coinkeep/info.php";
        environment.writablePath = _dir;
        environment.isInstalled = [this](const std::string& id) {
            _installedAsked.push_back(id);
            return std::find(_installed.begin(), _installed.end(), id) != _installed.end();
        };
        environment.data = _data.get();
        environment.settings = &_settings;
        environment.random = &_random;
        return environment;
    }

    std::string cacheDir() const { return _dir + TazuAdManager::CACHE_FOLDER; }

    // A picture of `width` x `height` encoded as PNG or JPEG.
    std::vector<uint8_t> picture(int width, int height, bool jpeg = false) {
        engine::render::RgbaImage image;
        image.width = width;
        image.height = height;
        image.pixels.assign(static_cast<size_t>(width) * height * 4, 0);
        for (size_t i = 0; i < image.pixels.size(); ++i) {
            // Every fourth byte is alpha and stays opaque; the others wrap at 256, so index 40
            // gives 280, stored as 24.
            image.pixels[i] = static_cast<uint8_t>(i % 4 == 3 ? 255 : i * 7);
        }
        const std::string path = _dir + "fixture_picture";
        std::string error;
        if (jpeg) {
            // The surface borrows the pixel buffer, so `image` has to outlive it.
            SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(image.pixels.data(), width, height, 32,
                                                                      width * 4, SDL_PIXELFORMAT_RGBA32);
            EXPECT_EQ(IMG_SaveJPG(surface, path.c_str(), 90), 0) << IMG_GetError();
            SDL_FreeSurface(surface);
        } else {
            EXPECT_TRUE(engine::render::savePng(image, path, error)) << error;
        }
        std::vector<uint8_t> bytes = readBytes(path);
        // Removed at once, so that a test listing _dir does not find it.
        std::filesystem::remove(path);
        return bytes;
    }

    std::string _dir;
    engine::SeededRandom _stateRandom{7};
    engine::platform::MemorySettingsStore _stateSettings;
    std::unique_ptr<DataManager> _data;
    engine::platform::MemorySettingsStore _settings;
    engine::SeededRandom _random{11};
    std::vector<std::string> _installed;
    // Every identifier the installed check was asked about, in order.
    std::vector<std::string> _installedAsked;
};

}  // namespace tazu_test
