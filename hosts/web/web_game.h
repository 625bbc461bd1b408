#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/frame_seconds.h"
#include "engine/base/clock.h"

class GameLoop;
class PlatformPartsBuilder;

namespace engine::render {
class SdlRenderer;
}
namespace desktop {
class HostOverlay;
}

namespace web {

class WebPlatformHost;

// How the page starts the game, from its address: "?lang=ja&now=UNIX&seed=N&promo=URL&pause-at=N".
// With a `now` the clock is virtual and frames are exactly 1/60 s, one second of clock every 60
// frames, as the desktop's headless runs: the same save, seed and clock give the same picture. With
// `pause-at` the game stops after that many frames and keeps showing the last one (for comparing
// pictures).
struct WebOptions {
    std::string lang;
    std::optional<int64_t> now;
    std::optional<uint32_t> seed;  // none: from the device
    std::optional<std::string> promoUrl;
    int pauseAt = 0;
};

// The game in the page, on the hosts' shared frame step: the platform parts, the game loop and one
// frame a browser frame. The picture is composited at its design size in memory and handed to the
// page once a frame.
class WebGame {
  public:
    static constexpr int WIDTH = 640;
    static constexpr int HEIGHT = 1136;
    static constexpr float FIXED_FRAME_SECONDS = 1.0f / 60.0f;

    WebGame(WebOptions options, std::string dataDir, std::string assetDir);
    ~WebGame();

    bool start(std::string& error);
    // One browser frame, `dt` seconds after the last.
    void frame(double dt);

    // A finger or the mouse, in the canvas's pixels with the canvas `width` x `height`. Phases:
    // 0 began, 1 moved, 2 ended, 3 cancelled.
    void touch(int phase, int id, double x, double y, double width, double height);
    void keyBack();
    void background();
    void foreground();
    bool isInBackground() const;
    bool isEnded() const;
    // Stops every frame and every save (before the page reloads onto an imported save).
    void stop();

    std::string dump() const;
    bool startFever();
    // Main-thread milliseconds of the game's work in the last frame (step, draw and upload).
    double getLastFrameMs() const { return _lastFrameMs; }
    int getFramesRun() const { return _framesRun; }
    int64_t now() const;

  private:
    void present();

    WebOptions _options;
    std::string _dataDir;
    std::string _assetDir;
    std::unique_ptr<engine::VirtualClock> _virtualClock;
    std::unique_ptr<engine::SystemClock> _systemClock;
    std::unique_ptr<WebPlatformHost> _host;
    std::unique_ptr<desktop::HostOverlay> _overlay;
    std::unique_ptr<PlatformPartsBuilder> _parts;
    std::unique_ptr<GameLoop> _loop;
    std::unique_ptr<engine::render::SdlRenderer> _renderer;
    std::vector<uint32_t> _rgba;
    bool _stopped = false;
    bool _started = false;
    FrameSeconds _frameSeconds;
    int _framesRun = 0;
    double _lastFrameMs = 0;
};

}  // namespace web
