/*
 * Runs a grid for the length of an action: _grid is kept only when startGrid succeeds, so a
 * refused grid is neither updated nor stopped.
 */
#include "engine/nodes/grid_action.h"

#include "engine/nodes/node_grid.h"

namespace engine {

void GridAction::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _grid = dynamic_cast<NodeGrid*>(target);
    if (_grid && !_grid->startGrid(_columns, _rows)) {
        _grid = nullptr;
    }
}

void GridAction::stop() {
    if (_grid) {
        _grid->stopGrid();
        _grid = nullptr;
    }
    ActionInterval::stop();
}

void GridAction::update(float t) {
    if (_grid && _grid->isGridActive()) {
        updateGrid(*_grid, t);
    }
}

}  // namespace engine
