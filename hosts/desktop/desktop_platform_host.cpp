/*
 * Answers the game's platform calls with local effects: each one is logged through record(), and
 * some also change a notification list, start a countdown or write files. The notification list is
 * loaded once by the constructor and written back whole after every change. Videos and
 * interstitials are only countdowns, where a negative value means none is shown; update() must be
 * called with game time to move them, and it reports a finished video to the game. File trouble is
 * logged as a warning or ignored, and does not stop the game.
 */
#include "desktop/desktop_platform_host.h"

#include <picojson.h>

#include <algorithm>
#include <filesystem>

#include "engine/base/log.h"
#include "engine/platform/file_io.h"
#include "engine/platform/json_text.h"
#include "services/audio_manager.h"
#include "services/native_code_launcher.h"

namespace desktop {
namespace {

namespace fs = std::filesystem;

// Serializing adds the quotes and escapes quotes and line breaks inside the text, so one record
// stays on one line.
std::string jsonString(const std::string& s) {
    return picojson::value(s).serialize();
}

// For a text "hi", a delay of 60 and an id of 3 this gives ["hi",60,3].
std::string jsonArgs(std::initializer_list<picojson::value> values) {
    return picojson::value(picojson::array(values)).serialize();
}

// Keeps the number an integer in picojson, the type parseNotifications() insists on when the file
// is read back.
picojson::value num(int64_t n) {
    return picojson::value(n);
}

// Writes `text` to `path` through a temporary file and a rename, so a reader never sees half a file.
bool writeWhole(const fs::path& path, const std::string& text) {
    std::string error;
    if (!engine::platform::writeFileAtomically(path.string(), text, error)) {
        engine::log::warning("%s", error.c_str());
        return false;
    }
    return true;
}

}  // namespace

DesktopPlatformHost::DesktopPlatformHost(Config config, const engine::Clock& clock)
    : _config(std::move(config)), _clock(clock) {
    // With an error code the call does not throw. An existing directory is no error, and one that
    // cannot be made shows up later as failed writes.
    std::error_code ec;
    fs::create_directories(_config.dataDir, ec);
    loadNotifications();
}

void DesktopPlatformHost::record(const std::string& call, const std::string& args) {
    const std::string line = "{\"time\":" + std::to_string(_clock.now()) + ",\"call\":" + jsonString(call) +
                             ",\"args\":" + args + "}\n";
    const fs::path log = fs::path(_config.dataDir) / LOG_FILE_NAME;
    std::error_code ec;
    // The size is measured once and then counted along, which saves a file query on every call.
    // The status is taken without following a link, so anything but a regular file counts as 0.
    if (_logBytes < 0) {
        const auto status = fs::symlink_status(log, ec);
        _logBytes = fs::is_regular_file(status) ? static_cast<int64_t>(fs::file_size(log, ec)) : 0;
        // A failed file_size() gives the largest unsigned value, which turns into -1 here; 0 keeps
        // the count usable.
        if (ec) {
            _logBytes = 0;
        }
    }
    // The check comes before the write: with a limit of 1000, a log of 950 bytes and a line of 80,
    // the log is rotated first and the line opens the new one. A line longer than the whole limit
    // is still written when the log is empty.
    if (_logBytes > 0 && static_cast<size_t>(_logBytes) + line.size() > _config.maxLogBytes) {
        // The older half goes; a rename moves a planted link itself, never what it points to.
        fs::rename(log, fs::path(_config.dataDir) / OLD_LOG_FILE_NAME, ec);
        _logBytes = 0;
    }
    std::string error;
    // Only lines that were really written count towards the limit.
    if (engine::platform::appendToFile(log.string(), line, error)) {
        _logBytes += static_cast<int64_t>(line.size());
    } else if (!_recordFailed) {
        // Said once: a record that cannot be written is no reason to stop the game.
        engine::log::warning("host.log: %s", error.c_str());
        _recordFailed = true;
    }
}

// `out` is replaced only on success, so a caller's list survives a text that cannot be parsed.
bool DesktopPlatformHost::parseNotifications(std::string_view text, std::vector<Notification>& out,
                                             std::string& error) {
    picojson::value root;
    if (!engine::platform::parseJsonText(text, root, error)) {
        return false;
    }
    if (!root.is<picojson::array>()) {
        error = "not a list";
        return false;
    }
    std::vector<Notification> read;
    for (const picojson::value& item : root.get<picojson::array>()) {
        if (!item.is<picojson::object>()) {
            continue;
        }
        const picojson::object& o = item.get<picojson::object>();
        auto id = o.find("id");
        auto text = o.find("text");
        auto at = o.find("at");
        // All three fields must be there with the right type. An "at" of 3.5 is not an integer, so
        // that item is dropped while its neighbours are kept.
        if (id == o.end() || text == o.end() || at == o.end() || !id->second.is<int64_t>() ||
            !text->second.is<std::string>() || !at->second.is<int64_t>()) {
            continue;
        }
        read.push_back({static_cast<int>(id->second.get<int64_t>()), text->second.get<std::string>(),
                        at->second.get<int64_t>()});
    }
    out = std::move(read);
    return true;
}

void DesktopPlatformHost::loadNotifications() {
    const std::string path = (fs::path(_config.dataDir) / "notifications.json").string();
    std::string text;
    std::string error;
    // A missing file is the ordinary first run and passes silently; a failed read is warned about.
    // Both leave the list empty.
    switch (engine::platform::readRegularFile(path, MAX_NOTIFICATIONS_BYTES, text, error)) {
        case engine::platform::ReadResult::Missing:
            return;
        case engine::platform::ReadResult::Failed:
            engine::log::warning("notifications.json cannot be read (%s), starting empty", error.c_str());
            return;
        case engine::platform::ReadResult::Read:
            break;
    }
    if (!parseNotifications(text, _notifications, error)) {
        engine::log::warning("notifications.json is not a list (%s), starting empty", error.c_str());
    }
}

// An empty list is written too, as [], so a cancelled notification does not come back at the next
// start. If the write fails, the list in memory stays and the next change writes it all again.
void DesktopPlatformHost::saveNotifications() {
    picojson::array list;
    for (const Notification& n : _notifications) {
        picojson::object o;
        o["id"] = num(n.id);
        o["text"] = picojson::value(n.text);
        o["at"] = num(n.at);
        list.emplace_back(o);
    }
    if (!writeWhole(fs::path(_config.dataDir) / "notifications.json", picojson::value(list).serialize())) {
        engine::log::warning("could not write notifications.json");
    }
}

void DesktopPlatformHost::showLocalNotification(const std::string& text, int delaySeconds, int id) {
    record("showLocalNotification", jsonArgs({picojson::value(text), num(delaySeconds), num(id)}));
    // The delay becomes a point in time: at clock 1000 with a delay of 60, `at` is 1060. That
    // keeps its meaning across restarts.
    Notification n{id, text, _clock.now() + delaySeconds};
    auto same = std::find_if(_notifications.begin(), _notifications.end(),
                             [id](const Notification& existing) { return existing.id == id; });
    // An id already in the list is overwritten in place, so scheduling it again moves the
    // notification instead of adding a second.
    if (same != _notifications.end()) {
        *same = n;
    } else {
        _notifications.push_back(n);
    }
    saveNotifications();
}

void DesktopPlatformHost::cancelLocalNotification(int id) {
    record("cancelLocalNotification", jsonArgs({num(id)}));
    // An unknown id removes nothing, but the call is still recorded and the file rewritten.
    std::erase_if(_notifications, [id](const Notification& n) { return n.id == id; });
    saveNotifications();
}

void DesktopPlatformHost::showReview(const std::string& storeId) {
    record("showReview", jsonArgs({picojson::value(storeId)}));
}

void DesktopPlatformHost::sendScreen(const std::string& name) {
    record("sendScreen", jsonArgs({picojson::value(name)}));
}

void DesktopPlatformHost::showAdmobInterstitial() {
    record("showAdmobInterstitial", "[]");
    // A length of 0 must not be stored, because isCovering() takes 0 as shown and the game would
    // be covered until the next update().
    if (_config.interstitialSeconds > 0) {
        _interstitialLeft = _config.interstitialSeconds;
    }
}

void DesktopPlatformHost::dismissInterstitial() {
    _interstitialLeft = -1;
}

bool DesktopPlatformHost::isInstalled(const std::string& storeId) {
    record("isInstalled", jsonArgs({picojson::value(storeId)}));
    return std::find(_config.installed.begin(), _config.installed.end(), storeId) != _config.installed.end();
}

void DesktopPlatformHost::loadRewardedVideoAd() {
    record("loadRewardedVideoAd", "[]");
}

bool DesktopPlatformHost::isPreparedMovie() {
    record("isPreparedMovie", "[]");
    // A video already running makes this false, so a second is not offered until the first
    // completes.
    return _config.videoReady && _videoLeft < 0;
}

void DesktopPlatformHost::playMovie() {
    record("playMovie", "[]");
    if (!_config.videoReady) {
        // Like the phone: no video loaded, nothing is shown and nothing completes.
        return;
    }
    // Only the countdown starts here; completion comes from update(), even for a length of 0.
    // Playing again during a video starts the countdown over.
    _videoLeft = _config.videoSeconds;
}

void DesktopPlatformHost::update(double dt) {
    // The interstitial is counted before the early return below, so it runs down even when no
    // video plays.
    if (_interstitialLeft >= 0) {
        _interstitialLeft -= dt;
        if (_interstitialLeft <= 0) {
            _interstitialLeft = -1;
        }
    }
    if (_videoLeft < 0) {
        return;
    }
    _videoLeft -= dt;
    if (_videoLeft <= 0) {
        // Cleared before the game is told, so that a new playMovie() from the completion keeps its
        // countdown. A video of 1 second with steps of 0.25 gets here on the fourth update.
        _videoLeft = -1;
        // On a phone the video covers the game, which goes to the background and gets its music back
        // on its return; here the game runs on under the stand-in video, so only the music comes back.
        AudioManager::getInstance()->restartBGM();
        record("didCompleteShowMovie", "[]");
        NativeCodeLauncher::didCompleteShowMovie();
    }
}

void DesktopPlatformHost::openShareDialog(const std::string& text, const std::string& imagePath) {
    record("openShareDialog", jsonArgs({picojson::value(text), picojson::value(imagePath)}));
    fs::path dir = fs::path(_config.dataDir) / "shares";
    std::error_code ec;
    fs::create_directories(dir, ec);
    // The counter tells shares within the same second apart: the second share at time 1000 is
    // named share-1000-2.
    ++_shareCount;
    std::string base = "share-" + std::to_string(_clock.now()) + "-" + std::to_string(_shareCount);
    // Without a picture only the text is written. A picture that cannot be copied is warned about,
    // and the text still follows.
    if (!imagePath.empty()) {
        // Copied through a new file of its own: nothing planted under shares/ is followed.
        constexpr size_t MAX_SHARED_PICTURE_BYTES = 64 * 1024 * 1024;
        std::string picture;
        std::string error;
        if (engine::platform::readRegularFile(imagePath, MAX_SHARED_PICTURE_BYTES, picture, error) !=
                engine::platform::ReadResult::Read ||
            !writeWhole(dir / (base + fs::path(imagePath).extension().string()), picture)) {
            engine::log::warning("share: could not copy %s", imagePath.c_str());
        }
    }
    writeWhole(dir / (base + ".txt"), text + "\n");
}

std::string DesktopPlatformHost::getExternalPath() {
    fs::path dir = fs::path(_config.dataDir) / "external";
    std::error_code ec;
    fs::create_directories(dir, ec);
    record("getExternalPath", "[]");
    // The closing slash lets a caller append a file name directly.
    return dir.string() + "/";
}

void DesktopPlatformHost::openUrl(const std::string& url) {
    record("openUrl", jsonArgs({picojson::value(url)}));
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // Other schemes are recorded but not opened.
    bool web = url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
    // Calling an empty std::function would throw, hence the test for an opener.
    if (web && _config.urlOpener) {
        _config.urlOpener(url);
    }
}

}  // namespace desktop
