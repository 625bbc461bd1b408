#pragma once

#include "engine/platform/application.h"
#include "engine/render/texture_archive.h"

// The game as the host drives it: the start sequence, and saving and crediting around the background.
class AppDelegate : public engine::platform::Application {
  public:
    // `archiveKey` decrypts the sprite sheets; it comes from the asset build.
    explicit AppDelegate(const engine::render::ArchiveKey& archiveKey);

    void initGLContextAttrs() override;
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

    // The shared sheets, in the order they are loaded.
    static const char* const SHARED_SHEETS[];

  private:
    engine::render::ArchiveKey _archiveKey;
};
