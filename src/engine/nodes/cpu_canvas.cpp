/*
 * Draws rectangles, textures and triangles into a picture in memory. Each drawing call turns its
 * world bounds into a span of pixels cut to the canvas and the current clip, tests the centre of
 * each pixel in that span against the shape, and passes the colour of those inside to blend().
 * Textured calls look colours up through a Sampler and multiply them by a tint. World y runs
 * upwards and picture rows downwards, so pixelsOf() and pixelCentre() must turn y over in the same
 * way.
 */
#include "engine/nodes/cpu_canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"

namespace engine {

namespace {

// Nearest-texel lookups in a rectangle of a picture, kept inside both.
class Sampler {
  public:
    // The limits are inclusive: a source from 10 to 20 allows texels 10 to 19. The image is held
    // by reference and must outlive the sampler.
    Sampler(const render::RgbaImage& image, const Rect& source)
        : _image(image),
          _source(source),
          _minX(std::max(0, static_cast<int>(source.getMinX()))),
          _minY(std::max(0, static_cast<int>(source.getMinY()))),
          _maxX(std::min(image.width, static_cast<int>(std::ceil(source.getMaxX()))) - 1),
          _maxY(std::min(image.height, static_cast<int>(std::ceil(source.getMaxY()))) - 1) {}

