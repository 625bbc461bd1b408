#include "web/web_platform_host.h"

#include <emscripten.h>

#include <climits>

#include "engine/platform/device.h"

namespace web {

namespace {

// clang-format off
EM_JS(void, ck_open_tab, (const char* url), {
    window.open(UTF8ToString(url), "_blank", "noopener");
});

// A local notification at its time, `delaySeconds` from now. Whether the player allows notifications
// is asked when it is due, so that one allowed after the game made its schedule still comes. A timer
// holds at most 2^31 - 1 ms (24.8 days): a later time is reached in steps rather than at once. Where
// the page may not make notifications itself (phones' browsers), the service worker shows it.
EM_JS(void, ck_notify_later, (int id, const char* text, int delaySeconds), {
    const timers = Module.ckNotifications = Module.ckNotifications || {};
    clearTimeout(timers[id]);
    delete timers[id];
    const body = UTF8ToString(text);
    const at = Date.now() + delaySeconds * 1000;
    const show = () => {
        if (typeof Notification === "undefined" || Notification.permission !== "granted") {
            return;
        }
        const title = document.title;
        const options = {body: body, tag: "coinkeep-" + id, icon: "icons/icon-192.png"};
        try {
            new Notification(title, options);
        } catch (e) {
            const worker = navigator.serviceWorker;
            (worker ? worker.getRegistration() : Promise.resolve(null))
                .then((registration) => {
                    if (!registration) {
                        throw e;
                    }
                    return registration.showNotification(title, options);
                })
                .catch((error) => console.warn("notification not shown:", error.message));
        }
    };
    const wait = () => {
        const left = at - Date.now();
        if (left > 0) {
            timers[id] = setTimeout(wait, Math.min(left, 2147483647));
        } else {
            delete timers[id];
            show();
        }
    };
    wait();
});

EM_JS(void, ck_notify_cancel, (int id), {
    if (Module.ckNotifications) {
        clearTimeout(Module.ckNotifications[id]);
        delete Module.ckNotifications[id];
    }
});

// The share sheet with the picture and the text; where the browser has none, or takes no pictures in
// it, or it fails, the picture is downloaded and the text copied, and the page says which of the two
// came about.
EM_JS(void, ck_share, (const char* text, const char* imagePath), {
    const message = UTF8ToString(text);
    const path = UTF8ToString(imagePath);
    let bytes = null;
    try {
        bytes = path ? FS.readFile(path) : null;
    } catch (e) {
        bytes = null;
    }
    const file = bytes ? new File([bytes], "coinkeep.png", {type: "image/png"}) : null;
    const fallback = () => {
        if (file) {
            const link = document.createElement("a");
            link.href = URL.createObjectURL(file);
            link.download = file.name;
            document.body.appendChild(link);
            link.click();
            link.remove();
            setTimeout(() => URL.revokeObjectURL(link.href), 10000);
        }
        const said = (copied) => {
            if (Module.ckShowNote) {
                Module.ckShowNote("share", {picture: file !== null, copied: copied});
            }
        };
        if (navigator.clipboard && navigator.clipboard.writeText) {
            navigator.clipboard.writeText(message).then(() => said(true), () => said(false));
        } else {
            said(false);
        }
    };
    const data = file ? {text: message, files: [file]} : {text: message};
    if (navigator.share && (!navigator.canShare || navigator.canShare(data))) {
        navigator.share(data).catch((e) => {
            if (e.name !== "AbortError") {
                fallback();
            }
        });
    } else {
        fallback();
    }
});
// clang-format on

}  // namespace

std::string storePageUrl(const std::string& storeId) {
    return std::string(COINKEEP_WEB_STORE_URL) + storeId;
}

WebPlatformHost::WebPlatformHost(Config config, const engine::Clock& clock)
    : DesktopPlatformHost(std::move(config), clock) {
    // A phone keeps the game's notifications while the game is closed; a page's timers end with it.
    // Those still ahead in the saved list are set again, so a reload keeps what the game announced.
    const int64_t now = clock.now();
    for (const Notification& n : getNotifications()) {
        if (n.at > now && n.at - now <= INT_MAX) {
            ck_notify_later(n.id, n.text.c_str(), static_cast<int>(n.at - now));
        }
    }
}

void WebPlatformHost::showLocalNotification(const std::string& text, int delaySeconds, int id) {
    DesktopPlatformHost::showLocalNotification(text, delaySeconds, id);
    ck_notify_later(id, text.c_str(), delaySeconds < 0 ? 0 : delaySeconds);
}

void WebPlatformHost::cancelLocalNotification(int id) {
    DesktopPlatformHost::cancelLocalNotification(id);
    ck_notify_cancel(id);
}

void WebPlatformHost::showReview(const std::string& storeId) {
    DesktopPlatformHost::showReview(storeId);
    ck_open_tab(storePageUrl(storeId).c_str());
}

void WebPlatformHost::openShareDialog(const std::string& text, const std::string& imagePath) {
    DesktopPlatformHost::openShareDialog(text, imagePath);
    ck_share(text.c_str(), imagePath.c_str());
}

void WebPlatformHost::openUrl(const std::string& url) {
    DesktopPlatformHost::openUrl(url);
    // Store addresses of the phone ("market://details?id=...") open the store's web page.
    const std::string market = "market://details?id=";
    if (url.starts_with(market)) {
        ck_open_tab(storePageUrl(url.substr(market.size())).c_str());
    } else if (engine::platform::Device::isWebAddress(url)) {
        ck_open_tab(url.c_str());
    }
}

}  // namespace web
