#pragma once

#include <string>

// Addresses and identifiers fixed when the game is built (CMake cache variables COINKEEP_PROMO_URL,
// COINKEEP_STORE_ID and COINKEEP_DEVELOPER_URL).
class BuildSettings {
  public:
    // The promotion-info address; empty when the build asks for no promotion.
    static std::string getPromoUrl();
    // The game's own package name in the store.
    static std::string getStoreId();
    // The store page that lists the maker's other apps.
    static std::string getDeveloperUrl();
};
