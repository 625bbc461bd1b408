#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/random.h"
#include "engine/platform/file_io.h"
#include "engine/platform/http_client.h"
#include "engine/platform/subfolder.h"
#include "services/tazu_ad.h"
#include "services/tazu_popup.h"

class DataManager;
namespace engine::platform {
class SettingsStore;
}
namespace engine::render {
class Texture;
}

// Fetches the maker's promotion list and popup once per process, drops the apps already installed,
// caches the banner pictures in a folder of its own under the writable directory, and answers the
// castle screen's questions about the banner and the popup. Everything runs on the main thread: the
// HTTP answers arrive there too.
//
// The answer comes from outside and is checked before it reaches the file system or the store: the
// info body and each picture are capped in size, a picture is stored only under a plain file name of
// its address and only after it decodes, and a store identifier is accepted only in package-name form.
class TazuAdManager {
  public:
    // Hands a request to the HTTP layer; the handler runs later on the main thread.
    using Sender = std::function<void(engine::platform::HttpRequest request,
                                      engine::platform::HttpClient::Handler handler)>;
    using InstalledCheck = std::function<bool(const std::string& storeId)>;

    // What the manager needs from the layers below. Pointers are borrowed and must outlive the
    // object; a null one or an empty function is replaced by the process-wide default: the engine's
    // HTTP client, the host bridge's installed check, the player state, the user settings and a
    // randomly seeded generator.
    struct Environment {
        // The promotion-info address; empty sends no request.
        std::string infoUrl;
        // The writable directory ("/" ended); empty means the file service's, read when caching.
        std::string writablePath;
        Sender send;
        InstalledCheck isInstalled;
        DataManager* data = nullptr;
        engine::platform::SettingsStore* settings = nullptr;
        engine::Random* random = nullptr;
        // Limits of each transfer, the info request and every picture alike.
        long connectTimeoutMs = 10000;
        long timeoutMs = 20000;
    };

    // The folder of the cached pictures inside the writable directory, apart from the save file.
    static constexpr const char* CACHE_FOLDER_NAME = "tazuad";
    static constexpr const char* CACHE_FOLDER = "tazuad/";
    static constexpr size_t MAX_INFO_BYTES = engine::platform::MAX_GAME_FILE_BYTES;
    // A picture, downloaded or read back from the cache, is at most as large as any file the game
    // reads of its own.
    static constexpr size_t MAX_PICTURE_BYTES = engine::platform::MAX_GAME_FILE_BYTES;
    // A picture wider or taller than this is refused before it is decoded.
    static constexpr int MAX_PICTURE_SIDE = 2048;
    // Ads past this many in one answer are dropped, which bounds the downloads and the cache.
    static constexpr size_t MAX_ADS = 16;
    static constexpr size_t MAX_ADDRESS_LENGTH = 2048;
    static constexpr size_t MAX_STORE_ID_LENGTH = 255;
    // A picture that came in another format than its name says is encoded again at this quality.
    static constexpr int JPEG_QUALITY = 90;
    static constexpr const char* STORE_ADDRESS = "market://details?id=";
    // Texts of the answer (the popup's message and buttons) are cut to this many characters: more than
    // a window shows, and little enough to lay out at once.
    static constexpr size_t MAX_TEXT_CHARACTERS = 1000;
    static constexpr const char* REQUEST_HEADER = "Content-Type: application/json; charset=utf-8";

    // The process-wide instance, created empty on the first call with the environment given to
    // setEnvironment (or the defaults and the build's promotion address), and never destroyed.
    static TazuAdManager* getInstance();
    // Installs `instance` (borrowed; it must outlive its use) in place of the built-in one; null goes
    // back to the built-in one.
    static void setInstance(TazuAdManager* instance);
    // Drops the installed and the built-in instance and the environment; the next getInstance makes a
    // fresh one. For tests.
    static void resetInstance();
    // The dependencies of the process-wide instance; call before the first getInstance. Its infoUrl
    // is used as given (BuildSettings::getPromoUrl is the build's address).
    static void setEnvironment(Environment environment);

    explicit TazuAdManager(Environment environment);
    ~TazuAdManager();
    TazuAdManager(const TazuAdManager&) = delete;
    TazuAdManager& operator=(const TazuAdManager&) = delete;

    // Replaces the promotion-info address before requestInfo; empty sends no request.
    void setInfoUrl(std::string url);
    const std::string& getInfoUrl() const { return _infoUrl; }

