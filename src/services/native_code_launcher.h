#pragma once

#include <functional>
#include <string>

class PlatformHost;

// The game's one way to reach the platform: static operations that forward to the installed host
// (PlatformHost::setInstance). Without a host every operation does nothing and answers its default
// (false, empty text).
class NativeCodeLauncher {
  public:
    static void setLocalNotification(const std::string& text, int delaySeconds, int id);
    static void cancelLocalNotification(int id);
    static void showReview(const std::string& storeId);
    static void sendView(const std::string& screenName);
    static void showAdmobInterstitial();
    static bool isInstalled(const std::string& storeId);
    static void initMovie();
    static bool isPreparedMovie();
    // Keeps `callback` as the pending movie callback (dropping an earlier one unrun) and plays.
    static void playMovie(std::function<void()> callback);
    // The third argument and the callback are accepted and unused: the host reports no completion.
    static void openShareDialog(const std::string& text, const std::string& imagePath,
                                const std::string& unused = {}, std::function<void()> callback = {});
    static std::string getExternalPath();
    static void openUrl(const std::string& url);

    // The host's report that a rewarded video was watched to the end. Runs the pending callback once
    // (if any), forgets it, then asks for the next video. Main thread only.
    static void didCompleteShowMovie();

    // Whether a movie callback is waiting; for tests.
    static bool hasPendingMovieCallback();
};
