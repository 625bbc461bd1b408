#pragma once

#include <string>

// What the game needs of the platform that runs it: one operation per method of the phone's host
// activity, under the host's own names, plus the engine's open-URL service. The desktop host records
// and simulates these; the Android host calls the host activity through JNI.
class PlatformHost {
  public:
    virtual ~PlatformHost() = default;

    // The host the game's platform calls go to (through NativeCodeLauncher); null when none is
    // installed, and then every call does nothing.
    static PlatformHost* getInstance();
    // Installs `host` (not owned; it must outlive its use). Null removes it.
    static void setInstance(PlatformHost* host);
    // Removes the host and forgets a pending movie callback. For tests.
    static void resetInstance();

    // Schedules a local notification `delaySeconds` from now under `id` (replacing one with that id).
    virtual void showLocalNotification(const std::string& text, int delaySeconds, int id) = 0;
    virtual void cancelLocalNotification(int id) = 0;
    // Opens the store page of the app `storeId` for a review.
    virtual void showReview(const std::string& storeId) = 0;
    // Reports one analytics screen view.
    virtual void sendScreen(const std::string& name) = 0;
    virtual void showAdmobInterstitial() = 0;
    virtual bool isInstalled(const std::string& storeId) = 0;
    virtual void loadRewardedVideoAd() = 0;
    virtual bool isPreparedMovie() = 0;
    // Shows the rewarded video; when it has been watched to the end the host calls
    // NativeCodeLauncher::didCompleteShowMovie on the game's main thread.
    virtual void playMovie() = 0;
    virtual void openShareDialog(const std::string& text, const std::string& imagePath) = 0;
    // A writable directory that the share sheet can read, ending in "/"; empty when unknown.
    virtual std::string getExternalPath() = 0;
    // Opens an address with the platform's default handler (web page, store page).
    virtual void openUrl(const std::string& url) = 0;
};
