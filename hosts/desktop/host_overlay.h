#pragma once

#include <string>

#include "engine/base/ref.h"

namespace engine {
class Label;
}
namespace engine::render {
class Renderer;
}

namespace desktop {

class DesktopPlatformHost;

// What a window shows over the game: while the simulated host covers it, the rewarded video's
// countdown and the interstitial, each a dimmed screen with a line of text in the game's language;
// and a short notice of the window's own (the second Escape that quits) in a small bar near the top.
class HostOverlay {
  public:
    HostOverlay();
    ~HostOverlay();

    // Draws over the frame what there is to show; nothing otherwise.
    void draw(engine::render::Renderer& renderer, const DesktopPlatformHost& host);
    // The notice shown until it is set again; empty shows none.
    void setNotice(const std::string& text) { _notice = text; }

  private:
    void drawNotice(engine::render::Renderer& renderer);

    engine::RefPtr<engine::Label> _label;
    bool _labelChinese = false;
    engine::RefPtr<engine::Label> _noticeLabel;
    std::string _notice;
};

}  // namespace desktop
