#pragma once

#include <vector>

#include "engine/render/texture.h"
#include "engine/scene/node.h"

namespace engine {

// A container whose drawing a grid effect can warp. While a grid is active, the picture of the node's
// children over the grid area is bent by moving the grid's vertices: every picture drawn inside the
// area is cut along the grid into textured triangles whose corners follow the vertices. Only the
// grid area is warped (warping the whole screen costs a full frame on the software renderer), and
// what lies outside it is drawn as usual. One grid effect runs at a time.
class NodeGrid : public Node {
  public:
    static NodeGrid* create();

    // The area effects warp, in the node's own space. When empty (the default) an effect takes the
    // bounds of the node's children at the moment it starts.
    void setGridRect(const Rect& rect) { _gridRect = rect; }
    const Rect& getGridRect() const { return _gridRect; }

    // Activates a grid of columns x rows cells over the area, every vertex at rest. Called by grid
    // actions when they start; false (and no grid) when the size is not at least 1 x 1 or the area is
    // empty.
    bool startGrid(int columns, int rows);
    // Back to drawing without a grid.
    void stopGrid();
    bool isGridActive() const { return _active; }
    int getGridColumns() const { return _columns; }
    int getGridRows() const { return _rows; }
    // The area of the active grid, in the node's own space.
    const Rect& getActiveGridArea() const { return _area; }
    // Vertex (i, j), 0 <= i <= columns and 0 <= j <= rows, counted from the bottom left: its place at
    // rest and its current displacement, in the node's own space.
    Vec2 getOriginalVertex(int i, int j) const;
    Vec2 getVertexDisplacement(int i, int j) const;
    void setVertexDisplacement(int i, int j, const Vec2& displacement);
    // The warped place of a point of the node's own space (points outside the area stay).
    Vec2 warpPoint(const Vec2& point) const;

    void visit(render::Renderer& renderer, const AffineTransform& parentToWorld) override;
    // A 1 x 1 white texture for warping plain fills, made once per grid node.
    render::Texture* getWhiteTexture();

  protected:
    NodeGrid() = default;

  private:
    size_t vertexIndex(int i, int j) const { return static_cast<size_t>(j) * (_columns + 1) + i; }

    Rect _gridRect;
    bool _active = false;
    int _columns = 0;
    int _rows = 0;
    Rect _area;
    std::vector<Vec2> _displacements;
    RefPtr<render::Texture> _white;
};

}  // namespace engine
