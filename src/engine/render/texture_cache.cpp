/*
 * Loads pictures on demand and shares them by name. A request is answered from the map if it can
 * be; otherwise the file is found, read, decoded and wrapped in a texture that the map then holds.
 * The map's counted references keep the textures alive, and the unused ones are found by their
 * reference count.
 */
#include "engine/render/texture_cache.h"

#include "engine/base/log.h"
#include "engine/base/missing_assets.h"
#include "engine/base/service.h"
#include "engine/platform/file_service.h"
#include "engine/render/image_io.h"

namespace engine::render {

namespace {
// Local to the function, so the slot is built at its first use and does not depend on the order in
// which other statics are initialised.
engine::ServiceSlot<TextureCache>& slot() {
    static engine::ServiceSlot<TextureCache> slot([] { return std::make_unique<TextureCache>(); });
    return slot;
}
}  // namespace

TextureCache& TextureCache::getInstance() {
    return slot().get();
}

void TextureCache::setInstance(TextureCache* instance) {
    slot().install(instance);
}

void TextureCache::resetInstance() {
    slot().reset();
}

Texture* TextureCache::addImage(const std::string& name) {
    if (auto found = _textures.find(name); found != _textures.end()) {
        return found->second.get();
    }
    auto& files = platform::FileService::getInstance();
    std::string path = files.fullPathForFilename(name);
    if (path.empty()) {
        reportMissingAsset("file", name);
        return nullptr;
    }
    RgbaImage image;
    std::string error;
    const std::vector<uint8_t> bytes = files.getDataFromFile(path);
    if (!decodeImage(bytes, image, error)) {
        log::write(log::Level::Error, "render", name + ": " + error);
        reportMissingAsset("file", name);
        return nullptr;
    }
    PictureTrim trim;
    // The trim is read from the file's own bytes together with the decoded size; the decoded
    // pixels alone do not carry it.
    const bool trimmed = readPictureTrim(bytes, image.width, image.height, trim);
    Texture* texture = Texture::createWithImage(std::move(image));
    if (texture && trimmed) {
        texture->setPictureTrim(trim);
    }
    // The new texture is autoreleased, so the map's reference is what keeps it past the next drain
    // of the pool. The key is the name as asked for, not the resolved path: two names for one file
    // load it twice.
    _textures[name] = texture;
    return texture;
}

// Replaces an earlier texture under the same key; a null texture is ignored and leaves the earlier
// one in place.
void TextureCache::addTexture(const std::string& key, Texture* texture) {
    if (texture) {
        _textures[key] = texture;
    }
}

Texture* TextureCache::getTextureForKey(const std::string& key) const {
    auto found = _textures.find(key);
    return found == _textures.end() ? nullptr : found->second.get();
}

void TextureCache::removeTextureForKey(const std::string& key) {
    _textures.erase(key);
}

void TextureCache::removeAllTextures() {
    _textures.clear();
}

size_t TextureCache::removeUnusedTextures() {
    size_t removed = 0;
    for (auto it = _textures.begin(); it != _textures.end();) {
        // A count of 1 is the map's own reference. Erasing answers the next position, since the
        // erased iterator may not be advanced.
        if (it->second->getReferenceCount() == 1) {
            it = _textures.erase(it);
            ++removed;
        } else {
            ++it;
        }
    }
    return removed;
}

}  // namespace engine::render
