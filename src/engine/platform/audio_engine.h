#pragma once

#include <string>

namespace engine::platform {

// Plays one background music track and any number of overlapping sound effects. Files are asset
// names resolved through the FileService; a name that resolves to no file is reported with
// reportMissingAsset("sound", name) and plays nothing. Volumes are 0 (silent) to 1 (full). Main
// thread only.
class AudioEngine {
  public:
    virtual ~AudioEngine() = default;

    // The engine the game plays through: the one installed with setInstance, or a silent one that
    // records nothing when none is.
    static AudioEngine& getInstance();
    // Installs the engine (not owned; it must outlive its use). Null restores the silent one.
    static void setInstance(AudioEngine* engine);
    // Drops the installed and the silent engine; the next getInstance makes a fresh silent one. For
    // tests.
    static void resetInstance();

    // Starts `file` from its beginning, replacing the music that was playing. `loop`: forever.
    virtual void playBackgroundMusic(const std::string& file, bool loop) = 0;
    // Stops the music; the track stays loaded, so playing it again starts at once.
    virtual void stopBackgroundMusic() = 0;
    virtual bool isBackgroundMusicPlaying() const = 0;
    // Loads a track ahead of its first play.
    virtual void preloadBackgroundMusic(const std::string& file) = 0;
    virtual void setBackgroundMusicVolume(float volume) = 0;
    virtual float getBackgroundMusicVolume() const = 0;

    // Plays an effect over whatever else sounds. `pitch` 1 is the recorded pitch, `pan` -1 (left) to
    // 1 (right), `gain` scales the effects volume. Answers an id for stopEffect, 0 when nothing plays.
    virtual unsigned playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) = 0;
    virtual void stopEffect(unsigned id) = 0;
    virtual void stopAllEffects() = 0;
    virtual void preloadEffect(const std::string& file) = 0;
    // Applies to the effects that sound now and to later ones.
    virtual void setEffectsVolume(float volume) = 0;
    virtual float getEffectsVolume() const = 0;
};

}  // namespace engine::platform
