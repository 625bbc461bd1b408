/*
 * Keeps a grid of vertex displacements over a rectangle and draws the node's children through it.
 * startGrid fixes the area and sets the displacements to zero, an effect then moves vertices by
 * index, and visit wraps the renderer so that the children are drawn through the warp. stopGrid
 * empties the displacements, so the methods that index them check _active first.
 */
#include "engine/nodes/node_grid.h"

#include <algorithm>
#include <cmath>

#include "engine/nodes/grid_warp_renderer.h"

namespace engine {

NodeGrid* NodeGrid::create() {
    return createNode(new NodeGrid());
}

bool NodeGrid::startGrid(int columns, int rows) {
    Rect area = _gridRect;
    if (area.size.width <= 0 || area.size.height <= 0) {
        bool first = true;
        for (Node* child : Node::getChildren()) {
            Rect box = child->getBoundingBox();
            // The first box replaces the empty area instead of joining it, which would stretch the
            // result to the origin.
            area = first ? box : area.unionWithRect(box);
            first = false;
        }
    }
    if (columns < 1 || rows < 1 || area.size.width <= 0 || area.size.height <= 0) {
        // A failed start also ends a grid that was already active.
        stopGrid();
        return false;
    }
    _active = true;
    _columns = columns;
    _rows = rows;
    _area = area;
    // Each axis has one more vertex than cells: 4 x 3 cells need 5 x 4 = 20 entries, stored row by
    // row from the bottom.
    _displacements.assign(static_cast<size_t>(columns + 1) * (rows + 1), Vec2());
    return true;
}

void NodeGrid::stopGrid() {
    _active = false;
    _displacements.clear();
}

Vec2 NodeGrid::getOriginalVertex(int i, int j) const {
    // Needs a grid to have been started, because the cell counts it divides by are 0 until then.
    return {_area.origin.x + _area.size.width * static_cast<float>(i) / static_cast<float>(_columns),
            _area.origin.y + _area.size.height * static_cast<float>(j) / static_cast<float>(_rows)};
}

Vec2 NodeGrid::getVertexDisplacement(int i, int j) const {
    if (!_active || i < 0 || j < 0 || i > _columns || j > _rows) {
        return {};
    }
    return _displacements[vertexIndex(i, j)];
}

void NodeGrid::setVertexDisplacement(int i, int j, const Vec2& displacement) {
    if (_active && i >= 0 && j >= 0 && i <= _columns && j <= _rows) {
        _displacements[vertexIndex(i, j)] = displacement;
    }
}

Vec2 NodeGrid::warpPoint(const Vec2& point) const {
    if (!_active || !_area.containsPoint(point)) {
        return point;
    }
    // Bilinear between the four vertices of the cell holding the point.
    float fx = (point.x - _area.origin.x) / _area.size.width * static_cast<float>(_columns);
    float fy = (point.y - _area.origin.y) / _area.size.height * static_cast<float>(_rows);
    // With 4 columns, a point on the right edge has fx = 4; it is clamped to cell 3 with tx = 1,
    // so i + 1 is still a valid vertex.
    int i = std::clamp(static_cast<int>(std::floor(fx)), 0, _columns - 1);
    int j = std::clamp(static_cast<int>(std::floor(fy)), 0, _rows - 1);
    float tx = fx - static_cast<float>(i);
    float ty = fy - static_cast<float>(j);
    Vec2 bottom = _displacements[vertexIndex(i, j)] * (1 - tx) + _displacements[vertexIndex(i + 1, j)] * tx;
    Vec2 top =
        _displacements[vertexIndex(i, j + 1)] * (1 - tx) + _displacements[vertexIndex(i + 1, j + 1)] * tx;
    // In the middle of a cell each corner counts for a quarter: one corner moved by (8, 0) moves
    // the point by (2, 0).
    return point + bottom * (1 - ty) + top * ty;
}

render::Texture* NodeGrid::getWhiteTexture() {
    if (!_white) {
        _white = render::Texture::createWithImage({1, 1, {255, 255, 255, 255}});
    }
    return _white.get();
}

void NodeGrid::visit(render::Renderer& renderer, const AffineTransform& parentToWorld) {
    if (!_active || !isVisible()) {
        Node::visit(renderer, parentToWorld);
        return;
    }
    // The vertices are in the node's own space, so the wrapper gets the node-to-world transform,
    // while Node::visit still takes the parent's.
    GridWarpRenderer warp(renderer, *this, parentToWorld.after(getNodeToParentTransform()),
                          getWhiteTexture());
    Node::visit(warp, parentToWorld);
}

}  // namespace engine