    // Sends the promotion-info request. Only the first call of the object's life sends; nothing is
    // sent when the address is empty.
    void requestInfo();
    // False without ads. Otherwise shuffles the ads and answers whether every picture of the ad now
    // first is in the cache as a picture it keeps (true for an ad without pictures).
    bool checkTazuAd();
    // A copy of the first ad; meant for right after checkTazuAd answered true (an empty ad without ads).
    TazuAd getTazuAd() const;
    // True once per popup version newer than the player's: records that version and saves the state.
    bool checkTazuPopup();
    TazuPopup getTazuPopup() const;
    // The host's answer for the ad's app; false, without asking, when its identifier is not a package
    // name. Such an ad is kept, and only its store page and installed check are refused.
    bool isInstalled(const TazuAd& ad) const;
    // Removes every ad whose app is installed, keeping the order of the others.
    void removeInstalled();
    // Assigns every picture address its cache file and downloads those not yet on disk (each at most
    // once per object's life, also when two ads share a file name). A cached file that is no longer
    // an acceptable picture (too large in bytes or pixels, damaged) is removed and downloaded again.
    void cachingTazuAdImg();
    // The texture of the cached picture `file` (one of an ad's image files), read through the cache
    // folder, capped in bytes and pixels like a download, and kept in the texture cache; null when
    // the file is missing, is not an acceptable picture, or is not in the cache folder.
    engine::render::Texture* loadCachedPicture(const std::string& file) const;

    // The ads in their current order.
    const std::vector<TazuAd>& getTazuAds() const { return _ads; }
    // Where the pictures are cached: the writable directory followed by CACHE_FOLDER; empty while
    // there is no writable directory.
    std::string getCacheDirectory() const;

    // The last path segment of an address: the text after the last "/", or the whole address.
    static std::string getFileName(const std::string& address);
    // Whether `name` may be a cached picture's file name: letters, digits, "-", "_" and "." only, not
    // "." or "..", ending (in any case) in ".png", ".jpg" or ".jpeg".
    static bool isSafeFileName(std::string_view name);
    // Whether `storeId` has the form of a package name: letters, digits, "_" and "." only, not empty.
    static bool isStoreId(std::string_view storeId);
    // The store page of the app `storeId`: STORE_ADDRESS followed by it; empty (and a log line) when
    // it is not a package name, whose page is never opened.
    static std::string getStoreAddress(const std::string& storeId);
    // Whether `bytes` begin like a PNG or a JPEG no wider or taller than MAX_PICTURE_SIDE; the header
    // is read without decoding the picture.
    static bool hasAcceptablePictureHeader(std::span<const uint8_t> bytes, std::string& error);

  private:
    void onInfoResponse(const engine::platform::HttpResponse& response);
    void onPictureResponse(const std::string& path, const engine::platform::HttpResponse& response);
    bool storePicture(const std::string& path, std::span<const uint8_t> bytes, std::string& error);
    // The cache folder, opened without following a link at its name; not open (with a warning) when
    // it is missing, cannot be made or is a link.
    engine::platform::Subfolder openCacheFolder(bool create) const;
    // The bytes of the cached picture `name` when it is one the cache keeps: no larger than
    // MAX_PICTURE_BYTES, with an acceptable header.
    bool readCachedPicture(const engine::platform::Subfolder& folder, const std::string& name,
                           std::string& bytes, std::string& error) const;
    engine::platform::HttpRequest makeRequest(const std::string& url, size_t maxBodyBytes) const;
    void send(engine::platform::HttpRequest request, engine::platform::HttpClient::Handler handler);
    DataManager& data() const;
    engine::platform::SettingsStore& settings() const;

    std::string _infoUrl;
    std::string _writablePath;
    Sender _send;
    InstalledCheck _isInstalled;
    DataManager* _data;
    engine::platform::SettingsStore* _settings;
    std::unique_ptr<engine::Random> _ownRandom;
    engine::Random* _random;
    long _connectTimeoutMs;
    long _timeoutMs;

    std::vector<TazuAd> _ads;
    TazuPopup _popup;
    bool _requested = false;
    bool _answered = false;
    // Cache files whose download was started by this object; never asked for twice.
    std::set<std::string> _requestedFiles;
    // Lets a handler that outlives the object see that it is gone.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};
