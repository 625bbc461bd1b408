#include "engine/render/system_fonts.h"

#include "engine/platform/file_service.h"

namespace engine::render {

namespace {

// The page ships the fonts the desktop finds installed, one a language, among the assets.
std::string shippedFont(const std::string& language) {
    return platform::FileService::getInstance().fullPathForFilename("fonts/system_" + language + ".otf");
}

}  // namespace

FontFace findSystemFont(const std::string& /*family*/, const std::string& language, bool& coversLanguage) {
    // As fontconfig does for a family that is not installed, every family gets the language's font.
    // The fonts shipped are cut down to the game's own characters of both languages, so the one of
    // either language covers the other's texts.
    FontFace face;
    face.path = shippedFont(language);
    if (face.path.empty()) {
        face.path = shippedFont("zh-tw");
    }
    coversLanguage = !face.path.empty();
    return face;
}

}  // namespace engine::render
