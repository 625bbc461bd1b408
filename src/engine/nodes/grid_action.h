#pragma once

#include "engine/action/action.h"

namespace engine {

class NodeGrid;

// An effect that bends a NodeGrid's picture over its duration. Starting it activates a grid of the
// given size on the target; when it ends or is stopped the grid goes and the node is drawn as usual.
// A target that is not a NodeGrid sees no change.
class GridAction : public ActionInterval {
  public:
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

    int getGridColumns() const { return _columns; }
    int getGridRows() const { return _rows; }

  protected:
    GridAction(float duration, int columns, int rows)
        : ActionInterval(duration), _columns(columns), _rows(rows) {}
    // Sets the displacement of every vertex for fraction t of the duration.
    virtual void updateGrid(NodeGrid& grid, float t) = 0;

    NodeGrid* _grid = nullptr;
    int _columns;
    int _rows;
};

}  // namespace engine
