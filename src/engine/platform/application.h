#pragma once

#include <string>

namespace engine::platform {

// The game as a host sees it: the lifecycle hooks a host drives, in this order: initGLContextAttrs
// once, applicationDidFinishLaunching once, then any number of background / foreground pairs. One
// instance exists at a time; it registers itself while it lives.
class Application {
  public:
    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The living instance, or null.
    static Application* getInstance();

    // Before the display is made: the place to ask for surface attributes. Does nothing by default.
    virtual void initGLContextAttrs() {}
    // The display exists; sets up and runs the first scene. False when the game cannot start, which
    // ends the run.
    virtual bool applicationDidFinishLaunching() = 0;
    // The app stops being shown (home button, window minimised, quit): pause and save here.
    virtual void applicationDidEnterBackground() = 0;
    // The app is shown again after applicationDidEnterBackground.
    virtual void applicationWillEnterForeground() = 0;

    // Opens an address with the platform's handler (see Device::openURL).
    bool openURL(const std::string& url);
};

}  // namespace engine::platform
