#pragma once

#include <string>
#include <vector>

// One of the maker's other apps promoted in the castle screen's banner, as the promotion answer
// describes it. A plain value: the manager hands out copies.
struct TazuAd {
    // The promoted app's package name; only ever a plain package-name form (letters, digits, "_", ".").
    std::string storeId;
    std::string link;
    // The banner's picture addresses in animation order, each an http or https address.
    std::vector<std::string> imageUrls;
    // One local file per picture address, same order; filled when the pictures are cached.
    std::vector<std::string> imageFiles;
};
