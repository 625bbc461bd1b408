#pragma once

#include "engine/base/ref.h"

namespace engine {
class Label;
}
namespace engine::render {
class Renderer;
}

namespace desktop {

class DesktopPlatformHost;

// What a window shows over the game while the simulated host covers it: the rewarded video's countdown
// and the interstitial, each a dimmed screen with a line of text in the game's language.
class HostOverlay {
  public:
    HostOverlay();
    ~HostOverlay();

    // Draws over the frame when the host covers the game; nothing otherwise.
    void draw(engine::render::Renderer& renderer, const DesktopPlatformHost& host);

  private:
    engine::RefPtr<engine::Label> _label;
    bool _labelChinese = false;
};

}  // namespace desktop
