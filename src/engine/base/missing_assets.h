#pragma once

#include <cstddef>
#include <string_view>

namespace engine {

// Missing assets are loud: every frame, file, font or text key that is asked for and not found is
// reported here. The report is a warning; in strict mode it is also counted as an error, and the host
// ends the run with a non-zero status when any was counted.
void reportMissingAsset(std::string_view kind, std::string_view name);
void setStrictAssets(bool strict);
bool isStrictAssets();
// How many missing assets were reported since the start (or the last reset).
size_t getMissingAssetCount();
void resetMissingAssets();

}  // namespace engine
