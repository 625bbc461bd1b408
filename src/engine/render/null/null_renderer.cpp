/*
 * Tallies draw requests without drawing and keeps a stack of clip rectangles, which beginFrame()
 * empties and endFrame() expects to find empty.
 */
#include "engine/render/null/null_renderer.h"

#include "engine/base/log.h"

namespace engine::render {

void NullRenderer::beginFrame(const Color4B&) {
    // Counts add up across frames until resetCounts().
    ++_counts.frames;
    _clips.clear();
}

void NullRenderer::endFrame() {
    if (!_clips.empty()) {
        log::write(log::Level::Warning, "render", "frame ended with clip rectangles still pushed");
        _clips.clear();
    }
}

void NullRenderer::fillRect(const AffineTransform&, const Rect&, const Color4B&) {
    ++_counts.fillRects;
}

void NullRenderer::drawTexture(const Texture&, const Rect&, const AffineTransform&, const Rect&,
                               const Color4B&, bool, bool) {
    ++_counts.textures;
}

void NullRenderer::drawTriangles(const Texture&, std::span<const Vertex> vertices) {
    // Leftover vertices that make no whole triangle are not counted: 7 vertices add 2.
    _counts.triangles += static_cast<int>(vertices.size() / 3);
}

void NullRenderer::pushClipRect(const Rect& worldRect) {
    ++_counts.clipPushes;
    // Stored as given, not cut to the enclosing rectangle.
    _clips.push_back(worldRect);
}

void NullRenderer::popClipRect() {
    // pop_back() on an empty vector is undefined behaviour.
    if (_clips.empty()) {
        log::write(log::Level::Warning, "render", "popClipRect without a pushed clip rectangle");
        return;
    }
    _clips.pop_back();
}

bool NullRenderer::readPixels(RgbaImage&) {
    // The picture passed in stays untouched.
    return false;
}

}  // namespace engine::render