    // Must be checked before at(), whose clamp needs a lower limit no greater than the upper one
    // and whose read needs at least one texel.
    bool isEmpty() const { return _maxX < _minX || _maxY < _minY; }
    // u, v: fractions across the source from its left and its top.
    Color4B at(float u, float v) const {
        // A fraction of exactly 1 lands one past the end, so a source from 10 to 20 gives 20,
        // which is clamped to 19.
        int x =
            std::clamp(static_cast<int>(std::floor(_source.origin.x + u * _source.size.width)), _minX, _maxX);
        int y = std::clamp(static_cast<int>(std::floor(_source.origin.y + v * _source.size.height)), _minY,
                           _maxY);
        const uint8_t* p = &_image.pixels[(static_cast<size_t>(y) * _image.width + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }

  private:
    const render::RgbaImage& _image;
    Rect _source;
    int _minX, _minY, _maxX, _maxY;
};

// A tint of 255 leaves a channel as it is; 200 with a tint of 128 gives 25600 / 255 = 100, rounded
// down.
Color4B modulate(const Color4B& texel, const Color4B& tint) {
    return {static_cast<uint8_t>(texel.r * tint.r / 255), static_cast<uint8_t>(texel.g * tint.g / 255),
            static_cast<uint8_t>(texel.b * tint.b / 255), static_cast<uint8_t>(texel.a * tint.a / 255)};
}

}  // namespace

// An area from x 10.3 to 20.2 becomes 10 to 21, that is 11 columns. The pixels start fully
// transparent, so the canvas can be drawn on without beginFrame().
CpuCanvas::CpuCanvas(const Rect& worldArea) {
    float x0 = std::floor(worldArea.getMinX());
    float y0 = std::floor(worldArea.getMinY());
    float x1 = std::ceil(worldArea.getMaxX());
    float y1 = std::ceil(worldArea.getMaxY());
    _area = {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
    _image.width = static_cast<int>(_area.size.width);
    _image.height = static_cast<int>(_area.size.height);
    _image.pixels.assign(static_cast<size_t>(_image.width) * _image.height * 4, 0);
}

void CpuCanvas::beginFrame(const Color4B& clearColor) {
    // Drops clips left over from an earlier frame.
    _clips.clear();
    for (size_t i = 0; i < _image.pixels.size(); i += 4) {
        _image.pixels[i] = clearColor.r;
        _image.pixels[i + 1] = clearColor.g;
        _image.pixels[i + 2] = clearColor.b;
        _image.pixels[i + 3] = clearColor.a;
    }
}

// On a canvas covering y 0 to 10, bounds from y 2 to 5 give rows 5 to 8, end exclusive. Bounds
// that miss the canvas or the clip can leave an end at or before its start; the callers' loops
// then do not run.
CpuCanvas::Span CpuCanvas::pixelsOf(const Rect& worldBounds) const {
    Span span{static_cast<int>(std::floor(worldBounds.getMinX() - _area.getMinX())),
              static_cast<int>(std::floor(_area.getMaxY() - worldBounds.getMaxY())),
              static_cast<int>(std::ceil(worldBounds.getMaxX() - _area.getMinX())),
              static_cast<int>(std::ceil(_area.getMaxY() - worldBounds.getMinY()))};
    span.x0 = std::max(span.x0, 0);
    span.y0 = std::max(span.y0, 0);
    span.x1 = std::min(span.x1, _image.width);
    span.y1 = std::min(span.y1, _image.height);
    if (!_clips.empty()) {
        // The top clip is enough, because each one was already cut to those beneath it when
        // pushed.
        const Span& clip = _clips.back();
        span.x0 = std::max(span.x0, clip.x0);
        span.y0 = std::max(span.y0, clip.y0);
        span.x1 = std::min(span.x1, clip.x1);
        span.y1 = std::min(span.y1, clip.y1);
    }
    return span;
}

// Does not check x and y; they must come from a span made by pixelsOf().
void CpuCanvas::blend(int x, int y, const Color4B& color) {
    if (color.a == 0) {
        return;
    }
    uint8_t* d = &_image.pixels[(static_cast<size_t>(y) * _image.width + x) * 4];
    float sa = color.a / 255.0f;
    // Adds the colour weighted by its alpha and stops at 255: 200 plus an opaque 100 gives 255.
    // The picture's alpha is left as it was.
    if (getBlendMode() == render::BlendMode::Additive) {
        d[0] = static_cast<uint8_t>(std::min(255.0f, d[0] + color.r * sa));
        d[1] = static_cast<uint8_t>(std::min(255.0f, d[1] + color.g * sa));
        d[2] = static_cast<uint8_t>(std::min(255.0f, d[2] + color.b * sa));
        return;
    }
    // An opaque colour hides what is there, and an empty pixel has nothing to mix in, so the
    // colour is stored exactly.
    if (color.a == 255 || d[3] == 0) {
        d[0] = color.r;
        d[1] = color.g;
        d[2] = color.b;
        d[3] = color.a;
        return;
    }
    // Straight alpha "over".
    float da = d[3] / 255.0f;
    // Cannot be zero, as color.a is at least 1 here, so mix() may divide by it. Alpha 128 over
    // alpha 128 gives about 0.752, stored as 192.
    float oa = sa + da * (1 - sa);
    auto mix = [&](uint8_t s, uint8_t dc) {
        // Dividing by the combined alpha brings the weighted sum back to straight colour, the form
        // in which the picture is stored.
        return static_cast<uint8_t>(std::lround((s * sa + dc * da * (1 - sa)) / oa));
    };
    d[0] = mix(color.r, d[0]);
    d[1] = mix(color.g, d[1]);
    d[2] = mix(color.b, d[2]);
    d[3] = static_cast<uint8_t>(std::lround(oa * 255));
}

void CpuCanvas::fillRect(const AffineTransform& toWorld, const Rect& rect, const Color4B& color) {
    AffineTransform toLocal = toWorld.inverted();
    // These are the bounds of the transformed rectangle, so for a turned one the span also holds
    // pixels outside it; the test in the loop drops them.
    Span span = pixelsOf(toWorld.applyToRect(rect));
    for (int y = span.y0; y < span.y1; ++y) {
        for (int x = span.x0; x < span.x1; ++x) {
            // A pixel is filled wholly or not at all, by its centre; edges are not smoothed.
            if (rect.containsPoint(toLocal.apply(pixelCentre(x, y)))) {
                blend(x, y, color);
            }
        }
    }
}

void CpuCanvas::drawTexture(const render::Texture& texture, const Rect& sourcePixels,
                            const AffineTransform& toWorld, const Rect& destLocal, const Color4B& tint,
                            bool flipX, bool flipY) {
    // Both sizes are divisors below.
    if (destLocal.size.width <= 0 || destLocal.size.height <= 0) {
        return;
    }
    AffineTransform toLocal = toWorld.inverted();
    Span span = pixelsOf(toWorld.applyToRect(destLocal));
    Sampler sampler(texture.getImage(), sourcePixels);
    if (sampler.isEmpty()) {
        return;
    }
    // Fractions across the destination (u from the left, v from the bottom) step evenly along a row.
    float du = toLocal.a / destLocal.size.width;
    float dv = toLocal.b / destLocal.size.height;
    for (int y = span.y0; y < span.y1; ++y) {
        // Worked out afresh for each row, so rounding errors from the stepping do not carry over
        // to the next.
        Vec2 first = toLocal.apply(pixelCentre(span.x0, y));
        float u = (first.x - destLocal.getMinX()) / destLocal.size.width;
        float v = (first.y - destLocal.getMinY()) / destLocal.size.height;
        // u and v step in the loop header so that they also advance past pixels skipped by
        // continue.
        for (int x = span.x0; x < span.x1; ++x, u += du, v += dv) {
            if (u < 0 || u > 1 || v < 0 || v > 1) {
                continue;
            }
            float su = flipX ? 1 - u : u;
            float sv = flipY ? v : 1 - v;  // texture rows run downwards
            blend(x, y, modulate(sampler.at(su, sv), tint));
        }
    }
}

// Vertices are already in world coordinates, and their texture coordinates are in texels counted
// from the top left.
void CpuCanvas::drawTriangles(const render::Texture& texture, std::span<const render::Vertex> vertices) {
    const render::RgbaImage& image = texture.getImage();
    Rect whole(0, 0, static_cast<float>(image.width), static_cast<float>(image.height));
    Sampler sampler(image, whole);
    if (sampler.isEmpty()) {
        return;
    }
    // Three vertices make one triangle; one or two left over at the end are ignored, so 7 vertices
    // draw two triangles.
    for (size_t t = 0; t + 2 < vertices.size(); t += 3) {
        const render::Vertex& a = vertices[t];
        const render::Vertex& b = vertices[t + 1];
        const render::Vertex& c = vertices[t + 2];
        float area = (b.position.x - a.position.x) * (c.position.y - a.position.y) -
                     (c.position.x - a.position.x) * (b.position.y - a.position.y);
        // This is twice the signed area and the divisor of the weights, so a flat triangle is
        // skipped. Its sign cancels out in the division, and both winding orders are drawn.
        if (area == 0) {
            continue;
        }
        float minX = std::min({a.position.x, b.position.x, c.position.x});
        float minY = std::min({a.position.y, b.position.y, c.position.y});
        float maxX = std::max({a.position.x, b.position.x, c.position.x});
        float maxY = std::max({a.position.y, b.position.y, c.position.y});
        Span span = pixelsOf(Rect(minX, minY, maxX - minX, maxY - minY));
        for (int y = span.y0; y < span.y1; ++y) {
            for (int x = span.x0; x < span.x1; ++x) {
                Vec2 p = pixelCentre(x, y);
                // Barycentric weights of b and c; a gets the rest.
                float wb = ((p.x - a.position.x) * (c.position.y - a.position.y) -
                            (c.position.x - a.position.x) * (p.y - a.position.y)) /
                           area;
                float wc = ((b.position.x - a.position.x) * (p.y - a.position.y) -
                            (p.x - a.position.x) * (b.position.y - a.position.y)) /
                           area;
                float wa = 1 - wb - wc;
                // The weights add up to 1, and a negative one means the point lies beyond an edge.
                if (wa < 0 || wb < 0 || wc < 0) {
                    continue;
                }
                Vec2 tex = a.texCoord * wa + b.texCoord * wb + c.texCoord * wc;
                // Divided by the picture's size because at() expects fractions.
                Color4B texel = sampler.at(tex.x / whole.size.width, tex.y / whole.size.height);
                auto channel = [&](uint8_t ca, uint8_t cb, uint8_t cc) {
                    // With weights from 0 to 1 that add up to 1, the result stays between the
                    // three values and fits a byte.
                    return static_cast<uint8_t>(std::lround(ca * wa + cb * wb + cc * wc));
                };
                Color4B tint(
                    channel(a.color.r, b.color.r, c.color.r), channel(a.color.g, b.color.g, c.color.g),
                    channel(a.color.b, b.color.b, c.color.b), channel(a.color.a, b.color.a, c.color.a));
                blend(x, y, modulate(texel, tint));
            }
        }
    }
}

void CpuCanvas::pushClipRect(const Rect& worldRect) {
    // pixelsOf() cuts the new rectangle to the current clip, so a nested clip can only shrink:
    // columns 0 to 10, then 5 to 20, leave 5 to 10.
    _clips.push_back(pixelsOf(worldRect));
}

void CpuCanvas::popClipRect() {
    // An unmatched pop is logged and ignored, as pop_back() on an empty vector is undefined.
    if (_clips.empty()) {
        log::write(log::Level::Warning, "render", "popClipRect without a pushed clip rectangle");
        return;
    }
    _clips.pop_back();
}

bool CpuCanvas::readPixels(render::RgbaImage& out) {
    // Copies the whole picture, whatever clip is set; later drawing does not change the copy.
    out = _image;
    return true;
}

}  // namespace engine
