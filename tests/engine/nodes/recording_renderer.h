#pragma once

#include <algorithm>
#include <vector>

#include "engine/render/renderer.h"
#include "engine/render/texture.h"

namespace engine {

// A renderer that keeps every drawing call in world terms, so that tests can check what a node drew
// and where without pixels.
class RecordingRenderer : public render::Renderer {
  public:
    struct Quad {
        const render::Texture* texture;
        Rect source;     // texture pixels, origin top left
        Rect destWorld;  // the destination's world bounds
        Color4B tint;
        bool flipX;
        bool flipY;
        int clipDepth;  // clip rectangles in force when it was drawn
    };
    struct Fill {
        Rect world;
        Color4B color;
        int clipDepth;
    };

    void beginFrame(const Color4B&) override {}
    void endFrame() override {}
    void fillRect(const AffineTransform& toWorld, const Rect& rect, const Color4B& color) override {
        fills.push_back({toWorld.applyToRect(rect), color, depth});
    }
    void drawTexture(const render::Texture& texture, const Rect& sourcePixels, const AffineTransform& toWorld,
                     const Rect& destLocal, const Color4B& tint, bool flipX, bool flipY) override {
        quads.push_back({&texture, sourcePixels, toWorld.applyToRect(destLocal), tint, flipX, flipY, depth});
    }
    void drawTriangles(const render::Texture&, std::span<const render::Vertex> vertices) override {
        triangles.insert(triangles.end(), vertices.begin(), vertices.end());
    }
    void pushClipRect(const Rect& worldRect) override {
        clips.push_back(worldRect);
        ++depth;
        maxDepth = std::max(maxDepth, depth);
    }
    void popClipRect() override { --depth; }
    bool readPixels(render::RgbaImage&) override { return false; }

    std::vector<Quad> quads;
    std::vector<Fill> fills;
    std::vector<render::Vertex> triangles;
    std::vector<Rect> clips;
    int depth = 0;
    int maxDepth = 0;
};

// A texture of `width` x `height` pixels, all of one colour, for drawing tests.
inline render::Texture* solidTexture(int width, int height, const Color4B& color = {255, 255, 255, 255}) {
    render::RgbaImage image{width, height, {}};
    for (int i = 0; i < width * height; ++i) {
        image.pixels.insert(image.pixels.end(), {color.r, color.g, color.b, color.a});
    }
    return render::Texture::createWithImage(std::move(image));
}

}  // namespace engine
