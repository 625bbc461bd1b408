#pragma once

#include "engine/nodes/grid_action.h"

namespace engine {

// A liquid ripple over a NodeGrid: the inner vertices of the grid sway in waves whose phase runs
// across the grid, `waves` full swings over the duration, `amplitude` design units at the start and
// fading to rest at the end, so the picture is whole again when the ripple ends. The grid's border
// stays in place, so the warped area meets the rest of the screen without a seam.
class Liquid : public GridAction {
  public:
    static Liquid* create(float duration, int columns, int rows, unsigned waves, float amplitude);

    unsigned getWaves() const { return _waves; }
    float getAmplitude() const { return _amplitude; }

  protected:
    void updateGrid(NodeGrid& grid, float t) override;

  private:
    Liquid(float duration, int columns, int rows, unsigned waves, float amplitude)
        : GridAction(duration, columns, rows), _waves(waves), _amplitude(amplitude) {}

    unsigned _waves;
    float _amplitude;
};

}  // namespace engine
