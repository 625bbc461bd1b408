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
