#include "web/web_platform_host.h"

#include <emscripten.h>

#include "engine/platform/device.h"

namespace web {

namespace {

// clang-format off
EM_JS(void, ck_open_tab, (const char* url), {
    window.open(UTF8ToString(url), "_blank", "noopener");
});

EM_JS(void, ck_notify_later, (int id, const char* text, int delaySeconds), {
    Module.ckNotifications = Module.ckNotifications || {};
    clearTimeout(Module.ckNotifications[id]);
    const body = UTF8ToString(text);
    if (typeof Notification === "undefined" || Notification.permission !== "granted") {
        return;
    }
    Module.ckNotifications[id] = setTimeout(() => {
        try {
            new Notification(document.title, {body: body, tag: "coinkeep-" + id, icon: "icons/icon-192.png"});
        } catch (e) {
            console.warn("notification not shown:", e.message);
        }
    }, delaySeconds * 1000);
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
    : DesktopPlatformHost(std::move(config), clock) {}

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
