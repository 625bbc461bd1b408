/*
 * Writes a fresh displacement for each inner vertex from the action's progress alone, so no step
 * depends on the one before.
 */
#include "engine/nodes/liquid.h"

#include <cmath>
#include <numbers>

#include "engine/nodes/node_grid.h"

namespace engine {

Liquid* Liquid::create(float duration, int columns, int rows, unsigned waves, float amplitude) {
    return autoreleased(new Liquid(duration, columns, rows, waves, amplitude));
}

void Liquid::updateGrid(NodeGrid& grid, float t) {
    constexpr float TURN = 2 * std::numbers::pi_v<float>;
    float swing = TURN * static_cast<float>(_waves) * t;
    float reach = _amplitude * (1 - t);
    int columns = grid.getGridColumns();
    int rows = grid.getGridRows();
    // Starting at 1 and stopping before the last index leaves the border alone; a grid one cell
    // wide or high has no inner vertices and does not move.
    for (int j = 1; j < rows; ++j) {
        for (int i = 1; i < columns; ++i) {
            // Horizontal sway travels up the grid, vertical sway across it.
            float dx = reach * std::sin(swing + TURN * static_cast<float>(j) / static_cast<float>(rows));
            float dy = reach * std::sin(swing + TURN * static_cast<float>(i) / static_cast<float>(columns));
            grid.setVertexDisplacement(i, j, {dx, dy});
        }
    }
}

}  // namespace engine
