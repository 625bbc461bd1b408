#include "engine/render/sdl/sdl_renderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/base/log.h"
#include "engine/render/image_io.h"
#include "engine/render/sdl/pixel_blend.h"
#include "engine/render/sdl/sdl_window.h"

namespace engine::render {

namespace {

// Smaller tinted drawings cost too little to be worth a copy of their own.
constexpr int MIN_DERIVED_COPY_PIXELS = 1024;

}  // namespace

// A tinted or scaled copy of part of a texture, kept by its backend texture.
struct SdlDerivedCopy {
    int x, y, w, h;
    int width, height;
    Color4B tint;
    SDL_Texture* texture;
    uint64_t lastUse;
};

// The uploaded copy of a texture; destroyed with the texture unless the SDL renderer went first
// (which destroys its textures itself).
class SdlBackendTexture : public BackendTexture {
  public:
    SdlBackendTexture(SDL_Texture* texture, std::weak_ptr<SDL_Renderer*> alive)
        : _texture(texture), _alive(std::move(alive)) {}
    ~SdlBackendTexture() override {
        if (_alive.lock()) {
            SDL_DestroyTexture(_texture);
            for (DerivedCopy& copy : _derived) {
                SDL_DestroyTexture(copy.texture);
            }
        }
    }
    SDL_Texture* get() const { return _texture; }
    // Sets the blend mode and the colour and alpha modulation, calling SDL only for what changed.
    void applyState(SDL_BlendMode blend, const Color4B& mod) {
        if (!_stateKnown || blend != _blend) {
            SDL_SetTextureBlendMode(_texture, blend);
            _blend = blend;
        }
        if (!_stateKnown || mod.r != _mod.r || mod.g != _mod.g || mod.b != _mod.b) {
            SDL_SetTextureColorMod(_texture, mod.r, mod.g, mod.b);
        }
        if (!_stateKnown || mod.a != _mod.a) {
            SDL_SetTextureAlphaMod(_texture, mod.a);
        }
        _mod = mod;
        _stateKnown = true;
    }
    using DerivedCopy = SdlDerivedCopy;

    // The pixels `src` of `texture` with their colour and alpha multiplied by `tint`, as SDL's
    // modulating blitter multiplies them, and scaled to `width` x `height` by the nearest pixel as its
    // scaling blitter samples them; null when they cannot be made. Copying them untinted and unscaled
    // gives the same pixels as the tinted or scaled draw, through the software renderer's fast
    // blitters instead of its slow modulating and scaling ones. The most recently used are kept.
    const DerivedCopy* derivedCopy(const Texture& texture, const SDL_Rect& src, const Color4B& tint,
                                   int width, int height, SDL_Renderer* renderer) {
        const RgbaImage& image = texture.getImage();
        if (src.x < 0 || src.y < 0 || src.w <= 0 || src.h <= 0 || src.x > image.width - src.w ||
            src.y > image.height - src.h || width <= 0 || height <= 0 || width > 0x7fff || height > 0x7fff ||
            src.w > 0x7fff || src.h > 0x7fff) {
            return nullptr;
        }
        ++_useClock;
        for (DerivedCopy& copy : _derived) {
            if (copy.x == src.x && copy.y == src.y && copy.w == src.w && copy.h == src.h &&
                copy.width == width && copy.height == height && copy.tint.r == tint.r &&
                copy.tint.g == tint.g && copy.tint.b == tint.b && copy.tint.a == tint.a) {
                copy.lastUse = _useClock;
                return &copy;
            }
        }
        const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
        if (pixels > MAX_DERIVED_PIXELS) {
            return nullptr;
        }
        SDL_Texture* reusable = nullptr;
        while (!_derived.empty() &&
               (_derived.size() >= MAX_DERIVED_COPIES || _derivedPixels + pixels > MAX_DERIVED_PIXELS)) {
            auto oldest = std::min_element(
                _derived.begin(), _derived.end(),
                [](const DerivedCopy& a, const DerivedCopy& b) { return a.lastUse < b.lastUse; });
            _derivedPixels -= static_cast<size_t>(oldest->width) * static_cast<size_t>(oldest->height);
            if (!reusable && oldest->width == width && oldest->height == height) {
                reusable = oldest->texture;
            } else {
                SDL_DestroyTexture(oldest->texture);
            }
            *oldest = std::move(_derived.back());
            _derived.pop_back();
        }
        // Streaming, as the headless renderer's textures are (copies are made for it alone).
        SDL_Texture* made = reusable ? reusable
                                     : SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                                         SDL_TEXTUREACCESS_STREAMING, width, height);
        if (!made) {
            return nullptr;
        }
        // Made here and let go after the upload: a buffer kept per texture would hold megabytes idle.
        std::vector<uint32_t> copyPixels(pixels);
        uint32_t* out = copyPixels.data();
        // The nearest source pixel in 16.16 fixed point from half a step in, as SDL's scaling
        // blitter walks; a step of exactly one pixel when the size is kept.
        const uint32_t stepX = (static_cast<uint32_t>(src.w) << 16) / static_cast<uint32_t>(width);
        const uint32_t stepY = (static_cast<uint32_t>(src.h) << 16) / static_cast<uint32_t>(height);
        const bool scaled = width != src.w || height != src.h;
        uint32_t posY = scaled ? stepY / 2 : 0;
        for (int row = 0; row < height; ++row, posY += stepY) {
            const int sourceRow = scaled ? static_cast<int>(posY >> 16) : row;
            const uint8_t* line =
                image.pixels.data() + (static_cast<size_t>(src.y + sourceRow) * image.width + src.x) * 4;
            uint32_t posX = scaled ? stepX / 2 : 0;
            for (int i = 0; i < width; ++i, posX += stepX) {
                const uint8_t* in = line + static_cast<size_t>(scaled ? posX >> 16 : i) * 4;
                uint32_t r = in[0] * tint.r / 255u;
                uint32_t g = in[1] * tint.g / 255u;
                uint32_t b = in[2] * tint.b / 255u;
                uint32_t a = in[3] * tint.a / 255u;
                *out++ = (a << 24) | (r << 16) | (g << 8) | b;
            }
        }
        SDL_UpdateTexture(made, nullptr, copyPixels.data(), width * 4);
        _derived.push_back({src.x, src.y, src.w, src.h, width, height, tint, made, _useClock});
        _derivedPixels += pixels;
        return &_derived.back();
    }
    // Whether the copy was made by the renderer that owns `alive` and that renderer still exists (a
    // new renderer may live at the address of a destroyed one).
    bool belongsTo(const std::shared_ptr<SDL_Renderer*>& alive) const {
        return !_alive.expired() && !_alive.owner_before(alive) && !alive.owner_before(_alive);
    }

