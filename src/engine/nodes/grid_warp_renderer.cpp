/*
 * Bends drawing by taking points from world space into the grid node's space, through warpPoint
 * there, and back to world space. Fills and pictures share drawWarpedQuad, which builds its own
 * triangles, while ready-made triangles only have their corners moved. Each draw call first hands
 * this renderer's blend mode to the target, which holds its own. A quad that misses the grid area
 * goes to the target unchanged.
 */
#include "engine/nodes/grid_warp_renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/nodes/node_grid.h"

namespace engine {

namespace {

// A picture is never cut finer than this many pieces a side.
constexpr int MAX_PIECES = 64;

// Pieces for a side that spans `cells` grid cells: one per cell begun.
int piecesFor(float cells) {
    // The small tolerance keeps rounding noise from adding a piece: 3.0004 cells give 3 pieces,
    // 3.2 give 4. A side of no length still gives 1, so the divisions by the count hold.
    return std::clamp(static_cast<int>(std::ceil(cells - 1e-3f)), 1, MAX_PIECES);
}

}  // namespace

GridWarpRenderer::GridWarpRenderer(render::Renderer& target, const NodeGrid& grid,
                                   const AffineTransform& gridToWorld, const render::Texture* white)
    : _target(target),
      _grid(grid),
      _gridToWorld(gridToWorld),
      _worldToGrid(gridToWorld.inverted()),
      _white(white),
      _targetMode(target.getBlendMode()) {
    // Starts from the target's current mode, so drawing done before any setBlendMode call here
    // blends as it did outside.
    setBlendMode(target.getBlendMode());
}

Vec2 GridWarpRenderer::warpWorld(const Vec2& worldPoint) const {
    Vec2 local = _worldToGrid.apply(worldPoint);
    return _gridToWorld.apply(_grid.warpPoint(local));
}

void GridWarpRenderer::fillRect(const AffineTransform& toWorld, const Rect& rect, const Color4B& color) {
    syncBlendMode();
    if (!_white || !drawWarpedQuad(*_white, Rect(0, 0, 1, 1), toWorld, rect, color, false, false)) {
        _target.fillRect(toWorld, rect, color);
    }
}

void GridWarpRenderer::drawTexture(const render::Texture& texture, const Rect& sourcePixels,
                                   const AffineTransform& toWorld, const Rect& destLocal, const Color4B& tint,
                                   bool flipX, bool flipY) {
    syncBlendMode();
    if (!drawWarpedQuad(texture, sourcePixels, toWorld, destLocal, tint, flipX, flipY)) {
        _target.drawTexture(texture, sourcePixels, toWorld, destLocal, tint, flipX, flipY);
    }
}

void GridWarpRenderer::drawTriangles(const render::Texture& texture,
                                     std::span<const render::Vertex> vertices) {
    syncBlendMode();
    // The input is a read-only view, so the corners are moved in a copy; the member vector keeps
    // its capacity between calls.
    _vertices.assign(vertices.begin(), vertices.end());
    for (render::Vertex& v : _vertices) {
        v.position = warpWorld(v.position);
    }
    _target.drawTriangles(texture, _vertices);
}

bool GridWarpRenderer::drawWarpedQuad(const render::Texture& texture, const Rect& sourcePixels,
                                      const AffineTransform& toWorld, const Rect& destLocal,
                                      const Color4B& tint, bool flipX, bool flipY) {
    // The destination in the grid node's space.
    AffineTransform toGrid = _worldToGrid.after(toWorld);
    const Rect& area = _grid.getActiveGridArea();
    Rect bounds = toGrid.applyToRect(destLocal);
    if (!bounds.intersectsRect(area)) {
        return false;
    }
    // The sides are kept as vectors, so a rotated or skewed rectangle is cut along its own sides
    // rather than those of its bounds.
    Vec2 origin = toGrid.apply(destLocal.origin);
    Vec2 alongU = toGrid.apply({destLocal.getMaxX(), destLocal.getMinY()}) - origin;
    Vec2 alongV = toGrid.apply({destLocal.getMinX(), destLocal.getMaxY()}) - origin;
    float cellW = area.size.width / static_cast<float>(_grid.getGridColumns());
    float cellH = area.size.height / static_cast<float>(_grid.getGridRows());
    // Cut so that no piece spans more than a cell; a picture aligned with the grid is cut on its lines.
    int nu = piecesFor(std::max(std::fabs(alongU.x) / cellW, std::fabs(alongU.y) / cellH));
    int nv = piecesFor(std::max(std::fabs(alongV.x) / cellW, std::fabs(alongV.y) / cellH));

    // Neighbouring pieces compute a shared corner from the same a and b, so they meet without a
    // gap.
    auto corner = [&](int a, int b) {
        float u = static_cast<float>(a) / static_cast<float>(nu);
        float v = static_cast<float>(b) / static_cast<float>(nv);
        Vec2 gridPoint = origin + alongU * u + alongV * v;
        float su = flipX ? 1 - u : u;
        float sv = flipY ? 1 - v : v;
        // Texture rows run downwards: the top of the destination shows the top of the source.
        Vec2 texCoord(sourcePixels.origin.x + su * sourcePixels.size.width,
                      sourcePixels.origin.y + (1 - sv) * sourcePixels.size.height);
        return render::Vertex{_gridToWorld.apply(_grid.warpPoint(gridPoint)), texCoord, tint};
    };
    _vertices.clear();
    _vertices.reserve(static_cast<size_t>(nu) * nv * 6);
    for (int b = 0; b < nv; ++b) {
        for (int a = 0; a < nu; ++a) {
            render::Vertex p00 = corner(a, b), p10 = corner(a + 1, b), p01 = corner(a, b + 1),
                           p11 = corner(a + 1, b + 1);
            _vertices.insert(_vertices.end(), {p00, p10, p11, p00, p11, p01});
        }
    }
    _target.drawTriangles(texture, _vertices);
    return true;
}

}  // namespace engine
