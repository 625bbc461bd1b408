#pragma once

#include <string>
#include <utility>
#include <vector>

#include "services/platform_host.h"

namespace app_test {

// The platform host of the tests: it records every call the game makes into the platform and answers
// the questions the game asks (a video ready, an app installed, the external directory) as the test
// sets them. Nothing is shown and no video plays; a test completes a video itself through
// NativeCodeLauncher::didCompleteShowMovie.
class RecordingHost : public PlatformHost {
  public:
    struct Notification {
        std::string text;
        int delaySeconds;
        int id;
        bool operator==(const Notification&) const = default;
    };

    void showLocalNotification(const std::string& text, int delaySeconds, int id) override {
        notifications.push_back({text, delaySeconds, id});
    }
    void cancelLocalNotification(int id) override { cancelled.push_back(id); }
    void showReview(const std::string& storeId) override { reviews.push_back(storeId); }
    void sendScreen(const std::string& name) override { screens.push_back(name); }
    void showAdmobInterstitial() override { ++interstitials; }
    bool isInstalled(const std::string& storeId) override {
        for (const std::string& id : installed) {
            if (id == storeId) {
                return true;
            }
        }
        return false;
    }
    void loadRewardedVideoAd() override { ++loads; }
    bool isPreparedMovie() override {
        ++videoQuestions;
        return videoReady;
    }
    void playMovie() override { ++plays; }
    void openShareDialog(const std::string& text, const std::string& imagePath) override {
        shares.emplace_back(text, imagePath);
    }
    std::string getExternalPath() override { return externalPath; }
    void openUrl(const std::string& url) override { urls.push_back(url); }

    // The answers.
    bool videoReady = false;
    std::vector<std::string> installed;
    std::string externalPath;

    // The calls, in order of each kind.
    std::vector<Notification> notifications;
    std::vector<int> cancelled;
    std::vector<std::string> reviews;
    std::vector<std::string> screens;
    int interstitials = 0;
    int loads = 0;
    int videoQuestions = 0;
    int plays = 0;
    std::vector<std::pair<std::string, std::string>> shares;
    std::vector<std::string> urls;
};

}  // namespace app_test
