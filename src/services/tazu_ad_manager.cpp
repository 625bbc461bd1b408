/*
 * Fetches a promotion answer once, merges its numbers into the player state and user settings, and
 * keeps its ads and popup in memory with the ad pictures cached on disk. Control runs from
 * requestInfo to onInfoResponse, which drops ads of installed apps and starts the picture
 * downloads; each download ends in storePicture. The screens read the result later: checkTazuAd
 * shuffles the list and tests the pictures of the ad now in front, which getTazuAd then returns,
 * so the check comes first. Header checks run before decoding, on download and on reading back.
 * Answers that arrive after the manager is gone are dropped.
 */
#include "services/tazu_ad_manager.h"

#include <picojson.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdint>
#include <optional>
#include <random>

#include "engine/base/log.h"
#include "engine/base/service.h"
#include "engine/platform/device.h"
#include "engine/platform/file_service.h"
#include "engine/platform/json_text.h"
#include "engine/platform/settings_store.h"
#include "engine/platform/user_settings.h"
#include "engine/render/image_io.h"
#include "engine/render/texture.h"
#include "engine/render/texture_cache.h"
#include "services/build_settings.h"
#include "services/native_code_launcher.h"
#include "state/data_manager.h"

using engine::platform::HttpRequest;
using engine::platform::HttpResponse;

