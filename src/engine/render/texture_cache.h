#pragma once

#include <map>
#include <string>

#include "engine/base/ref.h"
#include "engine/render/texture.h"

namespace engine::render {

// Textures by file name: a picture (PNG or JPEG) is read through the file service's search paths the
// first time it is asked for and kept until removed.
class TextureCache {
  public:
    static TextureCache& getInstance();
    // Installs `instance` (borrowed; it must outlive its use) in place of the built-in one; null goes
    // back to the built-in one.
    static void setInstance(TextureCache* instance);
    // Drops the installed and the built-in instance; the next getInstance makes a fresh one. For tests.
    static void resetInstance();

    // The texture of the picture file `name`; null (reported as a missing file) when there is no such
    // file or it is not a picture.
    Texture* addImage(const std::string& name);
    // Keeps `texture` under `key` (a sheet's texture archive, a texture made in memory).
    void addTexture(const std::string& key, Texture* texture);
    // The texture kept under `key`, or null; never reads a file.
    Texture* getTextureForKey(const std::string& key) const;
    void removeTextureForKey(const std::string& key);
    void removeAllTextures();
    // Forgets every texture that nothing but the cache holds (the pictures of screens that are gone);
    // answers how many. Sheets stay, since their frames hold their textures.
    size_t removeUnusedTextures();

  private:
    std::map<std::string, RefPtr<Texture>> _textures;
};

}  // namespace engine::render
