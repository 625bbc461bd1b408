#pragma once

#include <memory>
#include <string>

#include "app/frame_seconds.h"
#include "desktop/options.h"
#include "desktop/session.h"
#include "engine/base/clock.h"

class GameLoop;
class PlatformPartsBuilder;

namespace engine::render {
class Renderer;
}

namespace desktop {

class DesktopPlatformHost;
class HostOverlay;

// Everything the game needs from the desktop, made from the command line: the data directory, the
// asset search path, the settings file, the clock (virtual when headless), the random source, the
// recorded host, and the game's loop itself.
class GameSetup {
  public:
    GameSetup(const HostOptions& options, bool headless);
    ~GameSetup();

    // Creates the data directory and installs the services; false with a message when it cannot.
    bool prepare(std::string& error);
    Session::Parts sessionParts(engine::render::Renderer* renderer);
    // What a window draws over the game; null headless.
    HostOverlay* getOverlay() const { return _overlay.get(); }
    // Writes the settings out and drops the window's overlay; call after the session has quit and
    // before the Director goes.
    void finish();

  private:
    HostOptions _options;
    bool _headless;
    std::string _dataDir;
    std::unique_ptr<engine::VirtualClock> _virtualClock;
    std::unique_ptr<engine::SystemClock> _systemClock;
    // Frames stepped since the virtual clock last moved.
    FrameSeconds _frameSeconds;
    std::unique_ptr<DesktopPlatformHost> _host;
    std::unique_ptr<HostOverlay> _overlay;
    std::unique_ptr<PlatformPartsBuilder> _parts;
    std::unique_ptr<GameLoop> _loop;
};

}  // namespace desktop