namespace {

// Holds what setEnvironment was given until the slot's factory builds the instance. Being a local
// static, it is ready whenever the first caller arrives, whatever the order of static
// initialisation.
std::optional<TazuAdManager::Environment>& pendingEnvironment() {
    static std::optional<TazuAdManager::Environment> environment;
    return environment;
}

// A number of the answer as an int: truncated toward zero, out-of-range values held at the limits.
int toInt(const picojson::value& number) {
    // The caller has checked that the value is a number. Whole numbers are clamped without passing
    // through double: 3000000000 becomes 2147483647, while -2.9 takes the path below and becomes
    // -2.
    if (number.is<int64_t>()) {
        return static_cast<int>(std::clamp<int64_t>(number.get<int64_t>(), INT_MIN, INT_MAX));
    }
    const double value = number.get<double>();
    // NaN fails both comparisons below and would reach the cast, which is undefined for NaN as it
    // is for values outside int. That is also why the limits are tested before casting.
    if (std::isnan(value)) {
        return 0;
    }
    if (value >= static_cast<double>(INT_MAX)) {
        return INT_MAX;
    }
    if (value <= static_cast<double>(INT_MIN)) {
        return INT_MIN;
    }
    return static_cast<int>(value);
}

// Spelled out instead of calling std::isalnum, so the locale has no say and negative char values
// need no cast.
bool isAsciiAlnum(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// The result points into `object` and is valid only while that object lives; null means the key is
// absent.
const picojson::value* find(const picojson::object& object, const char* key) {
    auto found = object.find(key);
    return found == object.end() ? nullptr : &found->second;
}

// The first `limit` characters of a UTF-8 text, cut between characters.
std::string firstCharacters(const std::string& text, size_t limit) {
    // Bytes of the form 10xxxxxx continue a character, so only the others are counted. With limit
    // 2, "aéb" is the bytes a, C3, A9, b: the count reaches 2 at C3, A9 is passed over, and the
    // cut falls before b, giving "aé".
    size_t characters = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const bool starts = (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80;
        if (starts && characters++ == limit) {
            return text.substr(0, i);
        }
    }
    return text;
}

// Leaves `out` as it was when the key is absent or not a string, so a field keeps its default.
// Longer text is cut without a message.
void copyString(const picojson::object& object, const char* key, std::string& out,
                size_t limit = TazuAdManager::MAX_TEXT_CHARACTERS) {
    const picojson::value* value = find(object, key);
    if (value && value->is<std::string>()) {
        out = firstCharacters(value->get<std::string>(), limit);
    }
}

// Text from the answer as it may appear in a log line: short, without control characters.
std::string shown(std::string_view text) {
    // Counted in bytes, so a multi-byte character can be split at the cut. A text of 100 bytes is
    // shown as 80 bytes and three dots.
    constexpr size_t LIMIT = 80;
    std::string out;
    for (char c : text.substr(0, LIMIT)) {
        out += std::iscntrl(static_cast<unsigned char>(c)) ? '?' : c;
    }
    if (text.size() > LIMIT) {
        out += "...";
    }
    return out;
}

// The result includes the dot, so "a/b.JPG" gives ".jpg"; a path without any dot gives an empty
// text.
std::string lowerExtension(const std::string& path) {
    const size_t dot = path.rfind('.');
    std::string extension = dot == std::string::npos ? std::string() : path.substr(dot);
    for (char& c : extension) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return extension;
}

bool isPng(std::span<const uint8_t> bytes) {
    static constexpr uint8_t SIGNATURE[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    return bytes.size() >= sizeof SIGNATURE &&
           std::equal(SIGNATURE, SIGNATURE + sizeof SIGNATURE, bytes.begin());
}

// The start marker FF D8 and the FF that opens the next marker. checkJpegHeader relies on the
// first two having been seen.
bool isJpeg(std::span<const uint8_t> bytes) {
    return bytes.size() >= 3 && bytes[0] == 0xff && bytes[1] == 0xd8 && bytes[2] == 0xff;
}

// The caller must make sure that `at + length` lies within `bytes`; up to 4 bytes fit the result.
// The bytes 07 80 give 7 * 256 + 128 = 1920.
uint32_t bigEndian(std::span<const uint8_t> bytes, size_t at, size_t length) {
    uint32_t value = 0;
    for (size_t i = 0; i < length; ++i) {
        value = value << 8 | bytes[at + i];
    }
    return value;
}

// Bounds the size of the decoded image, and so the memory for it, from the header alone. The limit
// holds for each side separately, and `error` is written only on refusal.
bool checkSides(uint32_t width, uint32_t height, std::string& error) {
    const auto limit = static_cast<uint32_t>(TazuAdManager::MAX_PICTURE_SIDE);
    if (width == 0 || height == 0 || width > limit || height > limit) {
        error = "a picture of " + std::to_string(width) + " x " + std::to_string(height) +
                " pixels (at most " + std::to_string(limit) + " on a side)";
        return false;
    }
    return true;
}

// Finds the frame header of a JPEG by walking its marker segments up to the first scan.
bool checkJpegHeader(std::span<const uint8_t> bytes, std::string& error) {
    const size_t size = bytes.size();
    // Starts behind the two-byte start marker. From here each turn of the loop expects `at` to
    // stand on the FF of a marker.
    size_t at = 2;
    while (at < size) {
        if (bytes[at] != 0xff) {
            error = "a damaged JPEG header";
            return false;
        }
        // A marker may be preceded by any number of FF fill bytes; the first other byte is its
        // code.
        while (at < size && bytes[at] == 0xff) {
            ++at;
        }
        if (at >= size) {
            break;
        }
        const uint8_t marker = bytes[at++];
        // These markers stand alone, with no length field, so the next marker follows directly.
        if (marker == 0x01 || (marker >= 0xd0 && marker <= 0xd7)) {
            continue;
        }
        // A second start, the end of the image or the start of a scan. Compressed data follows a
        // scan header and cannot be walked as segments, so the search has to end here.
        if (marker == 0xd8 || marker == 0xd9 || marker == 0xda) {
            error = "a JPEG without a frame header";
            return false;
        }
        if (at + 2 > size) {
            break;
        }
        // The length counts its own two bytes, so a value below 2 cannot be right.
        const size_t length = bigEndian(bytes, at, 2);
        if (length < 2) {
            error = "a damaged JPEG header";
            return false;
        }
        // C4, C8 and CC lie within the range of frame markers but do not start a frame: they are
        // Huffman tables, a reserved code and arithmetic-coding settings.
        const bool frameHeader =
            marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
        if (frameHeader) {
            // Seven bytes are needed: length (2), sample precision (1), height (2) and width (2).
            // Height is stored first, which is why the width is read from the later offset.
            if (at + 7 > size) {
                break;
            }
            return checkSides(bigEndian(bytes, at + 5, 2), bigEndian(bytes, at + 3, 2), error);
        }
        // `at` stands on the length field, so adding the length lands on the next marker: a
        // segment with its length field at 4 and length 16 leads to 20. A length beyond the data
        // ends the loop and is reported as truncated.
        at += length;
    }
    error = "a truncated JPEG header";
    return false;
}

}  // namespace

namespace {
// Never destroyed, as the player state it reads.
engine::ServiceSlot<TazuAdManager>& slot() {
    static auto* slot = new engine::ServiceSlot<TazuAdManager>([] {
        TazuAdManager::Environment environment;
        environment.infoUrl = BuildSettings::getPromoUrl();
        // A waiting environment replaces the default one as a whole, including the address from
        // the build settings. A host that sets one must therefore fill in `infoUrl` itself or call
        // setInfoUrl later.
        auto made = std::make_unique<TazuAdManager>(pendingEnvironment().value_or(std::move(environment)));
        pendingEnvironment().reset();
        return made;
    });
    return *slot;
}
}  // namespace

TazuAdManager* TazuAdManager::getInstance() {
    return &slot().get();
}

void TazuAdManager::setInstance(TazuAdManager* instance) {
    slot().install(instance);
}

// Clears the waiting environment as well, so that one test's setup does not reach the next
// instance.
void TazuAdManager::resetInstance() {
    slot().reset();
    pendingEnvironment().reset();
}

void TazuAdManager::setEnvironment(Environment environment) {
    // An instance takes its environment while it is being built, so one that comes later could
    // have no effect.
    if (slot().peek()) {
        engine::log::error("TazuAdManager::setEnvironment after the instance was created; ignored");
        return;
    }
    pendingEnvironment() = std::move(environment);
}

TazuAdManager::TazuAdManager(Environment environment)
    : _infoUrl(std::move(environment.infoUrl)),
      _writablePath(std::move(environment.writablePath)),
      _send(std::move(environment.send)),
      _isInstalled(std::move(environment.isInstalled)),
      _data(environment.data),
      _settings(environment.settings),
      _random(environment.random),
      _connectTimeoutMs(environment.connectTimeoutMs),
      _timeoutMs(environment.timeoutMs) {
    // `_random` is the pointer in use; `_ownRandom` owns a generator only when none was passed in.
    // Passing one in makes the order of the ads repeatable.
    if (!_random) {
        _ownRandom = std::make_unique<engine::SeededRandom>(std::random_device{}());
        _random = _ownRandom.get();
    }
}

TazuAdManager::~TazuAdManager() = default;

void TazuAdManager::setInfoUrl(std::string url) {
    _infoUrl = std::move(url);
}

// Ends with exactly CACHE_FOLDER, which openCacheFolder relies on when it cuts that suffix off
// again. Empty when there is no writable directory.
std::string TazuAdManager::getCacheDirectory() const {
    std::string base = _writablePath.empty() ? engine::platform::FileService::getInstance().getWritablePath()
                                             : _writablePath;
    if (base.empty()) {
        return {};
    }
    if (base.back() != '/') {
        base += '/';
    }
    return base + CACHE_FOLDER;
}

DataManager& TazuAdManager::data() const {
    return _data ? *_data : *DataManager::getInstance();
}

engine::platform::SettingsStore& TazuAdManager::settings() const {
    return _settings ? *_settings : engine::platform::getUserSettings();
}

// The body cap is the part that differs between calls: MAX_INFO_BYTES for the promotion answer,
// MAX_PICTURE_BYTES for a picture.
HttpRequest TazuAdManager::makeRequest(const std::string& url, size_t maxBodyBytes) const {
    HttpRequest request;
    request.url = url;
    request.headers = {REQUEST_HEADER};
    request.connectTimeoutMs = _connectTimeoutMs;
    request.timeoutMs = _timeoutMs;
    request.maxBodyBytes = maxBodyBytes;
    request.tag = "tazuad";
    return request;
}

// A sender given in the environment takes the place of the shared HTTP client for both kinds of
// request.
void TazuAdManager::send(HttpRequest request, engine::platform::HttpClient::Handler handler) {
    if (_send) {
        _send(std::move(request), std::move(handler));
    } else {
        engine::platform::HttpClient::getInstance().send(std::move(request), std::move(handler));
    }
}

// Sends at most one request per instance, and a failed one is not repeated. An empty or unsuitable
// address does not use up that chance: the flag is set only after both checks, so setInfoUrl and a
// second call still work.
void TazuAdManager::requestInfo() {
    if (_requested) {
        engine::log::debug("tazuad: the promotion info was already requested");
        return;
    }
    if (_infoUrl.empty()) {
        engine::log::info("tazuad: no promotion address; nothing requested");
        return;
    }
    if (!engine::platform::Device::isWebAddress(_infoUrl)) {
        engine::log::warning("tazuad: the promotion address \"%s\" is not http or https; nothing requested",
                             shown(_infoUrl).c_str());
        return;
    }
    _requested = true;
    engine::log::debug("tazuad: requesting %s", _infoUrl.c_str());
    // The handler holds a plain `this`, so it first asks through the weak pointer whether the
    // manager still exists. The test does not keep the manager alive, so handlers must run on the
    // thread that destroys it.
    std::weak_ptr<bool> alive = _alive;
    send(makeRequest(_infoUrl, MAX_INFO_BYTES), [this, alive](const HttpResponse& response) {
        if (alive.lock()) {
            onInfoResponse(response);
        }
    });
    engine::log::debug("tazuad: request sent");
}

void TazuAdManager::onInfoResponse(const HttpResponse& response) {
    // A second answer would append its ads to the list again.
    if (_answered) {
        return;
    }
    _answered = true;
    if (!response.succeeded) {
        engine::log::warning("tazuad: the promotion info request failed: %s", response.error.c_str());
        return;
    }
    // The text ends at the first zero byte; anything behind it is ignored.
    const auto end = std::find(response.body.begin(), response.body.end(), uint8_t{0});
    const std::string text(response.body.begin(), end);
    picojson::value root;
    std::string error;
    if (!engine::platform::parseJsonText(text, root, error)) {
        engine::log::warning("tazuad: the promotion info is not JSON: %s", shown(error).c_str());
        return;
    }
    if (!root.is<picojson::object>()) {
        engine::log::warning("tazuad: the promotion info is not a JSON object; ignored");
        return;
    }
    const picojson::object& info = root.get<picojson::object>();

    // The review version only ever rises: with 5 stored, an answer of 3 changes nothing. The
    // footer number below is overwritten whenever the answer has one.
    if (const picojson::value* review = find(info, "review_version"); review && review->is<double>()) {
        const int version = toInt(*review);
        if (version > data().getReviewVersion()) {
            data().setReviewVersion(version);
        }
    }
    if (const picojson::value* footer = find(info, "footer_banner"); footer && footer->is<double>()) {
        settings().setInteger("footer", toInt(*footer));
    }
    settings().flush();

    // The popup's package name comes from "urlschemes", while an ad's comes from "iosurlschemes".
    // Missing fields keep the defaults of TazuPopup, and `present` is what tells checkTazuPopup
    // that an answer brought a popup.
    if (const picojson::value* popupValue = find(info, "popup");
        popupValue && popupValue->is<picojson::object>()) {
        const picojson::object& object = popupValue->get<picojson::object>();
        TazuPopup popup;
        copyString(object, "urlschemes", popup.storeId);
        copyString(object, "iosurl", popup.link);
        copyString(object, "text", popup.text);
        copyString(object, "yes", popup.yes);
        copyString(object, "no", popup.no);
        if (const picojson::value* version = find(object, "version"); version && version->is<double>()) {
            popup.version = toInt(*version);
        }
        popup.present = true;
        // The popup is kept even so; getStoreAddress later answers such a name with an empty
        // address.
        if (!isStoreId(popup.storeId)) {
            engine::log::warning(
                "tazuad: popup \"%s\" is not a package name; its store page will not be opened",
                shown(popup.storeId).c_str());
        }
        _popup = std::move(popup);
    }

    if (const picojson::value* list = find(info, "tazuad"); list && list->is<picojson::array>()) {
        for (const picojson::value& element : list->get<picojson::array>()) {
            if (!element.is<picojson::object>()) {
                continue;
            }
            // Counts accepted ads only, so refused ones do not use up places.
            if (_ads.size() == MAX_ADS) {
                engine::log::warning("tazuad: more than %zu ads; the rest are dropped", MAX_ADS);
                break;
            }
            const picojson::object& object = element.get<picojson::object>();
            TazuAd ad;
            bool usable = true;
            // Reads "imageurl1" to "imageurl5". Gaps close up: with only 1 and 3 given, they
            // become pictures 0 and 1.
            for (int i = 1; i <= 5; ++i) {
                const std::string key = "imageurl" + std::to_string(i);
                const picojson::value* address = find(object, key.c_str());
                if (!address || !address->is<std::string>()) {
                    continue;
                }
                const std::string& url = address->get<std::string>();
                engine::log::debug("tazuad: %s %s", key.c_str(), shown(url).c_str());
                // One bad address refuses the whole ad, but the loop goes on so that each bad one
                // is logged. The file name is tested because it becomes a name in the cache folder
                // and must not lead out of it.
                if (url.size() > MAX_ADDRESS_LENGTH || !engine::platform::Device::isWebAddress(url)) {
                    engine::log::warning("tazuad: ad refused: \"%s\" is not an http or https address",
                                         shown(url).c_str());
                    usable = false;
                } else if (!isSafeFileName(getFileName(url))) {
                    engine::log::warning("tazuad: ad refused: \"%s\" is not a picture file name",
                                         shown(getFileName(url)).c_str());
                    usable = false;
                }
                ad.imageUrls.push_back(url);
            }
            copyString(object, "iosurl", ad.link);
            copyString(object, "iosurlschemes", ad.storeId);
            if (!isStoreId(ad.storeId)) {
                // Kept: only its store page and its installed check are refused.
                engine::log::warning(
                    "tazuad: ad \"%s\" is not a package name; no installed check, no store page",
                    shown(ad.storeId).c_str());
            }
            // An ad without any picture address passes too; checkTazuAd treats it as ready.
            if (usable) {
                _ads.push_back(std::move(ad));
            }
        }
    }

    // Installed apps go first, so that no pictures are downloaded for ads that will not be shown.
    removeInstalled();
    cachingTazuAdImg();
}

// A malformed name counts as not installed and is not passed to the platform.
bool TazuAdManager::isInstalled(const TazuAd& ad) const {
    if (!isStoreId(ad.storeId)) {
        return false;
    }
    return _isInstalled ? _isInstalled(ad.storeId) : NativeCodeLauncher::isInstalled(ad.storeId);
}

void TazuAdManager::removeInstalled() {
    std::erase_if(_ads, [this](const TazuAd& ad) { return isInstalled(ad); });
}

// Writers pass true; readers pass false, so that looking for a picture does not create the folder.
// The result may be closed, and callers must test isOpen.
engine::platform::Subfolder TazuAdManager::openCacheFolder(bool create) const {
    const std::string directory = getCacheDirectory();
    if (directory.empty()) {
        engine::log::warning("tazuad: no writable directory; the promotion pictures are not cached");
        return {};
    }
    std::string error;
    // Parent and folder are handed over separately, so the suffix that getCacheDirectory added is
    // cut off to get the parent back.
    auto folder = engine::platform::Subfolder::open(
        directory.substr(0, directory.size() - std::string_view(CACHE_FOLDER).size()), CACHE_FOLDER_NAME,
        create ? engine::platform::Subfolder::Mode::Create : engine::platform::Subfolder::Mode::Existing,
        error);
    if (!folder.isOpen() && !error.empty()) {
        engine::log::warning("tazuad: %s", error.c_str());
    }
    return folder;
}

// Succeeds only when the file was read and its header is acceptable. `bytes` then holds the
// encoded file, not pixels, and a failure always leaves a reason in `error`.
bool TazuAdManager::readCachedPicture(const engine::platform::Subfolder& folder, const std::string& name,
                                      std::string& bytes, std::string& error) const {
    if (folder.read(name, MAX_PICTURE_BYTES, bytes, error) != engine::platform::ReadResult::Read) {
        if (error.empty()) {
            error = "missing";
        }
        return false;
    }
    return hasAcceptablePictureHeader(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()),
                                      error);
}

// Gives each ad its local file paths and requests the pictures that are not usable on disk. When
// the folder cannot be opened no paths are filled in, and checkTazuAd recognises that by the
// differing list sizes.
void TazuAdManager::cachingTazuAdImg() {
    const engine::platform::Subfolder folder = openCacheFolder(true);
    if (!folder.isOpen()) {
        return;
    }
    std::weak_ptr<bool> alive = _alive;
    for (TazuAd& ad : _ads) {
        ad.imageFiles.clear();
        for (const std::string& url : ad.imageUrls) {
            const std::string name = getFileName(url);
            const std::string path = folder.path() + name;
            // Added before it is known whether the file exists, so that `imageFiles` stays
            // parallel to `imageUrls` even while a download is pending or after it failed.
            ad.imageFiles.push_back(path);
            std::string bytes;
            std::string error;
            const bool cached = folder.has(name);
            if (cached && readCachedPicture(folder, name, bytes, error)) {
                continue;
            }
            // Keyed by file, not by address: addresses ending in "a/x.png" and "b/x.png" share one
            // file, and the first one is downloaded. The entry stays after a failure, so this
            // instance does not ask again.
            if (!_requestedFiles.insert(path).second) {
                continue;
            }
            // Done after the insert above, so a refused file is deleted only when a new download
            // follows.
            if (cached) {
                engine::log::warning("tazuad: the cached %s is refused (%s); it is downloaded again",
                                     path.c_str(), error.c_str());
                folder.remove(name, error);
            }
            // The path is captured by copy, because the ad may have left the list when the answer
            // comes. onPictureResponse does not touch `_ads`, so a sender may even answer inside
            // this loop.
            send(makeRequest(url, MAX_PICTURE_BYTES), [this, alive, path](const HttpResponse& response) {
                if (alive.lock()) {
                    onPictureResponse(path, response);
                }
            });
        }
    }
}

// Textures are kept under the full file path. A miss reads, checks and decodes the file, then
// registers the texture under the same key, so the next call ends at the first lookup. Null means
// there is nothing to show.
engine::render::Texture* TazuAdManager::loadCachedPicture(const std::string& file) const {
    auto& textures = engine::render::TextureCache::getInstance();
    if (auto* texture = textures.getTextureForKey(file)) {
        return texture;
    }
    const engine::platform::Subfolder folder = openCacheFolder(false);
    // Only a path inside the cache folder is accepted; what follows the folder's path is used as
    // the file name.
    if (!folder.isOpen() || !file.starts_with(folder.path())) {
        return nullptr;
    }
    std::string bytes;
    std::string error;
    engine::render::RgbaImage image;
    if (!readCachedPicture(folder, file.substr(folder.path().size()), bytes, error) ||
        !engine::render::decodeImage(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()),
                                     image, error)) {
        engine::log::warning("tazuad: the cached picture %s is not shown: %s", file.c_str(), error.c_str());
        return nullptr;
    }
    engine::render::Texture* texture = engine::render::Texture::createWithImage(std::move(image));
    textures.addTexture(file, texture);
    return texture;
}

