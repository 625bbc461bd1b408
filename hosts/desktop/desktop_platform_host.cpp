#include "desktop/desktop_platform_host.h"

#include <picojson.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/base/log.h"
#include "services/native_code_launcher.h"

namespace desktop {
namespace {

namespace fs = std::filesystem;

std::string jsonString(const std::string& s) {
    return picojson::value(s).serialize();
}

std::string jsonArgs(std::initializer_list<picojson::value> values) {
    return picojson::value(picojson::array(values)).serialize();
}

picojson::value num(int64_t n) {
    return picojson::value(n);
}

// Writes `text` to `path` through a temporary file and a rename, so a reader never sees half a file.
bool writeWhole(const fs::path& path, const std::string& text) {
    fs::path tmp = path;
    tmp += ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) {
            return false;
        }
        out << text;
        out.flush();
        if (!out) {
            return false;
        }
    }
    std::error_code ec;
    fs::rename(tmp, path, ec);
    return !ec;
}

}  // namespace

DesktopPlatformHost::DesktopPlatformHost(Config config, const engine::Clock& clock)
    : _config(std::move(config)), _clock(clock) {
    std::error_code ec;
    fs::create_directories(_config.dataDir, ec);
    loadNotifications();
}

void DesktopPlatformHost::record(const std::string& call, const std::string& args) {
    std::ofstream out(fs::path(_config.dataDir) / "host.log", std::ios::app);
    out << "{\"time\":" << _clock.now() << ",\"call\":" << jsonString(call) << ",\"args\":" << args << "}\n";
}

void DesktopPlatformHost::loadNotifications() {
    std::ifstream in(fs::path(_config.dataDir) / "notifications.json");
    if (!in) {
        return;
    }
    std::stringstream buffer;
    buffer << in.rdbuf();
    picojson::value root;
    std::string error = picojson::parse(root, buffer.str());
    if (!error.empty() || !root.is<picojson::array>()) {
        engine::log::warning("notifications.json is not a list, starting empty");
        return;
    }
    for (const picojson::value& item : root.get<picojson::array>()) {
        if (!item.is<picojson::object>()) {
            continue;
        }
        const picojson::object& o = item.get<picojson::object>();
        auto id = o.find("id");
        auto text = o.find("text");
        auto at = o.find("at");
        if (id == o.end() || text == o.end() || at == o.end() || !id->second.is<int64_t>() ||
            !text->second.is<std::string>() || !at->second.is<int64_t>()) {
            continue;
        }
        _notifications.push_back({static_cast<int>(id->second.get<int64_t>()),
                                  text->second.get<std::string>(), at->second.get<int64_t>()});
    }
}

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
    Notification n{id, text, _clock.now() + delaySeconds};
    auto same = std::find_if(_notifications.begin(), _notifications.end(),
                             [id](const Notification& existing) { return existing.id == id; });
    if (same != _notifications.end()) {
        *same = n;
    } else {
        _notifications.push_back(n);
    }
    saveNotifications();
}

void DesktopPlatformHost::cancelLocalNotification(int id) {
    record("cancelLocalNotification", jsonArgs({num(id)}));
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
    return _config.videoReady && _videoLeft < 0;
}

void DesktopPlatformHost::playMovie() {
    record("playMovie", "[]");
    if (!_config.videoReady) {
        // Like the phone: no video loaded, nothing is shown and nothing completes.
        return;
    }
    _videoLeft = _config.videoSeconds;
}

void DesktopPlatformHost::update(double dt) {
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
        _videoLeft = -1;
        record("didCompleteShowMovie", "[]");
        NativeCodeLauncher::didCompleteShowMovie();
    }
}

void DesktopPlatformHost::openShareDialog(const std::string& text, const std::string& imagePath) {
    record("openShareDialog", jsonArgs({picojson::value(text), picojson::value(imagePath)}));
    fs::path dir = fs::path(_config.dataDir) / "shares";
    std::error_code ec;
    fs::create_directories(dir, ec);
    ++_shareCount;
    std::string base = "share-" + std::to_string(_clock.now()) + "-" + std::to_string(_shareCount);
    if (!imagePath.empty() && fs::is_regular_file(imagePath, ec)) {
        fs::copy_file(imagePath, dir / (base + fs::path(imagePath).extension().string()),
                      fs::copy_options::overwrite_existing, ec);
        if (ec) {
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
    return dir.string() + "/";
}

void DesktopPlatformHost::openUrl(const std::string& url) {
    record("openUrl", jsonArgs({picojson::value(url)}));
    bool web = url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
    if (web && _config.urlOpener) {
        _config.urlOpener(url);
    }
}

}  // namespace desktop
