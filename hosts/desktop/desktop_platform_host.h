#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/clock.h"
#include "engine/platform/file_io.h"
#include "services/platform_host.h"

namespace desktop {

// The phone's host activity, stood in for on the desktop. Every call is appended to DIR/host.log as
// one JSON object a line ({"time":UNIX,"call":NAME,"args":[...]}), rotated at a bound (Config::
// maxLogBytes) into host.log.1; the pending local notifications
// are kept in DIR/notifications.json; a rewarded video is simulated and completes after a fixed
// time of game time, on the main thread, from `update`; a share copies the picture and the text
// under DIR/shares/.
class DesktopPlatformHost : public PlatformHost {
  public:
    struct Config {
        std::string dataDir;                 // ends without "/"
        std::vector<std::string> installed;  // store identifiers that count as installed
        bool videoReady = true;
        double videoSeconds = 1.0;  // game time from playMovie to the completion
        // How long a simulated interstitial stays over the game (0: it is only recorded, as headless).
        double interstitialSeconds = 0;
        // Opens an http(s) address for real (window runs); empty: only recorded.
        std::function<void(const std::string&)> urlOpener;
        // host.log grows to about this size; then it becomes host.log.1 (replacing the older one) and
        // a new host.log starts, so the records never take more than twice this.
        size_t maxLogBytes = MAX_LOG_BYTES;
    };

    static constexpr size_t MAX_LOG_BYTES = 1024 * 1024;
    static constexpr const char* LOG_FILE_NAME = "host.log";
    static constexpr const char* OLD_LOG_FILE_NAME = "host.log.1";

    DesktopPlatformHost(Config config, const engine::Clock& clock);

    void showLocalNotification(const std::string& text, int delaySeconds, int id) override;
    void cancelLocalNotification(int id) override;
    void showReview(const std::string& storeId) override;
    void sendScreen(const std::string& name) override;
    void showAdmobInterstitial() override;
    bool isInstalled(const std::string& storeId) override;
    void loadRewardedVideoAd() override;
    bool isPreparedMovie() override;
    void playMovie() override;
    void openShareDialog(const std::string& text, const std::string& imagePath) override;
    std::string getExternalPath() override;
    void openUrl(const std::string& url) override;

    // Advances the simulated video by `dt` seconds of game time; completes it when its time is up.
    void update(double dt);
    void setVideoReady(bool ready) { _config.videoReady = ready; }
    // Seconds left of the video being shown, or a negative value when none is shown.
    double getVideoSecondsLeft() const { return _videoLeft; }
    // Seconds left of the interstitial being shown, or a negative value when none is shown.
    double getInterstitialSecondsLeft() const { return _interstitialLeft; }
    // The player closes the interstitial.
    void dismissInterstitial();
    // Whether a simulated video or interstitial covers the game, so that it takes the touches.
    bool isCovering() const { return _videoLeft >= 0 || _interstitialLeft >= 0; }

    struct Notification {
        int id = 0;
        std::string text;
        int64_t at = 0;
    };
    const std::vector<Notification>& getNotifications() const { return _notifications; }

    // notifications.json is read only up to this size; a larger file starts an empty list.
    static constexpr size_t MAX_NOTIFICATIONS_BYTES = engine::platform::MAX_GAME_FILE_BYTES;
    // Reads the text of notifications.json: a list of {"id", "text", "at"} objects; items of another
    // shape are skipped. False with a reason when the text is no such list (or nested too deep).
    static bool parseNotifications(std::string_view text, std::vector<Notification>& out, std::string& error);

  private:
    // Appends one line to host.log. `args` is a JSON array text.
    void record(const std::string& call, const std::string& args);
    void loadNotifications();
    void saveNotifications();

    Config _config;
    const engine::Clock& _clock;
    std::vector<Notification> _notifications;
    double _videoLeft = -1;
    double _interstitialLeft = -1;
    int _shareCount = 0;
    bool _recordFailed = false;
    // host.log's size as this object last knew it; unknown (-1) until the first record.
    int64_t _logBytes = -1;
};

}  // namespace desktop