// Nobody is told when a picture arrives: checkTazuAd looks at the disk on each call and finds it
// then.
void TazuAdManager::onPictureResponse(const std::string& path, const HttpResponse& response) {
    if (!response.succeeded) {
        engine::log::warning("tazuad: download of %s failed: %s", response.url.c_str(),
                             response.error.c_str());
        return;
    }
    std::string error;
    if (!storePicture(path, response.body, error)) {
        engine::log::warning("tazuad: %s refused: %s", response.url.c_str(), error.c_str());
        return;
    }
    engine::log::debug("tazuad: cached %s", path.c_str());
}

// Header check, full decode, then writing: the decode catches pictures with a good header but
// broken data before anything is stored.
bool TazuAdManager::storePicture(const std::string& path, std::span<const uint8_t> bytes,
                                 std::string& error) {
    if (!hasAcceptablePictureHeader(bytes, error)) {
        return false;
    }
    engine::render::RgbaImage image;
    if (!engine::render::decodeImage(bytes, image, error)) {
        return false;
    }
    // Written through the cache folder as it is now: a link planted at its name since is refused.
    const engine::platform::Subfolder folder = openCacheFolder(true);
    // The path was built when the request was sent. The prefix test confirms that it still belongs
    // to the folder as opened now, so that the cut below yields just the file name.
    if (!folder.isOpen() || !path.starts_with(folder.path())) {
        error = "the cache folder cannot be opened";
        return false;
    }
    const std::string name = path.substr(folder.path().size());
    auto write = [&](std::span<const uint8_t> stored) {
        // What is stored must read back: the cache's own cap holds for an encoded picture too.
        if (stored.size() > MAX_PICTURE_BYTES) {
            error = "a stored picture larger than " + std::to_string(MAX_PICTURE_BYTES) + " bytes";
            return false;
        }
        return folder.write(
            name, std::string_view(reinterpret_cast<const char*>(stored.data()), stored.size()), error);
    };
    // isSafeFileName let only .png, .jpg and .jpeg through, so any name other than .png is a JPEG
    // name.
    const bool jpegName = lowerExtension(path) != ".png";
    if (jpegName && isJpeg(bytes)) {
        // A JPEG is kept as it came, once it has decoded: encoding it again would only lose quality.
        return write(bytes);
    }
    // Encoded in memory in the format of the name, then moved into place whole, so that a file at the
    // path is always a complete picture (an existing file is never downloaded again).
    std::vector<uint8_t> encodedBytes;
    // The name decides the format, not the bytes received: a PNG sent as "x.jpg" is stored as
    // JPEG, and a JPEG sent as "x.png" as PNG. A PNG under its own name is encoded afresh too.
    const bool encoded = jpegName ? engine::render::encodeJpeg(image, JPEG_QUALITY, encodedBytes, error)
                                  : engine::render::encodePng(image, encodedBytes, error);
    return encoded && write(encodedBytes);
}

