/*
 * Passes the game's calls to one installed host and holds the state that links a video's start to
 * its end. playMovie stores a callback, the host shows the video, and didCompleteShowMovie later
 * runs the callback and asks the host for the next video. The host pointer and the callback are
 * plain globals that PlatformHost and NativeCodeLauncher share.
 */
#include "services/native_code_launcher.h"

#include "engine/base/log.h"
#include "services/platform_host.h"

namespace {
PlatformHost* g_host = nullptr;
std::function<void()> g_pendingMovieCallback;
}  // namespace

PlatformHost* PlatformHost::getInstance() {
    return g_host;
}
void PlatformHost::setInstance(PlatformHost* host) {
    g_host = host;
}
void PlatformHost::resetInstance() {
    g_host = nullptr;
    // The callback goes too, unlike in setInstance, so one left from before cannot run under the
    // next host.
    g_pendingMovieCallback = nullptr;
}

void NativeCodeLauncher::setLocalNotification(const std::string& text, int delaySeconds, int id) {
    if (g_host) {
        g_host->showLocalNotification(text, delaySeconds, id);
    }
}

void NativeCodeLauncher::cancelLocalNotification(int id) {
    if (g_host) {
        g_host->cancelLocalNotification(id);
    }
}

void NativeCodeLauncher::showReview(const std::string& storeId) {
    if (g_host) {
        g_host->showReview(storeId);
    }
}

void NativeCodeLauncher::sendView(const std::string& screenName) {
    if (g_host) {
        g_host->sendScreen(screenName);
    }
}

void NativeCodeLauncher::showAdmobInterstitial() {
    engine::log::debug("showAdmobInterstitial");
    if (g_host) {
        g_host->showAdmobInterstitial();
    }
}

bool NativeCodeLauncher::isInstalled(const std::string& storeId) {
    // The null test comes first and short-circuits, so having no host reads as not installed.
    bool installed = g_host != nullptr && g_host->isInstalled(storeId);
    engine::log::debug(installed ? "%s is installed" : "%s is not installed", storeId.c_str());
    return installed;
}

void NativeCodeLauncher::initMovie() {
    if (g_host) {
        g_host->loadRewardedVideoAd();
    }
}

bool NativeCodeLauncher::isPreparedMovie() {
    bool prepared = g_host != nullptr && g_host->isPreparedMovie();
    engine::log::debug(prepared ? "is isPreparedMovie" : "is not isPreparedMovie");
    return prepared;
}

void NativeCodeLauncher::playMovie(std::function<void()> callback) {
    // Stored before the host is called, so a host that reports the end from within playMovie finds
    // it. Without a host it stays pending until it is replaced, reset or run by
    // didCompleteShowMovie.
    g_pendingMovieCallback = std::move(callback);
    if (g_host) {
        g_host->playMovie();
    }
}

void NativeCodeLauncher::openShareDialog(const std::string& text, const std::string& imagePath,
                                         const std::string& /*unused*/, std::function<void()> /*callback*/) {
    if (g_host) {
        g_host->openShareDialog(text, imagePath);
    }
}

std::string NativeCodeLauncher::getExternalPath() {
    return g_host ? g_host->getExternalPath() : std::string();
}

void NativeCodeLauncher::openUrl(const std::string& url) {
    if (g_host) {
        g_host->openUrl(url);
    }
}

void NativeCodeLauncher::didCompleteShowMovie() {
    // Taken out of the slot before it runs, so a callback that plays the next video keeps its own.
    std::function<void()> callback = std::move(g_pendingMovieCallback);
    // A moved-from std::function has no guaranteed content, so the slot is emptied explicitly.
    g_pendingMovieCallback = nullptr;
    if (callback) {
        callback();
    }
    // Stands outside the callback test, so the next video is requested even when no callback was
    // pending.
    if (g_host) {
        g_host->loadRewardedVideoAd();
    }
}

bool NativeCodeLauncher::hasPendingMovieCallback() {
    return static_cast<bool>(g_pendingMovieCallback);
}