  private:
    static constexpr size_t MAX_DERIVED_COPIES = 64;
    // Four bytes each: at most 4 MiB of copies a texture.
    static constexpr size_t MAX_DERIVED_PIXELS = 1 << 20;

    SDL_Texture* _texture;
    std::weak_ptr<SDL_Renderer*> _alive;
    std::vector<DerivedCopy> _derived;
    size_t _derivedPixels = 0;
    uint64_t _useClock = 0;
    bool _stateKnown = false;
    SDL_BlendMode _blend = SDL_BLENDMODE_NONE;
    Color4B _mod;
};

namespace {

constexpr float EPSILON = 1e-4f;

SDL_Color toSdl(const Color4B& c) {
    return {c.r, c.g, c.b, c.a};
}

const Color4B NO_TINT{255, 255, 255, 255};

SDL_BlendMode toSdl(BlendMode mode) {
    return mode == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
}

}  // namespace

std::unique_ptr<SdlRenderer> SdlRenderer::createWindow(const std::string& title, int pixelWidth,
                                                       int pixelHeight, std::string& error) {
    SdlWindow opened;
    if (!openSdlWindow(title, pixelWidth, pixelHeight, {640, 1136}, opened, error)) {
        return nullptr;
    }
    return std::unique_ptr<SdlRenderer>(new SdlRenderer(opened.window, nullptr, opened.renderer));
}

std::unique_ptr<SdlRenderer> SdlRenderer::createHeadless(int pixelWidth, int pixelHeight,
                                                         std::string& error) {
    if (pixelWidth <= 0 || pixelHeight <= 0) {
        error = "headless output needs a positive size";
        return nullptr;
    }
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, pixelWidth, pixelHeight, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) {
        error = std::string("cannot create the headless surface: ") + SDL_GetError();
        return nullptr;
    }
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    if (!renderer) {
        error = std::string("cannot create the software renderer: ") + SDL_GetError();
        SDL_FreeSurface(surface);
        return nullptr;
    }
    return std::unique_ptr<SdlRenderer>(new SdlRenderer(nullptr, surface, renderer));
}

Size SdlRenderer::fitWindowSize(const Size& design, const Size& display) {
    float height = std::floor(display.height * 0.9f);
    float width = std::floor(height * design.width / design.height);
    if (width > display.width) {
        width = display.width;
        height = std::floor(width * design.height / design.width);
    }
    return {std::max(width, 1.0f), std::max(height, 1.0f)};
}

SdlRenderer::SdlRenderer(SDL_Window* window, SDL_Surface* surface, SDL_Renderer* renderer)
    : _window(window),
      _surface(surface),
      _renderer(renderer),
      _alive(std::make_shared<SDL_Renderer*>(renderer)) {
    updateOutputSize();
}

SdlRenderer::~SdlRenderer() {
    if (_scratch) {
        SDL_DestroyTexture(_scratch);
    }
    _alive.reset();
    SDL_DestroyRenderer(_renderer);
    if (_surface) {
        SDL_FreeSurface(_surface);
    }
    if (_window) {
        SDL_DestroyWindow(_window);
    }
}

void SdlRenderer::setDesignWidth(float width) {
    if (width > 0) {
        _designWidth = width;
        updateOutputSize();
    }
}

void SdlRenderer::updateOutputSize() {
    int w = 0;
    int h = 0;
    if (SDL_GetRendererOutputSize(_renderer, &w, &h) == 0 && w > 0 && h > 0) {
        _pixelWidth = w;
        _pixelHeight = h;
    }
    _scale = _pixelWidth > 0 ? static_cast<float>(_pixelWidth) / _designWidth : 1.0f;
}

Size SdlRenderer::getDesignSize() const {
    // As the Director computes it: a hair below a whole number counts as that number, so that an
    // output of exactly the design's aspect keeps the design height.
    double scale = static_cast<double>(_pixelWidth) / _designWidth;
    return {_designWidth, static_cast<float>(std::ceil(_pixelHeight / scale - 1e-4))};
}