// Each call picks anew. The picked ad stays in front even when the answer is false, so callers
// must heed the result before using getTazuAd.
bool TazuAdManager::checkTazuAd() {
    if (_ads.empty()) {
        return false;
    }
    // A Fisher-Yates shuffle from the end: with three ads, place 2 swaps with one of 0 to 2, then
    // place 1 with one of 0 to 1. The empty list has to be ruled out first, since `size() - 1`
    // would wrap around.
    for (size_t i = _ads.size() - 1; i > 0; --i) {
        std::swap(_ads[i], _ads[_random->below(static_cast<uint32_t>(i + 1))]);
    }
    const TazuAd& first = _ads.front();
    if (first.imageFiles.size() != first.imageUrls.size()) {
        engine::log::debug("tazuad: the pictures of %s have no cache files", first.storeId.c_str());
        return false;
    }
    if (first.imageFiles.empty()) {
        return true;
    }
    const engine::platform::Subfolder folder = openCacheFolder(false);
    bool complete = folder.isOpen();
    // Goes on after a missing picture so that the log names each one. Only headers are checked
    // here; decoding waits for loadCachedPicture.
    for (const std::string& file : first.imageFiles) {
        std::string bytes;
        std::string error;
        const bool found = folder.isOpen() && file.starts_with(folder.path()) &&
                           readCachedPicture(folder, file.substr(folder.path().size()), bytes, error);
        engine::log::debug("tazuad: %s %s%s%s", found ? "found" : "missing", file.c_str(),
                           error.empty() ? "" : ": ", error.c_str());
        complete = complete && found;
    }
    return complete;
}

