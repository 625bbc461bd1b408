#pragma once

#include "desktop/desktop_platform_host.h"

namespace web {

// The phone's host activity in a browser. Every call is recorded as on the desktop (host.log,
// notifications.json, shares/); where the browser has an equivalent it is used as well: a share opens
// the Web Share sheet (or downloads the picture and copies the text where there is none), store and
// other pages open in a new tab, and a local notification is shown by the Notification API at its
// time when the player has allowed it (those of the saved list still ahead are set again when the
// page starts). Videos and interstitials are the desktop's plainly marked stand-ins.
class WebPlatformHost : public desktop::DesktopPlatformHost {
  public:
    WebPlatformHost(Config config, const engine::Clock& clock);

    void showLocalNotification(const std::string& text, int delaySeconds, int id) override;
    void cancelLocalNotification(int id) override;
    void showReview(const std::string& storeId) override;
    void openShareDialog(const std::string& text, const std::string& imagePath) override;
    void openUrl(const std::string& url) override;
};

// The address a store identifier's page has in a browser.
std::string storePageUrl(const std::string& storeId);

}  // namespace web
