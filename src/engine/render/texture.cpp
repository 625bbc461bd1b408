#include "engine/render/texture.h"

namespace engine::render {

Texture* Texture::createWithImage(RgbaImage image) {
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4) {
        return nullptr;
    }
    auto* texture = new Texture(std::move(image));
    texture->autorelease();
    return texture;
}

void Texture::setImage(RgbaImage image) {
    _image = std::move(image);
    ++_generation;
    _opaqueRegions.clear();
}

bool Texture::isRegionOpaque(int x, int y, int width, int height) const {
    if (width <= 0 || height <= 0 || x < 0 || y < 0 || x > _image.width - width ||
        y > _image.height - height || _image.width > 0xffff || _image.height > 0xffff) {
        return false;
    }
    // Within a texture of at most 65535 pixels a side the four numbers fit one key.
    const uint64_t key = (static_cast<uint64_t>(x) << 48) | (static_cast<uint64_t>(y) << 32) |
                         (static_cast<uint64_t>(width) << 16) | static_cast<uint64_t>(height);
    auto found = _opaqueRegions.find(key);
    if (found != _opaqueRegions.end()) {
        return found->second;
    }
    bool opaque = true;
    for (int row = y; row < y + height && opaque; ++row) {
        const uint8_t* p = _image.pixels.data() + (static_cast<size_t>(row) * _image.width + x) * 4 + 3;
        for (int i = 0; i < width; ++i) {
            if (p[static_cast<size_t>(i) * 4] != 255) {
                opaque = false;
                break;
            }
        }
    }
    _opaqueRegions.emplace(key, opaque);
    return opaque;
}

BackendTexture* Texture::getBackendTexture(const void* owner) const {
    if (owner != _backendOwner || _backendGeneration != _generation) {
        return nullptr;
    }
    return _backend.get();
}

void Texture::setBackendTexture(const void* owner, std::unique_ptr<BackendTexture> backend) const {
    _backend = std::move(backend);
    _backendOwner = owner;
    _backendGeneration = _generation;
}

}  // namespace engine::render