// Returns a copy, which stays valid when the list is shuffled again; with no ads it is a blank
// TazuAd.
TazuAd TazuAdManager::getTazuAd() const {
    return _ads.empty() ? TazuAd{} : _ads.front();
}

// Asking uses the popup up: a true answer records the version and saves it, so the same version is
// not offered again after a restart. With 2 stored and 3 received, the first call stores 3 and
// returns true, and the next finds 3 <= 3 and returns false.
bool TazuAdManager::checkTazuPopup() {
    if (!_popup.present) {
        return false;
    }
    DataManager& state = data();
    if (_popup.version <= state.getPopupVersion()) {
        return false;
    }
    state.setPopupVersion(_popup.version);
    state.save();
    return true;
}

TazuPopup TazuAdManager::getTazuPopup() const {
    return _popup;
}

// A query stays attached: "a/x.png?v=2" gives "x.png?v=2", which isSafeFileName refuses for its
// "?". An address ending in a slash gives an empty name, refused as well.
std::string TazuAdManager::getFileName(const std::string& address) {
    const size_t slash = address.rfind('/');
    return slash == std::string::npos ? address : address.substr(slash + 1);
}

bool TazuAdManager::isSafeFileName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") {
        return false;
    }
    // Neither slash nor backslash is allowed, so the name cannot reach into another folder.
    const bool plain = std::all_of(
        name.begin(), name.end(), [](char c) { return isAsciiAlnum(c) || c == '-' || c == '_' || c == '.'; });
    if (!plain) {
        return false;
    }
    const std::string extension = lowerExtension(std::string(name));
    // The extension alone (".png") is a hidden file with no name; refuse it.
    return name.size() > extension.size() &&
           (extension == ".png" || extension == ".jpg" || extension == ".jpeg");
}

