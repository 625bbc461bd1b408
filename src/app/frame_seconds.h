#pragma once

#include "engine/base/clock.h"

// Moves a virtual clock one second every 60 frames. A host that steps its game exactly 1/60 s a frame
// on a virtual clock (headless desktop runs, the page's repeatable mode) counts each frame here, so
// game time and the clock's seconds agree.
class FrameSeconds {
  public:
    static constexpr int FRAMES_A_SECOND = 60;

    void countFrame(engine::VirtualClock& clock) {
        if (++_frames >= FRAMES_A_SECOND) {
            _frames = 0;
            clock.advance(1);
        }
    }

  private:
    int _frames = 0;
};