AffineTransform SdlRenderer::getWorldToPixels() const {
    return {_scale, 0, 0, -_scale, 0, static_cast<float>(_pixelHeight)};
}

void SdlRenderer::beginFrame(const Color4B& clearColor) {
    updateOutputSize();
    _clips.clear();
    SDL_RenderSetClipRect(_renderer, nullptr);
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(_renderer, clearColor.r, clearColor.g, clearColor.b, clearColor.a);
    // Headless, the clear is put off row by row: most rows of a frame are first covered by an opaque
    // picture or fill as wide as the output, and clearing them would be work thrown away.
    if (isHeadless() && SDL_GetRenderTarget(_renderer) == nullptr && SDL_RenderFlush(_renderer) == 0 &&
        !SDL_MUSTLOCK(_surface)) {
        _clearArgb = (uint32_t{clearColor.a} << 24) | (uint32_t{clearColor.r} << 16) |
                     (uint32_t{clearColor.g} << 8) | clearColor.b;
        _uncleared.assign(static_cast<size_t>(_surface->h), 1);
        _unclearedCount = _surface->h;
        return;
    }
    _unclearedCount = 0;
    SDL_RenderClear(_renderer);
}

void SdlRenderer::clearRows(int top, int bottom) {
    if (_unclearedCount == 0) {
        return;
    }
    top = std::max(top, 0);
    bottom = std::min(bottom, static_cast<int>(_uncleared.size()));
    for (int y = top; y < bottom; ++y) {
        if (_uncleared[static_cast<size_t>(y)]) {
            auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(_surface->pixels) +
                                                    static_cast<size_t>(y) * _surface->pitch);
            std::fill_n(row, _surface->w, _clearArgb);
            _uncleared[static_cast<size_t>(y)] = 0;
            --_unclearedCount;
        }
    }
}

void SdlRenderer::clearRowsUnder(const AffineTransform& toPixels, const Rect& local) {
    const float ys[4] = {toPixels.apply(local.origin).y, toPixels.apply({local.getMaxX(), local.getMinY()}).y,
                         toPixels.apply({local.getMaxX(), local.getMaxY()}).y,
                         toPixels.apply({local.getMinX(), local.getMaxY()}).y};
    clearRowsUnder(*std::min_element(ys, ys + 4), *std::max_element(ys, ys + 4));
}

void SdlRenderer::clearRowsUnder(float minY, float maxY) {
    if (_unclearedCount == 0) {
        return;
    }
    if (!(minY <= maxY)) {
        clearAllRows();  // not a number
        return;
    }
    // SDL rounds the edges of what it draws, and a turned picture's box by a pixel or two more.
    constexpr float MARGIN = 4;
    int top = static_cast<int>(std::floor(std::max(minY - MARGIN, -1.0f)));
    int bottom = static_cast<int>(std::ceil(std::min(maxY + MARGIN, static_cast<float>(_pixelHeight) + 1)));
    if (!_clips.empty()) {
        top = std::max(top, _clips.back().y);
        bottom = std::min(bottom, _clips.back().y + std::max(_clips.back().h, 1));
    }
    clearRows(top, bottom);
}

void SdlRenderer::replaceRows(const SDL_Rect& written) {
    if (_unclearedCount == 0) {
        return;
    }
    if (written.x > 0 || written.x + written.w < _surface->w) {
        clearRows(written.y, written.y + written.h);
        return;
    }
    // Every pixel of these rows is about to be replaced: their clear is not needed.
    const int bottom = std::min(written.y + written.h, static_cast<int>(_uncleared.size()));
    for (int y = std::max(written.y, 0); y < bottom; ++y) {
        _unclearedCount -= _uncleared[static_cast<size_t>(y)];
        _uncleared[static_cast<size_t>(y)] = 0;
    }
}

void SdlRenderer::clearAllRows() {
    clearRows(0, static_cast<int>(_uncleared.size()));
}

SDL_Rect SdlRenderer::currentClip() const {
    SDL_Rect clip{0, 0, _pixelWidth, _pixelHeight};
    if (!_clips.empty()) {
        const PixelClip& c = _clips.back();
        const SDL_Rect set{c.x, c.y, std::max(c.w, 1), std::max(c.h, 1)};
        if (!SDL_IntersectRect(&clip, &set, &clip)) {
            return {0, 0, 0, 0};
        }
    }
    return clip;
}

void SdlRenderer::endFrame() {
    if (!_clips.empty()) {
        log::write(log::Level::Warning, "render", "frame ended with clip rectangles still pushed");
        _clips.clear();
        SDL_RenderSetClipRect(_renderer, nullptr);
    }
    clearAllRows();
    SDL_RenderPresent(_renderer);
}

bool SdlRenderer::isOutside(float minX, float minY, float maxX, float maxY) const {
    // A pixel of margin: SDL rounds the edges of what it draws.
    int x0 = 0;
    int y0 = 0;
    int x1 = _pixelWidth;
    int y1 = _pixelHeight;
    if (!_clips.empty()) {
        const PixelClip& c = _clips.back();
        x0 = std::max(x0, c.x);
        y0 = std::max(y0, c.y);
        x1 = std::min(x1, c.x + c.w);
        y1 = std::min(y1, c.y + c.h);
    }
    return x1 <= x0 || y1 <= y0 || maxX < static_cast<float>(x0) - 1 || maxY < static_cast<float>(y0) - 1 ||
           minX > static_cast<float>(x1) + 1 || minY > static_cast<float>(y1) + 1;
}