// With only these characters, a name can be appended to STORE_ADDRESS without escaping.
bool TazuAdManager::isStoreId(std::string_view storeId) {
    return !storeId.empty() && storeId.size() <= MAX_STORE_ID_LENGTH &&
           std::all_of(storeId.begin(), storeId.end(),
                       [](char c) { return isAsciiAlnum(c) || c == '_' || c == '.'; });
}

// Callers must take an empty result as "no page to open".
std::string TazuAdManager::getStoreAddress(const std::string& storeId) {
    if (!isStoreId(storeId)) {
        engine::log::warning("tazuad: no store page for \"%s\": not a package name", shown(storeId).c_str());
        return {};
    }
    return STORE_ADDRESS + storeId;
}

// Judges by the content, not by the file name, and without decoding. storePicture and
// readCachedPicture share it, so downloads and cached files meet the same limits.
bool TazuAdManager::hasAcceptablePictureHeader(std::span<const uint8_t> bytes, std::string& error) {
    if (bytes.size() > MAX_PICTURE_BYTES) {
        error = "a picture larger than " + std::to_string(MAX_PICTURE_BYTES) + " bytes";
        return false;
    }
    if (isPng(bytes)) {
        // A PNG opens with an 8-byte signature, a 4-byte length and the type "IHDR" at offset 12;
        // width and height follow at 16 and 20, so 24 bytes are needed to read both.
        if (bytes.size() < 24 ||
            std::string_view(reinterpret_cast<const char*>(bytes.data()) + 12, 4) != "IHDR") {
            error = "a damaged PNG header";
            return false;
        }
        return checkSides(bigEndian(bytes, 16, 4), bigEndian(bytes, 20, 4), error);
    }
    if (isJpeg(bytes)) {
        return checkJpegHeader(bytes, error);
    }
    error = "not a PNG or JPEG picture";
    return false;
}
