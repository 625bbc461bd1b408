/*
 * Keeps a picture's pixels, either given at once or made by a decoder at the first read, and
 * answers which rows of a rectangle are opaque or empty. Reads of the pixels go through getImage,
 * which decodes when needed; the opacity questions build on it and cache their answers. Replacing
 * or releasing the pixels raises the generation and drops those answers, and a backend copy counts
 * only for the generation it was stored under.
 */
#include "engine/render/texture.h"

#include <algorithm>
#include <utility>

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

Texture* Texture::createDeferred(int width, int height, Decoder decode) {
    if (width <= 0 || height <= 0 || !decode) {
        return nullptr;
    }
    auto* texture = new Texture(width, height, std::move(decode));
    texture->autorelease();
    return texture;
}

const RgbaImage& Texture::getImage() const {
    if (!_decoded) {
        // Set before decoding, so a decoder that fails is not run again at every read, only after
        // releasePixels.
        _decoded = true;
        RgbaImage image;
        if (!_decoder(image) || image.width != _width || image.height != _height ||
            image.pixels.size() != static_cast<size_t>(_width) * static_cast<size_t>(_height) * 4) {
            image.width = _width;
            image.height = _height;
            image.pixels.assign(static_cast<size_t>(_width) * static_cast<size_t>(_height) * 4, 0);
        }
        _image = std::move(image);
    }
    return _image;
}

void Texture::setImage(RgbaImage image) {
    _image = std::move(image);
    _width = _image.width;
    _height = _image.height;
    _decoded = true;
    // Without its decoder the texture can no longer release its pixels, which could not be made
    // again. The trim described the old picture, so a new one has to be set after this call.
    _decoder = nullptr;
    _trim.reset();
    ++_generation;
    _rowBands.clear();
}

// Size and trim stay, since the decoder makes the same picture again. References to row bands end
// here.
bool Texture::releasePixels() {
    if (!_decoder || !_decoded) {
        return false;
    }
    _image = RgbaImage();
    _decoded = false;
    ++_generation;
    _rowBands.clear();
    _backend.reset();
    _backendOwner = nullptr;
    return true;
}

bool Texture::isRegionOpaque(int x, int y, int width, int height) const {
    const std::vector<RowBand>& bands = getRowBands(x, y, width, height);
    // A fully opaque rectangle is a single run reaching the last row, so it is not turned into a
    // mixed one however low it is.
    return bands.size() == 1 && bands.front().opacity == RowOpacity::Opaque;
}

const std::vector<Texture::RowBand>& Texture::getRowBands(int x, int y, int width, int height) const {
    static const std::vector<RowBand> none;
    // Decodes first, as the checks below read the image's own size.
    getImage();
    if (width <= 0 || height <= 0 || x < 0 || y < 0 || x > _image.width - width ||
        y > _image.height - height || _image.width > 0xffff || _image.height > 0xffff) {
        return none;
    }
    // Within a texture of at most 65535 pixels a side the four numbers fit one key.
    const uint64_t key = (static_cast<uint64_t>(x) << 48) | (static_cast<uint64_t>(y) << 32) |
                         (static_cast<uint64_t>(width) << 16) | static_cast<uint64_t>(height);
    auto found = _rowBands.find(key);
    if (found != _rowBands.end()) {
        return found->second;
    }
    std::vector<RowBand> runs;
    // Per row the first and one past the last column that is not fully transparent.
    std::vector<std::pair<int, int>> extents(static_cast<size_t>(height), {0, 0});
    for (int row = 0; row < height; ++row) {
        // Points at the alpha byte of the row's first pixel in the rectangle.
        const uint8_t* p = _image.pixels.data() + (static_cast<size_t>(y + row) * _image.width + x) * 4 + 3;
        int begin = 0;
        while (begin < width && p[static_cast<size_t>(begin) * 4] == 0) {
            ++begin;
        }
        int end = width;
        while (end > begin && p[static_cast<size_t>(end - 1) * 4] == 0) {
            --end;
        }
        extents[static_cast<size_t>(row)] = {begin, end};
        bool anyClear = false;
        bool anyOpaque = false;
        bool anyPartial = false;
        for (int i = 0; i < width && !anyPartial; ++i) {
            uint8_t alpha = p[static_cast<size_t>(i) * 4];
            anyClear = anyClear || alpha == 0;
            anyOpaque = anyOpaque || alpha == 255;
            anyPartial = (alpha != 0 && alpha != 255) || (anyClear && anyOpaque);
        }
        RowOpacity opacity = anyPartial  ? RowOpacity::Mixed
                             : anyOpaque ? RowOpacity::Opaque
                                         : RowOpacity::Transparent;
        if (!runs.empty() && runs.back().opacity == opacity) {
            ++runs.back().rows;
        } else {
            runs.push_back({row, 1, opacity});
        }
    }
    // Short runs become mixed, then neighbours alike are joined.
    std::vector<RowBand> bands;
    for (RowBand run : runs) {
        // The run that reaches the bottom keeps its kind. Rows of 3 clear, 12 opaque and 5 clear
        // become 3 mixed, 12 opaque and 5 transparent; 2 clear, 4 opaque and 14 mixed become one
        // mixed band of 20.
        if (run.rows < MIN_BAND_ROWS && run.first + run.rows < height) {
            run.opacity = RowOpacity::Mixed;
        }
        if (!bands.empty() && bands.back().opacity == run.opacity) {
            bands.back().rows += run.rows;
        } else {
            bands.push_back(run);
        }
    }
    for (RowBand& band : bands) {
        int begin = width;
        int end = 0;
        for (int row = band.first; row < band.first + band.rows; ++row) {
            const auto& [rowBegin, rowEnd] = extents[static_cast<size_t>(row)];
            // Rows without visible pixels have equal ends and do not widen the band. Rows covering
            // columns 2 to 4 and 4 to 8 give left 2 and 7 columns.
            if (rowBegin < rowEnd) {
                begin = std::min(begin, rowBegin);
                end = std::max(end, rowEnd);
            }
        }
        band.left = begin < end ? begin : 0;
        band.columns = begin < end ? end - begin : 0;
    }
    // The reference stays good while other rectangles are added, until the pixels are replaced or
    // released.
    return _rowBands.emplace(key, std::move(bands)).first->second;
}

BackendTexture* Texture::getBackendTexture(const void* owner) const {
    // A stored generation starts at 0 and the texture's at 1, so nothing matches before the first
    // copy is set.
    if (owner != _backendOwner || _backendGeneration != _generation) {
        return nullptr;
    }
    return _backend.get();
}

void Texture::setBackendTexture(const void* owner, std::unique_ptr<BackendTexture> backend) const {
    // Destroys the copy held before, even one of another backend.
    _backend = std::move(backend);
    _backendOwner = owner;
    _backendGeneration = _generation;
}

}  // namespace engine::render