bool SdlRenderer::isOutside(const AffineTransform& toPixels, const Rect& local) const {
    Vec2 corners[4] = {toPixels.apply(local.origin), toPixels.apply({local.getMaxX(), local.getMinY()}),
                       toPixels.apply({local.getMaxX(), local.getMaxY()}),
                       toPixels.apply({local.getMinX(), local.getMaxY()})};
    float minX = corners[0].x;
    float maxX = corners[0].x;
    float minY = corners[0].y;
    float maxY = corners[0].y;
    for (const Vec2& c : corners) {
        minX = std::min(minX, c.x);
        maxX = std::max(maxX, c.x);
        minY = std::min(minY, c.y);
        maxY = std::max(maxY, c.y);
    }
    return isOutside(minX, minY, maxX, maxY);
}

void SdlRenderer::fillRect(const AffineTransform& toWorld, const Rect& rect, const Color4B& color) {
    if (color.a == 0 || (!_clips.empty() && (_clips.back().w <= 0 || _clips.back().h <= 0))) {
        return;
    }
    AffineTransform p = getWorldToPixels().after(toWorld);
    if (isOutside(p, rect)) {
        return;
    }
    // An opaque colour replaces what is under it: filled without blending, which is far cheaper.
    const bool opaque = color.a == 255 && getBlendMode() == BlendMode::Normal;
    SDL_SetRenderDrawBlendMode(_renderer, opaque ? SDL_BLENDMODE_NONE : toSdl(getBlendMode()));
    if (std::fabs(p.b) < EPSILON && std::fabs(p.c) < EPSILON) {
        Vec2 a = p.apply(rect.origin);
        Vec2 b = p.apply({rect.getMaxX(), rect.getMaxY()});
        SDL_FRect r{std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
        if (opaque && _unclearedCount > 0) {
            // The pixels the software renderer fills: the fractions dropped, at least one pixel,
            // cut to the clip rectangle and the output.
            SDL_Rect filled{static_cast<int>(r.x), static_cast<int>(r.y), std::max(static_cast<int>(r.w), 1),
                            std::max(static_cast<int>(r.h), 1)};
            const SDL_Rect clip = currentClip();
            SDL_Rect shown;
            if (SDL_IntersectRect(&filled, &clip, &shown)) {
                replaceRows(shown);
            }
        } else {
            clearRowsUnder(r.y, r.y + r.h);
        }
        SDL_SetRenderDrawColor(_renderer, color.r, color.g, color.b, color.a);
        SDL_RenderFillRectF(_renderer, &r);
        return;
    }
    Vec2 corners[4] = {p.apply(rect.origin), p.apply({rect.getMaxX(), rect.getMinY()}),
                       p.apply({rect.getMaxX(), rect.getMaxY()}), p.apply({rect.getMinX(), rect.getMaxY()})};
    clearRowsUnder(std::min({corners[0].y, corners[1].y, corners[2].y, corners[3].y}),
                   std::max({corners[0].y, corners[1].y, corners[2].y, corners[3].y}));
    SDL_Vertex v[4];
    for (int i = 0; i < 4; ++i) {
        v[i] = {{corners[i].x, corners[i].y}, toSdl(color), {0, 0}};
    }
    const int indices[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(_renderer, nullptr, v, 4, indices, 6);
}

SDL_Texture* SdlRenderer::textureFor(const Texture& texture) {
    SdlBackendTexture* backend = backendFor(texture);
    return backend ? backend->get() : nullptr;
}

bool SdlRenderer::uploadConverted(SDL_Texture* uploaded, const RgbaImage& image) {
    const int pitch = image.width * 4;
    // A streaming texture is converted into in place; a static one a strip of rows at a time. Either
    // way no second copy of a whole sheet is held while it is uploaded.
    int access = 0;
    void* locked = nullptr;
    int lockedPitch = 0;
    if (SDL_QueryTexture(uploaded, nullptr, &access, nullptr, nullptr) == 0 &&
        access == SDL_TEXTUREACCESS_STREAMING &&
        SDL_LockTexture(uploaded, nullptr, &locked, &lockedPitch) == 0) {
        const int converted =
            SDL_ConvertPixels(image.width, image.height, SDL_PIXELFORMAT_RGBA32, image.pixels.data(), pitch,
                              SDL_PIXELFORMAT_ARGB8888, locked, lockedPitch);
        SDL_UnlockTexture(uploaded);
        return converted == 0;
    }
    constexpr int STRIP_ROWS = 64;
    std::vector<uint8_t> strip(static_cast<size_t>(pitch) * std::min(STRIP_ROWS, image.height));
    for (int top = 0; top < image.height; top += STRIP_ROWS) {
        const int rows = std::min(STRIP_ROWS, image.height - top);
        if (SDL_ConvertPixels(image.width, rows, SDL_PIXELFORMAT_RGBA32,
                              image.pixels.data() + static_cast<size_t>(top) * pitch, pitch,
                              SDL_PIXELFORMAT_ARGB8888, strip.data(), pitch) != 0) {
            return false;
        }
        const SDL_Rect part{0, top, image.width, rows};
        if (SDL_UpdateTexture(uploaded, &part, strip.data(), pitch) != 0) {
            return false;
        }
    }
    return true;
}

SdlBackendTexture* SdlRenderer::backendFor(const Texture& texture) {
    auto* backend = static_cast<SdlBackendTexture*>(texture.getBackendTexture(this));
    if (backend && backend->belongsTo(_alive)) {
        return backend;
    }
    // Uploaded in the layout of the headless surface, so that the software blitter copies and blends
    // without converting every pixel of every draw.
    const RgbaImage& image = texture.getImage();
    // Headless, streaming: its pixels can then be read in place (see drawOverOutput).
    SDL_Texture* uploaded = SDL_CreateTexture(
        _renderer, SDL_PIXELFORMAT_ARGB8888,
        isHeadless() ? SDL_TEXTUREACCESS_STREAMING : SDL_TEXTUREACCESS_STATIC, image.width, image.height);
    if (!uploaded) {
        log::write(log::Level::Error, "render", std::string("cannot create a texture: ") + SDL_GetError());
        return nullptr;
    }
    if (!uploadConverted(uploaded, image)) {
        log::write(log::Level::Error, "render", std::string("cannot convert a texture: ") + SDL_GetError());
        SDL_DestroyTexture(uploaded);
        return nullptr;
    }
    auto owned = std::make_unique<SdlBackendTexture>(uploaded, _alive);
    backend = owned.get();
    texture.setBackendTexture(this, std::move(owned));
    return backend;
}

void SdlRenderer::drawTexture(const Texture& texture, const Rect& sourcePixels,
                              const AffineTransform& toWorld, const Rect& destLocal, const Color4B& tint,
                              bool flipX, bool flipY) {
    if (tint.a == 0 || destLocal.size.width <= 0 || destLocal.size.height <= 0 ||
        (!_clips.empty() && (_clips.back().w <= 0 || _clips.back().h <= 0))) {
        return;
    }
    AffineTransform p = getWorldToPixels().after(toWorld);
    if (isOutside(p, destLocal)) {
        return;
    }
    SdlBackendTexture* backend = backendFor(texture);
    if (!backend) {
        return;
    }
    SDL_Texture* sdlTexture = backend->get();
    // Texture right and texture down, in pixels per local unit.
    Vec2 right{p.a, p.b};
    Vec2 down{-p.c, -p.d};
    SDL_Rect src{static_cast<int>(std::lround(sourcePixels.origin.x)),
                 static_cast<int>(std::lround(sourcePixels.origin.y)),
                 static_cast<int>(std::lround(sourcePixels.size.width)),
                 static_cast<int>(std::lround(sourcePixels.size.height))};
    float rightLength = std::hypot(right.x, right.y);
    float downLength = std::hypot(down.x, down.y);
    // Where `down` is `right` turned a quarter clockwise (on screen), the drawing is a rectangle
    // turned by an angle, possibly mirrored: SDL copies it directly, which is far cheaper than triangles.
    float cross = right.x * down.y - right.y * down.x;
    float dot = right.x * down.x + right.y * down.y;
    if (rightLength > EPSILON && downLength > EPSILON &&
        std::fabs(dot) < EPSILON * rightLength * downLength * 100) {
        bool mirrored = cross < 0;
        bool flipH = flipX;
        bool flipV = flipY;
        double angle = 0;
        if (std::fabs(right.y) < EPSILON && std::fabs(down.x) < EPSILON) {
            // Axis-aligned: flips instead of a half turn, so that the fast copy path is taken.
            flipH = flipH != (right.x < 0);
            flipV = flipV != (down.y < 0);
        } else {
            // SDL mirrors first, then turns: the turn follows `right`, a mirror accounts for `down`.
            angle = std::atan2(right.y, right.x) * 180.0 / M_PI;
            flipV = flipV != mirrored;
        }
        int flags = (flipH ? SDL_FLIP_HORIZONTAL : 0) | (flipV ? SDL_FLIP_VERTICAL : 0);
        float w = destLocal.size.width * rightLength;
        float h = destLocal.size.height * downLength;
        Vec2 centre = p.apply({destLocal.getMidX(), destLocal.getMidY()});
        SDL_FRect dst{centre.x - w / 2, centre.y - h / 2, w, h};
        if (angle == 0 && flags == 0) {
            drawStraight(texture, *backend, src, dst, tint);
            return;
        }
        clearRowsUnder(p, destLocal);
        backend->applyState(toSdl(getBlendMode()), tint);
        SDL_RenderCopyExF(_renderer, sdlTexture, &src, &dst, angle, nullptr,
                          static_cast<SDL_RendererFlip>(flags));
        return;
    }
    // A sheared drawing: two triangles.
    float tw = static_cast<float>(texture.getPixelsWide());
    float th = static_cast<float>(texture.getPixelsHigh());
    float u0 = sourcePixels.getMinX() / tw;
    float u1 = sourcePixels.getMaxX() / tw;
    float v0 = sourcePixels.getMinY() / th;
    float v1 = sourcePixels.getMaxY() / th;
    if (flipX) {
        std::swap(u0, u1);
    }
    if (flipY) {
        std::swap(v0, v1);
    }
    // Local bottom-left shows the bottom-left of the source (its last row).
    Vec2 corners[4] = {p.apply(destLocal.origin), p.apply({destLocal.getMaxX(), destLocal.getMinY()}),
                       p.apply({destLocal.getMaxX(), destLocal.getMaxY()}),
                       p.apply({destLocal.getMinX(), destLocal.getMaxY()})};
    SDL_FPoint uv[4] = {{u0, v1}, {u1, v1}, {u1, v0}, {u0, v0}};
    clearRowsUnder(p, destLocal);
    SDL_Vertex v[4];
    for (int i = 0; i < 4; ++i) {
        v[i] = {{corners[i].x, corners[i].y}, toSdl(tint), uv[i]};
    }
    const int indices[6] = {0, 1, 2, 0, 2, 3};
    backend->applyState(toSdl(getBlendMode()), NO_TINT);
    SDL_RenderGeometry(_renderer, sdlTexture, v, 4, indices, 6);
}

void SdlRenderer::drawStraight(const Texture& texture, SdlBackendTexture& backend, const SDL_Rect& src,
                               const SDL_FRect& dst, const Color4B& tint) {
    const SDL_BlendMode mode = toSdl(getBlendMode());
    // Opaque pixels at full opacity need no blending: the copy replaces what is under it exactly as
    // blending would.
    const SDL_BlendMode opaqueMode = mode == SDL_BLENDMODE_BLEND && tint.a == 255 ? SDL_BLENDMODE_NONE : mode;
    SDL_Texture* from = backend.get();
    SDL_Rect fromRect = src;
    SDL_FRect to = dst;
    // The software renderer drops the fractions of the destination rectangle.
    const int width = static_cast<int>(dst.w);
    const int height = static_cast<int>(dst.h);
    const bool tinted = tint.r != 255 || tint.g != 255 || tint.b != 255 || tint.a != 255;
    const bool scaled = width != src.w || height != src.h;
    // A tinted picture at its own size blended over the headless output takes its tint as it is blended,
    // every band of it (an opaque pixel tinted to full alpha is copied by the blend): a fading picture,
    // whose tint changes every frame, then costs no new copy a frame. Where that cannot be done the
    // band falls back on a tinted copy.
    const bool tintWhileBlending = isHeadless() && tinted && !scaled && mode == SDL_BLENDMODE_BLEND &&
                                   src.w * src.h >= MIN_DERIVED_COPY_PIXELS;
    const SdlDerivedCopy* copy = nullptr;
    auto useCopy = [&] {
        copy = backend.derivedCopy(texture, src, tint, width, height, _renderer);
        if (copy) {
            from = copy->texture;
            fromRect = {0, 0, width, height};
            to.w = static_cast<float>(width);
            to.h = static_cast<float>(height);
        }
    };
    if (!tintWhileBlending && isHeadless() &&
        ((tinted && src.w * src.h >= MIN_DERIVED_COPY_PIXELS) || (scaled && !tinted))) {
        useCopy();
    }
    const std::vector<Texture::RowBand>& bands = texture.getRowBands(src.x, src.y, src.w, src.h);
    // A picture drawn at its own size on whole pixels is drawn band by band: its empty rows and the
    // empty columns at the sides of each band are skipped, its opaque rows copied. Elsewhere a band's
    // edges could land a pixel away from where the whole picture's would.
    const bool onWholePixels = !scaled && std::fabs(dst.w - static_cast<float>(src.w)) < 1e-3f &&
                               std::fabs(dst.h - static_cast<float>(src.h)) < 1e-3f &&
                               dst.x == std::round(dst.x) && dst.y == std::round(dst.y);
    auto draw = [&](SDL_BlendMode blend, SDL_Rect part, SDL_FRect where) {
        if (tintWhileBlending && !copy) {
            if (drawOverOutput(from, part, where, tint, OverOutput::Blend)) {
                return;
            }
            const SDL_Rect whole = fromRect;
            const bool wholePicture =
                part.x == whole.x && part.y == whole.y && part.w == whole.w && part.h == whole.h;
            useCopy();
            if (copy) {
                part.x += fromRect.x - whole.x;
                part.y += fromRect.y - whole.y;
                if (wholePicture) {
                    where = to;
                }
            }
        }
        if ((blend == SDL_BLENDMODE_BLEND || blend == SDL_BLENDMODE_NONE) && (copy || !tinted) &&
            drawOverOutput(from, part, where, NO_TINT,
                           blend == SDL_BLENDMODE_NONE ? OverOutput::Replace : OverOutput::Blend)) {
            return;
        }
        if (copy) {
            SDL_SetTextureBlendMode(from, blend);
        } else {
            backend.applyState(blend, tint);
        }
        clearRowsUnder(where.y, where.y + where.h);
        SDL_RenderCopyF(_renderer, from, &part, &where);
    };
    if (bands.empty() || !onWholePixels) {
        bool opaque = bands.size() == 1 && bands.front().opacity == Texture::RowOpacity::Opaque;
        draw(opaque ? opaqueMode : mode, fromRect, to);
        return;
    }
    const float left = dst.x;
    const float top = dst.y;
    for (const Texture::RowBand& band : bands) {
        if (band.opacity == Texture::RowOpacity::Transparent || band.columns <= 0) {
            continue;
        }
        SDL_Rect part{fromRect.x + band.left, fromRect.y + band.first, band.columns, band.rows};
        SDL_FRect where{left + static_cast<float>(band.left), top + static_cast<float>(band.first),
                        static_cast<float>(band.columns), static_cast<float>(band.rows)};
        draw(band.opacity == Texture::RowOpacity::Opaque ? opaqueMode : mode, part, where);
    }
}

bool SdlRenderer::drawOverOutput(SDL_Texture* from, const SDL_Rect& part, const SDL_FRect& where,
                                 const Color4B& tint, OverOutput how) {
    // The software renderer's copy at the same size: the destination's fractions dropped, the source
    // kept inside its texture, then both cut to the clip rectangle and the output.
    SDL_Rect to{static_cast<int>(where.x), static_cast<int>(where.y), static_cast<int>(where.w),
                static_cast<int>(where.h)};
    int textureWidth = 0;
    int textureHeight = 0;
    const bool untinted = tint.r == 255 && tint.g == 255 && tint.b == 255 && tint.a == 255;
    if (!isHeadless() || (how == OverOutput::Replace && !untinted) ||
        SDL_GetRenderTarget(_renderer) != nullptr || part.w != to.w || part.h != to.h ||
        SDL_QueryTexture(from, nullptr, nullptr, &textureWidth, &textureHeight) != 0 || part.x < 0 ||
        part.y < 0 || part.x > textureWidth - part.w || part.y > textureHeight - part.h) {
        return false;
    }
    SDL_Rect clip{0, 0, _surface->w, _surface->h};
    if (SDL_RenderIsClipEnabled(_renderer)) {
        SDL_Rect set;
        SDL_RenderGetClipRect(_renderer, &set);
        if (!SDL_IntersectRect(&clip, &set, &clip)) {
            return true;  // nothing of the output shows
        }
    }
    SDL_Rect shown;
    if (!SDL_IntersectRect(&to, &clip, &shown)) {
        return true;
    }
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(from, nullptr, &pixels, &pitch) != 0) {
        return false;  // not a streaming texture
    }
    if (SDL_RenderFlush(_renderer) != 0 || SDL_MUSTLOCK(_surface)) {
        SDL_UnlockTexture(from);
        return false;
    }
    if (how == OverOutput::Replace) {
        replaceRows(shown);
    } else {
        clearRows(shown.y, shown.y + shown.h);
    }
    const auto* source = static_cast<const uint32_t*>(pixels) +
                         static_cast<size_t>(part.y + shown.y - to.y) * (pitch / 4) +
                         (part.x + shown.x - to.x);
    auto* target = static_cast<uint32_t*>(_surface->pixels) +
                   static_cast<size_t>(shown.y) * (_surface->pitch / 4) + shown.x;
    const auto sourceStride = static_cast<size_t>(pitch / 4);
    const auto targetStride = static_cast<size_t>(_surface->pitch / 4);
    if (how == OverOutput::Replace) {
        for (int row = 0; row < shown.h; ++row) {
            std::memcpy(target + row * targetStride, source + row * sourceStride,
                        static_cast<size_t>(shown.w) * 4);
        }
    } else if (untinted) {
        blendPixelsOver(source, sourceStride, target, targetStride, shown.w, shown.h);
    } else {
        const uint32_t argb =
            (uint32_t{tint.a} << 24) | (uint32_t{tint.r} << 16) | (uint32_t{tint.g} << 8) | tint.b;
        blendTintedPixelsOver(source, sourceStride, target, targetStride, shown.w, shown.h, argb);
    }
    SDL_UnlockTexture(from);
    return true;
}

void SdlRenderer::drawTriangles(const Texture& texture, std::span<const Vertex> vertices) {
    if (vertices.size() < 3 || (!_clips.empty() && (_clips.back().w <= 0 || _clips.back().h <= 0))) {
        return;
    }
    AffineTransform p = getWorldToPixels();
    float tw = static_cast<float>(texture.getPixelsWide());
    float th = static_cast<float>(texture.getPixelsHigh());
    size_t count = vertices.size() - vertices.size() % 3;
    _vertices.clear();
    _vertices.reserve(count);
    float minX = 0;
    float minY = 0;
    float maxX = 0;
    float maxY = 0;
    for (size_t i = 0; i < count; ++i) {
        const Vertex& in = vertices[i];
        Vec2 at = p.apply(in.position);
        minX = i == 0 ? at.x : std::min(minX, at.x);
        minY = i == 0 ? at.y : std::min(minY, at.y);
        maxX = i == 0 ? at.x : std::max(maxX, at.x);
        maxY = i == 0 ? at.y : std::max(maxY, at.y);
        _vertices.push_back({{at.x, at.y}, toSdl(in.color), {in.texCoord.x / tw, in.texCoord.y / th}});
    }
    if (isOutside(minX, minY, maxX, maxY)) {
        return;
    }
    clearRowsUnder(minY, maxY);
    SdlBackendTexture* backend = backendFor(texture);
    if (!backend) {
        return;
    }
    bool untinted = std::all_of(
        vertices.begin(), vertices.begin() + static_cast<std::ptrdiff_t>(count), [](const Vertex& v) {
            return v.color.r == 255 && v.color.g == 255 && v.color.b == 255 && v.color.a == 255;
        });
    if (untinted && getBlendMode() == BlendMode::Normal && isHeadless() &&
        drawTrianglesThroughScratch(*backend, minX, minY, maxX, maxY)) {
        return;
    }
    backend->applyState(toSdl(getBlendMode()), NO_TINT);
    SDL_RenderGeometry(_renderer, backend->get(), _vertices.data(), static_cast<int>(_vertices.size()),
                       nullptr, 0);
}

bool SdlRenderer::drawTrianglesThroughScratch(SdlBackendTexture& backend, float minX, float minY, float maxX,
                                              float maxY) {
    // The software renderer blends textured triangles pixel by pixel through its slowest path, but
    // copies them quickly. So the triangles are copied into a transparent scratch picture of the
    // output's size, which is then blended in one go: the same pixels, as the triangles of a mesh
    // do not overlap.
    if (!_scratch || _scratchWidth != _pixelWidth || _scratchHeight != _pixelHeight) {
        if (_scratch) {
            SDL_DestroyTexture(_scratch);
        }
        _scratch = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                     _pixelWidth, _pixelHeight);
        _scratchWidth = _pixelWidth;
        _scratchHeight = _pixelHeight;
        if (!_scratch) {
            return false;
        }
    }
    int x0 = std::max(0, static_cast<int>(std::floor(minX)) - 1);
    int y0 = std::max(0, static_cast<int>(std::floor(minY)) - 1);
    int x1 = std::min(_pixelWidth, static_cast<int>(std::ceil(maxX)) + 1);
    int y1 = std::min(_pixelHeight, static_cast<int>(std::ceil(maxY)) + 1);
    if (!_clips.empty()) {
        const PixelClip& c = _clips.back();
        x0 = std::max(x0, c.x);
        y0 = std::max(y0, c.y);
        x1 = std::min(x1, c.x + c.w);
        y1 = std::min(y1, c.y + c.h);
    }
    if (x1 <= x0 || y1 <= y0) {
        return true;
    }
    const SDL_Rect area{x0, y0, x1 - x0, y1 - y0};
    if (SDL_SetRenderTarget(_renderer, _scratch) != 0) {
        return false;
    }
    SDL_RenderSetClipRect(_renderer, &area);
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(_renderer, 0, 0, 0, 0);
    SDL_RenderFillRect(_renderer, &area);
    backend.applyState(SDL_BLENDMODE_NONE, NO_TINT);
    SDL_RenderGeometry(_renderer, backend.get(), _vertices.data(), static_cast<int>(_vertices.size()),
                       nullptr, 0);
    SDL_SetRenderTarget(_renderer, nullptr);
    applyClip();
    SDL_SetTextureBlendMode(_scratch, SDL_BLENDMODE_BLEND);
    SDL_RenderCopy(_renderer, _scratch, &area, &area);
    return true;
}

