#pragma once

#include <set>
#include <string>
#include <vector>

#include "engine/platform/audio_engine.h"

namespace engine::platform {

class FileService;

// A silent audio engine that keeps what it was asked to do: for tests, and for runs on machines
// without sound. Music counts as playing from a play until a stop (a track that would end by itself
// is not followed).
class NullAudioEngine : public AudioEngine {
  public:
    // One request, in the order received. Only the fields that the operation takes are set.
    struct Call {
        std::string operation;  // the name of the AudioEngine operation
        std::string file;
        bool loop = false;
        float pitch = 0, pan = 0, gain = 0, volume = 0;
        unsigned id = 0;
    };

    // With `files`, names are resolved there and a missing one is reported and not played (so a
    // silent run still proves that every sound exists); without, every name counts as present.
    explicit NullAudioEngine(const FileService* files);

    void playBackgroundMusic(const std::string& file, bool loop) override;
    void stopBackgroundMusic() override;
    bool isBackgroundMusicPlaying() const override { return _musicPlaying; }
    void preloadBackgroundMusic(const std::string& file) override;
    void setBackgroundMusicVolume(float volume) override;
    float getBackgroundMusicVolume() const override { return _musicVolume; }

    unsigned playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) override;
    void stopEffect(unsigned id) override;
    void stopAllEffects() override;
    void preloadEffect(const std::string& file) override;
    void setEffectsVolume(float volume) override;
    float getEffectsVolume() const override { return _effectsVolume; }

    const std::vector<Call>& getCalls() const { return _calls; }
    void clearCalls() { _calls.clear(); }
    // The track of the last successful playBackgroundMusic ("" before any).
    const std::string& getMusicFile() const { return _musicFile; }
    const std::set<std::string>& getPreloaded() const { return _preloaded; }

  private:
    bool exists(const std::string& file) const;

    const FileService* _files;
    std::vector<Call> _calls;
    std::string _musicFile;
    bool _musicPlaying = false;
    float _musicVolume = 1;
    float _effectsVolume = 1;
    unsigned _nextEffectId = 1;
    std::set<std::string> _preloaded;
};

}  // namespace engine::platform
