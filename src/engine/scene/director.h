#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/size.h"
#include "engine/base/vec2.h"

namespace engine::render {
class Renderer;
}

namespace engine {

class ActionManager;
class EventDispatcher;
class Scene;
class Scheduler;
class TransitionScene;

// How the design resolution maps to the screen. FixedWidth: the design width always spans the screen
// width, and the design height follows the screen's aspect ratio.
enum class ResolutionPolicy { FixedWidth };

// Runs the scenes: the design resolution, the running scene and switches between scenes (with or
// without a transition), and the frame step that drives actions, schedules and the release pool.
// Time is injected: nothing happens but through step(dt). There is one current Director per process,
// reached with getInstance(); tests replace it with resetInstance(), and nodes keep using the Director
// that was current when they were created.
class Director {
  public:
    static Director* getInstance();
    // Destroys the current Director (ending its scenes) and makes a fresh one current.
    static Director* resetInstance();
    // Destroys the current Director; the next getInstance() makes a new one.
    static void destroyInstance();

    Director(const Director&) = delete;
    Director& operator=(const Director&) = delete;
    ~Director();

    // The screen in pixels; 640 x 1136 until the host says otherwise. The design resolution in effect
    // is worked out again for the new frame.
    void setFrameSize(float width, float height);
    const Size& getFrameSize() const { return _frameSize; }
    // With FixedWidth, the design width spans the screen width and the design height becomes
    // ceil(screen height / (screen width / design width)), whatever height was asked for.
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    // The size that was asked for, before the policy adapted it to the frame.
    const Size& getDesignResolutionSize() const { return _requestedDesignSize; }
    // The design size in effect, in design units; the whole of it is visible.
    const Size& getWinSize() const { return _designSize; }
    const Size& getVisibleSize() const { return _designSize; }
    Vec2 getVisibleOrigin() const { return {0, 0}; }
    // Screen pixels per design unit.
    float getScaleFactor() const { return _scale; }
    // A screen pixel position (origin top left, y down) in world design coordinates (origin bottom left).
    Vec2 convertScreenToWorld(const Vec2& pixel) const;

    // The frame interval the host should keep, in seconds (1/60 by default); ignored unless positive.
    void setAnimationInterval(double seconds);
    double getAnimationInterval() const { return _animationInterval; }
    // Pauses and resumes the frame loop (the app in the background): while stopped, step() does nothing
    // at all, so no action, schedule or scene switch advances.
    void stopAnimation() { _animating = false; }
    void startAnimation() { _animating = true; }
    bool isAnimating() const { return _animating; }

    // Scene switches take effect at the start of the next step. A TransitionScene brings in its scene
    // over its duration; the old scene exits when the transition ends.
    void runWithScene(Scene* scene);
    void replaceScene(Scene* scene);
    // The running scene: during a transition, the transition itself.
    Scene* getRunningScene() const { return _runningScene; }
    bool isInTransition() const;

    // One frame: the pending scene switch, then actions, schedules and the transition advance by dt,
    // then the release pool is drained. Needs no renderer.
    void step(float dt);
    // Draws the running scene (or the transition), then answers the screen captures asked for.
    void drawScene(render::Renderer& renderer);

    // Asks for the next drawn frame to be written to `path` as a PNG. When the frame has been drawn
    // (or the host has no pixels to give), `done` hears whether the file was written and the path.
    using CaptureCallback = std::function<void(bool succeeded, const std::string& path)>;
    void captureScreen(const std::string& path, CaptureCallback done);
    bool hasPendingCapture() const { return !_captures.empty(); }
    // Reports every capture still waiting as failed; for a host that draws nothing.
    void failPendingCaptures();
    unsigned getTotalFrames() const { return _totalFrames; }

    // Asks to end: at the next step the running scene exits and isEnded() becomes true; the host then
    // closes the app.
    void end() { _endRequested = true; }
    bool isEnded() const { return _ended; }
    // An end asked for and not yet taken; a host that asks the player first withdraws it with
    // cancelEnd before the next step.
    bool isEndRequested() const { return _endRequested && !_ended; }
    void cancelEnd() { _endRequested = false; }

    Scheduler* getScheduler() const { return _scheduler.get(); }
    ActionManager* getActionManager() const { return _actionManager.get(); }
    EventDispatcher* getEventDispatcher() const { return _eventDispatcher.get(); }

  private:
    Director();
    void applyNextScene();
    void finishTransition();
    void endScenes();
    void applyDesignResolution();
    void answerCaptures(render::Renderer& renderer);

    struct Capture {
        std::string path;
        CaptureCallback done;
    };

    std::unique_ptr<Scheduler> _scheduler;
    std::unique_ptr<ActionManager> _actionManager;
    std::unique_ptr<EventDispatcher> _eventDispatcher;

    Size _frameSize{640, 1136};
    Size _requestedDesignSize{640, 1136};
    Size _designSize{640, 1136};
    float _scale = 1.0f;
    double _animationInterval = 1.0 / 60;
    bool _animating = true;

    Scene* _runningScene = nullptr;
    Scene* _nextScene = nullptr;
    TransitionScene* _transition = nullptr;
    unsigned _totalFrames = 0;
    std::vector<Capture> _captures;
    bool _endRequested = false;
    bool _ended = false;
};

}  // namespace engine
