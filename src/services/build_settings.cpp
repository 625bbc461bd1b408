/*
 * Hands the three build-time macros to the game as std::string values.
 */
#include "services/build_settings.h"

std::string BuildSettings::getPromoUrl() {
    return COINKEEP_PROMO_URL;
}

std::string BuildSettings::getStoreId() {
    return COINKEEP_STORE_ID;
}

std::string BuildSettings::getDeveloperUrl() {
    return COINKEEP_DEVELOPER_URL;
}
