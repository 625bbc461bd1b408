#pragma once

#include <functional>
#include <string>

namespace engine::platform {
class AudioEngine;
class SettingsStore;
}  // namespace engine::platform

// The game's music and effects: remembers which music track should be playing, honours the "sound"
// (music) and "se" (effects) settings (on only when exactly 1), and keeps the fever track while a
// fever runs. The game uses the process-wide instance; tests construct their own.
class AudioManager {
  public:
    // Whether a fever or a share fever runs now.
    using FeverQuery = std::function<bool()>;

    // The process-wide instance, created on the first call over the shared audio engine, the user
    // settings and the player's fever state, and never destroyed. Both are taken at that call, so the
    // host installs them first.
    static AudioManager* getInstance();
    // Installs `instance` (borrowed; it must outlive its use) in place of the built-in one; null goes
    // back to the built-in one.
    static void setInstance(AudioManager* instance);
    // Drops the installed and the built-in instance; the next getInstance makes a fresh one. For tests.
    static void resetInstance();

    // The references are borrowed and must outlive the object.
    AudioManager(engine::platform::AudioEngine& audio, engine::platform::SettingsStore& settings,
                 FeverQuery isFever);

    // Makes `name` the current track and plays it looping when music is on. A track that is already
    // current is not restarted; the fever track does not replace "enemy_battle.mp3"; "bgm.mp3" asked
    // for during a fever becomes "fever00.mp3". The track becomes current even with music off.
    void playBGM(const std::string& name);
    // Plays an effect once (pitch 1, centred, full gain) when effects are on.
    void playSE(const std::string& name);
    // Plays the current track again from its start, looping, when music is on (and a track was named).
    void restartBGM();
    // Stops the music, keeping it loaded; the current track stays what it was.
    void stopBGM();

    // The current track; empty before the first playBGM.
    const std::string& getCurrentBGM() const { return _currentBGM; }

    static constexpr const char* BGM = "bgm.mp3";
    static constexpr const char* FEVER_BGM = "fever00.mp3";
    static constexpr const char* BATTLE_BGM = "enemy_battle.mp3";

  private:
    bool isMusicOn() const;

    engine::platform::AudioEngine& _audio;
    engine::platform::SettingsStore& _settings;
    FeverQuery _isFever;
    std::string _currentBGM;
};
