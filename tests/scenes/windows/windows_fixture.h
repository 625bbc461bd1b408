#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "../game/castle_world.h"
#include "app/recording_host.h"
#include "engine/base/random.h"
#include "engine/nodes/label.h"
#include "engine/platform/http_client.h"
#include "engine/render/image_io.h"
#include "engine/scene/layer.h"
#include "engine/scene/scene.h"
#include "scenes/common/modal.h"
#include "services/native_code_launcher.h"
#include "services/tazu_ad_manager.h"

namespace windows_test {

using castle_test::CastleTest;
using castle_test::CastleWorld;

using app_test::RecordingHost;

// The promotion answer the tests serve: one ad of two pictures and a popup of version 3 whose message
// holds a backslash-n sequence.
inline const char* const PROMOTION = R"({
  "popup": {"urlschemes": "jp.example.popgame", "iosurl": "https://example.jp/pop", "text": "New game!\\nPlay it now",
            "yes": "yes", "no": "no", "version": 3},
  "tazuad": [{"iosurlschemes": "jp.example.banner", "iosurl": "https://example.jp/banner",
              "imageurl1": "http://promo.example/banner_a.png", "imageurl2": "http://promo.example/banner_b.png"}]
})";
inline const char* const INFO_URL = "http://promo.example/info.php";

// The windows shown on a plain layer standing in for the castle layer, in a scene of their own, with
// the host bridge recording (a video ready) and a promotion manager of the test's own fed by a fake
// server.
class WindowsTest : public CastleTest {
  protected:
    void SetUp() override {
        CastleTest::SetUp();
        host.videoReady = true;
        PlatformHost::setInstance(&host);
        _cacheDir =
            (std::filesystem::temp_directory_path() /
             ("coinkeep-windows-test-" + std::to_string(::getpid()) + "-" + std::to_string(++_serial)))
                .string() +
            "/";
        resetPromotion();
    }
    void TearDown() override {
        ads.reset();
        // Forgets a completion left pending by the test.
        PlatformHost::setInstance(nullptr);
        NativeCodeLauncher::playMovie({});
        std::filesystem::remove_all(_cacheDir);
        CastleTest::TearDown();
    }

    // A new promotion manager that has asked for nothing yet, over an empty picture cache.
    void resetPromotion() {
        ads.reset();
        _requests.clear();
        std::filesystem::remove_all(_cacheDir);
        std::filesystem::create_directories(_cacheDir);
        TazuAdManager::Environment environment;
        environment.infoUrl = INFO_URL;
        environment.writablePath = _cacheDir;
        environment.send = [this](engine::platform::HttpRequest request,
                                  engine::platform::HttpClient::Handler handler) {
            _requests.emplace_back(std::move(request), std::move(handler));
        };
        environment.isInstalled = [](const std::string&) { return false; };
        environment.random = &_random;
        environment.settings = &CastleWorld::settings();
        ads = std::make_unique<TazuAdManager>(std::move(environment));
    }

    // Loads the state changed by `fields` (no popup seen yet unless they say so) and runs an empty
    // layer as the windows' parent.
    void openLayer(const Fields& fields = {}) {
        Fields state{{"_popupVersion", 0}};
        for (const auto& [key, value] : fields) {
            state[key] = value;
        }
        loadState(state);
        auto* scene = engine::Scene::create();
        layer = engine::Layer::create();
        scene->addChild(layer);
        director->runWithScene(scene);
        director->step(0);
        CastleWorld::audio().clearCalls();
    }

    // The promotion answer arrives; with `pictures` the banner pictures are downloaded too.
    void servePromotion(bool pictures = true, const std::string& promotion = PROMOTION) {
        ads->requestInfo();
        answer(INFO_URL, std::vector<uint8_t>(promotion.begin(), promotion.end()));
        if (pictures) {
            answer("http://promo.example/banner_a.png", pictureBytes(engine::Color4B(200, 40, 40, 255)));
            answer("http://promo.example/banner_b.png", pictureBytes(engine::Color4B(40, 40, 200, 255)));
        }
    }
    std::string cachedPicture(const char* name) const { return ads->getCacheDirectory() + name; }

    // Taps at `offset` from the centre of the visible rectangle.
    void tapAtCentre(const engine::Vec2& offset) {
        const engine::Size visible = director->getVisibleSize();
        const engine::Vec2 origin = director->getVisibleOrigin();
        tap(origin + engine::Vec2(visible.width / 2, visible.height / 2) + offset);
    }
    int windowsOpen() const { return countTagged(layer, Modal::TAG); }
    // Whether a label under `node` (none shows nothing) shows exactly `text`.
    static bool showsText(const engine::Node* node, const std::string& text) {
        if (!node) {
            return false;
        }
        if (auto* label = dynamic_cast<const engine::Label*>(node); label && label->getString() == text) {
            return true;
        }
        for (const engine::Node* child : node->getChildren()) {
            if (showsText(child, text)) {
                return true;
            }
        }
        return false;
    }

    RecordingHost host;
    std::unique_ptr<TazuAdManager> ads;
    engine::Layer* layer = nullptr;

  private:
    void answer(const std::string& url, std::vector<uint8_t> body) {
        for (auto it = _requests.begin(); it != _requests.end(); ++it) {
            if (it->first.url == url) {
                auto handler = std::move(it->second);
                _requests.erase(it);
                engine::platform::HttpResponse response;
                response.succeeded = true;
                response.responseCode = 200;
                response.url = url;
                response.body = std::move(body);
                handler(response);
                return;
            }
        }
        ADD_FAILURE() << "no request for " << url;
    }
    std::vector<uint8_t> pictureBytes(const engine::Color4B& colour) const {
        engine::render::RgbaImage image;
        image.width = 150;
        image.height = 150;
        for (int i = 0; i < image.width * image.height; ++i) {
            image.pixels.insert(image.pixels.end(), {colour.r, colour.g, colour.b, colour.a});
        }
        const std::string path = _cacheDir + "source.png";
        std::string error;
        EXPECT_TRUE(engine::render::savePng(image, path, error)) << error;
        std::ifstream in(path, std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::filesystem::remove(path);
        return bytes;
    }

    static inline int _serial = 0;
    std::string _cacheDir;
    engine::SeededRandom _random{5};
    std::vector<std::pair<engine::platform::HttpRequest, engine::platform::HttpClient::Handler>> _requests;
};

}  // namespace windows_test