void SdlRenderer::pushClipRect(const Rect& worldRect) {
    AffineTransform p = getWorldToPixels();
    Vec2 a = p.apply(worldRect.origin);
    Vec2 b = p.apply({worldRect.getMaxX(), worldRect.getMaxY()});
    int x0 = static_cast<int>(std::lround(std::min(a.x, b.x)));
    int y0 = static_cast<int>(std::lround(std::min(a.y, b.y)));
    int x1 = static_cast<int>(std::lround(std::max(a.x, b.x)));
    int y1 = static_cast<int>(std::lround(std::max(a.y, b.y)));
    if (!_clips.empty()) {
        const PixelClip& outer = _clips.back();
        x0 = std::max(x0, outer.x);
        y0 = std::max(y0, outer.y);
        x1 = std::min(x1, outer.x + outer.w);
        y1 = std::min(y1, outer.y + outer.h);
    }
    _clips.push_back({x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)});
    applyClip();
}

void SdlRenderer::popClipRect() {
    if (_clips.empty()) {
        log::write(log::Level::Warning, "render", "popClipRect without a pushed clip rectangle");
        return;
    }
    _clips.pop_back();
    applyClip();
}

void SdlRenderer::applyClip() {
    if (_clips.empty()) {
        SDL_RenderSetClipRect(_renderer, nullptr);
        return;
    }
    // An empty clip draws nothing; the draw calls skip it themselves, as SDL treats it as no clip.
    const PixelClip& c = _clips.back();
    SDL_Rect r{c.x, c.y, std::max(c.w, 1), std::max(c.h, 1)};
    SDL_RenderSetClipRect(_renderer, &r);
}

bool SdlRenderer::readPixels(RgbaImage& out) {
    clearAllRows();
    RgbaImage image;
    image.width = _pixelWidth;
    image.height = _pixelHeight;
    image.pixels.resize(static_cast<size_t>(_pixelWidth) * _pixelHeight * 4);
    if (SDL_RenderReadPixels(_renderer, nullptr, SDL_PIXELFORMAT_RGBA32, image.pixels.data(),
                             _pixelWidth * 4) != 0) {
        log::write(log::Level::Error, "render", std::string("cannot read the frame: ") + SDL_GetError());
        return false;
    }
    // The output is opaque; a clear colour with alpha must not make the screenshot see-through.
    for (size_t i = 3; i < image.pixels.size(); i += 4) {
        image.pixels[i] = 255;
    }
    out = std::move(image);
    return true;
}

bool SdlRenderer::saveScreenshot(const std::string& path, std::string& error) {
    RgbaImage image;
    if (!readPixels(image)) {
        error = "cannot read the frame";
        return false;
    }
    return savePng(image, path, error);
}

}  // namespace engine::render
