#pragma once

#include <string>

// The one-time promotion popup as the promotion answer describes it. A plain value: the manager hands
// out copies.
struct TazuPopup {
    // The advertised app's package name; only ever a plain package-name form when `present`.
    std::string storeId;
    std::string link;
    std::string text;
    std::string yes;
    std::string no;
    int version = 0;
    // Whether the answer carried a usable popup.
    bool present = false;
};
