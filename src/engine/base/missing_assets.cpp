/*
 * Counts each missing asset and logs it under "assets". The count rises even when the log level
 * hides the line, and strict mode changes only the level of later lines.
 */
#include "engine/base/missing_assets.h"

#include <string>

#include "engine/base/log.h"

namespace engine {
namespace {
bool g_strict = false;
size_t g_count = 0;
}  // namespace

void reportMissingAsset(std::string_view kind, std::string_view name) {
    ++g_count;
    std::string message = "missing " + std::string(kind) + ": " + std::string(name);
    log::write(g_strict ? log::Level::Error : log::Level::Warning, "assets", message);
}

void setStrictAssets(bool strict) {
    g_strict = strict;
}
bool isStrictAssets() {
    return g_strict;
}
size_t getMissingAssetCount() {
    return g_count;
}
void resetMissingAssets() {
    g_count = 0;
}

}  // namespace engine
