#include <picojson.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "desktop/desktop_platform_host.h"

namespace {

using Notification = desktop::DesktopPlatformHost::Notification;

std::string written(const std::vector<Notification>& list) {
    picojson::array items;
    for (const Notification& n : list) {
        picojson::object o;
        o["id"] = picojson::value(static_cast<int64_t>(n.id));
        o["text"] = picojson::value(n.text);
        o["at"] = picojson::value(n.at);
        items.emplace_back(o);
    }
    return picojson::value(items).serialize();
}

}  // namespace

// Any notifications.json is read into a list or refused with a reason, without a crash or a hang;
// a list that was read is written and read back to the same list.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(bytes), size);
    std::vector<Notification> list;
    std::string error;
    if (!desktop::DesktopPlatformHost::parseNotifications(text, list, error)) {
        if (error.empty() || !list.empty()) {
            __builtin_trap();
        }
        return 0;
    }
    std::vector<Notification> again;
    if (!desktop::DesktopPlatformHost::parseNotifications(written(list), again, error) ||
        again.size() != list.size()) {
        __builtin_trap();
    }
    for (size_t i = 0; i < list.size(); ++i) {
        if (again[i].id != list[i].id || again[i].text != list[i].text || again[i].at != list[i].at) {
            __builtin_trap();
        }
    }
    return 0;
}
