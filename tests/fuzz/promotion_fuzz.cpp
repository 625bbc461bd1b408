#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/platform/http_client.h"
#include "engine/platform/settings_store.h"
#include "services/tazu_ad_manager.h"
#include "state/data_manager.h"

namespace {

const char* const INFO_URL = "https://promo.coinkeep.example/coinkeep/info.php";

struct World {
    World() {
        engine::log::setLevel(engine::log::Level::Error);
        char pattern[] = "/tmp/ck_promotion_fuzz_XXXXXX";
        dir = std::string(mkdtemp(pattern)) + "/";
        DataManager::Environment environment;
        environment.writablePath = dir;
        environment.random = &stateRandom;
        environment.settings = &stateSettings;
        data = std::make_unique<DataManager>(std::move(environment));
    }
    std::string dir;
    engine::SeededRandom stateRandom{1};
    engine::platform::MemorySettingsStore stateSettings;
    std::unique_ptr<DataManager> data;
};

}  // namespace

// Any promotion answer is taken or ignored without a crash, a hang or a leak, and what it leaves
// keeps the limits: at most MAX_ADS ads, no store page for an identifier that is not a package name,
// and popup texts cut to what a window shows.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    static World world;
    engine::platform::MemorySettingsStore settings;
    engine::SeededRandom random(7);
    engine::platform::HttpClient::Handler infoHandler;
    TazuAdManager::Environment environment;
    environment.infoUrl = INFO_URL;
    environment.writablePath = world.dir;
    environment.send = [&](engine::platform::HttpRequest request,
                           engine::platform::HttpClient::Handler handler) {
        // Only the info request is answered; pictures are never fetched here.
        if (request.url == INFO_URL) {
            infoHandler = std::move(handler);
        }
    };
    environment.isInstalled = [](const std::string& id) { return id.size() % 2 == 0; };
    environment.data = world.data.get();
    environment.settings = &settings;
    environment.random = &random;
    TazuAdManager manager(std::move(environment));
    manager.requestInfo();
    if (!infoHandler) {
        __builtin_trap();
    }
    engine::platform::HttpResponse response;
    response.succeeded = true;
    response.responseCode = 200;
    response.url = INFO_URL;
    response.body.assign(bytes, bytes + size);
    infoHandler(response);

    if (manager.getTazuAds().size() > TazuAdManager::MAX_ADS) {
        __builtin_trap();
    }
    // An ad with an identifier that is not a package name is kept, but no store page is ever opened
    // for it.
    for (const TazuAd& ad : manager.getTazuAds()) {
        if (!TazuAdManager::isStoreId(ad.storeId) && !TazuAdManager::getStoreAddress(ad.storeId).empty()) {
            __builtin_trap();
        }
    }
    const TazuPopup popup = manager.getTazuPopup();
    for (const std::string* text : {&popup.text, &popup.yes, &popup.no}) {
        if (text->size() > TazuAdManager::MAX_TEXT_CHARACTERS * 4) {
            __builtin_trap();
        }
    }
    manager.removeInstalled();
    manager.checkTazuAd();
    manager.getTazuAd();
    return 0;
}
