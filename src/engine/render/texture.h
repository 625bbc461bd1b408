#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "engine/base/ref.h"
#include "engine/base/size.h"
#include "engine/render/image_io.h"
#include "engine/render/texture_archive.h"

namespace engine::render {

// What a backend keeps for one texture (an uploaded copy of its pixels). Owned by the texture.
class BackendTexture {
  public:
    virtual ~BackendTexture() = default;
};

// A picture ready to draw: straight-alpha RGBA pixels kept on the CPU (so that stencils and hit tests
// can read them) plus whatever the backend that drew it last uploaded. Width and height are pixels;
// one pixel is one design unit.
class Texture : public Ref {
  public:
    // An autoreleased texture holding `image`; null when the image is empty.
    static Texture* createWithImage(RgbaImage image);

    // Makes the pixels of a deferred texture; false when it cannot (it reports why itself).
    using Decoder = std::function<bool(RgbaImage& out)>;
    // An autoreleased texture of `width` x `height` pixels whose pixels are made by `decode` when they
    // are first read (a drawing, a hit test), not before: a sprite sheet that no screen draws costs
    // no decoding and no memory. Pixels that cannot be made, or that come out another size, read as
    // fully transparent ones. Null for an empty size or no decoder.
    static Texture* createDeferred(int width, int height, Decoder decode);

    int getPixelsWide() const { return _width; }
    int getPixelsHigh() const { return _height; }
    Size getContentSize() const { return {static_cast<float>(_width), static_cast<float>(_height)}; }
    // The pixels; a deferred texture decodes them here the first time.
    const RgbaImage& getImage() const;
    // Replaces the pixels; backends upload again before the next draw. A deferred texture keeps these
    // from then on.
    void setImage(RgbaImage image);
    // Whether the pixels are in memory: always for a texture made from an image, after the first read
    // (and until releasePixels) for a deferred one.
    bool hasPixels() const { return _decoded; }
    // Lets go of a deferred texture's pixels and of its backend copy, to be decoded again when they
    // are next read; false (and nothing changes) for a texture made from an image or one not decoded.
    bool releasePixels();
    // Set when the pixels are the drawn part of a larger, cropped picture (see PictureTrim): sprites of
    // the texture then show the full picture's size. Null for a whole picture.
    const PictureTrim* getPictureTrim() const { return _trim ? &*_trim : nullptr; }
    void setPictureTrim(const PictureTrim& trim) { _trim = trim; }
    // Grows with every change of the pixels.
    uint64_t getGeneration() const { return _generation; }
    // Whether every pixel of the rectangle at (`x`, `y`) of `width` x `height` pixels (origin top left)
    // has full alpha; false for an empty rectangle or one reaching outside the texture. The answer for
    // each rectangle is worked out once per generation of the pixels, so that backends may ask it at
    // every draw and copy opaque pictures instead of blending them.
    bool isRegionOpaque(int x, int y, int width, int height) const;

    enum class RowOpacity { Transparent, Opaque, Mixed };
    // Consecutive rows of a rectangle that are alike: all their pixels without alpha, all with full
    // alpha, or anything else. `first` counts from the rectangle's top row; the columns from `left`
    // (from the rectangle's left edge) on, `columns` wide, hold every pixel of the band that is not
    // fully transparent (none for a transparent band).
    struct RowBand {
        int first;
        int rows;
        RowOpacity opacity;
        int left = 0;
        int columns = 0;
    };
    // The rectangle's rows from top to bottom in bands, none of them shorter than `MIN_BAND_ROWS` but
    // the last (shorter runs count as mixed); empty for a rectangle that isRegionOpaque refuses.
    // Worked out once per rectangle and generation: backends skip the empty rows of a picture and
    // copy its opaque ones instead of blending them.
    const std::vector<RowBand>& getRowBands(int x, int y, int width, int height) const;
    static constexpr int MIN_BAND_ROWS = 8;

    // The backend copy made by `owner` for the current generation, or null. A texture keeps the copy of
    // one backend at a time.
    BackendTexture* getBackendTexture(const void* owner) const;
    void setBackendTexture(const void* owner, std::unique_ptr<BackendTexture> backend) const;

  private:
    explicit Texture(RgbaImage image)
        : _image(std::move(image)), _width(_image.width), _height(_image.height) {}
    Texture(int width, int height, Decoder decode)
        : _width(width), _height(height), _decoder(std::move(decode)), _decoded(false) {}

    mutable RgbaImage _image;
    int _width = 0;
    int _height = 0;
    Decoder _decoder;
    mutable bool _decoded = true;
    std::optional<PictureTrim> _trim;
    uint64_t _generation = 1;
    mutable std::unordered_map<uint64_t, std::vector<RowBand>> _rowBands;
    mutable const void* _backendOwner = nullptr;
    mutable uint64_t _backendGeneration = 0;
    mutable std::unique_ptr<BackendTexture> _backend;
};

}  // namespace engine::render
