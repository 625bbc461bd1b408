#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/platform/audio_engine.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace engine::platform {

class FileService;

// The audio engine on the SDL mixer: one music stream and mixing channels for the effects, added as
// more effects overlap. Decoded tracks and effects stay loaded until the engine is destroyed. When no
// audio device can be opened the engine logs why once and plays nothing.
//
// The mixer has no per-channel resampling, so effects always play at their recorded pitch.
class SdlAudioEngine : public AudioEngine {
  public:
    explicit SdlAudioEngine(const FileService& files);
    ~SdlAudioEngine() override;
    SdlAudioEngine(const SdlAudioEngine&) = delete;
    SdlAudioEngine& operator=(const SdlAudioEngine&) = delete;

    // Whether an audio device was opened.
    bool isOpen() const { return _open; }

    void playBackgroundMusic(const std::string& file, bool loop) override;
    void stopBackgroundMusic() override;
    bool isBackgroundMusicPlaying() const override;
    void preloadBackgroundMusic(const std::string& file) override;
    void setBackgroundMusicVolume(float volume) override;
    float getBackgroundMusicVolume() const override { return _musicVolume; }

    unsigned playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) override;
    void stopEffect(unsigned id) override;
    void stopAllEffects() override;
    void preloadEffect(const std::string& file) override;
    void setEffectsVolume(float volume) override;
    float getEffectsVolume() const override { return _effectsVolume; }

    // Effects sounding now.
    int getPlayingEffectCount() const;

    // The mixer never uses more channels than this; an effect beyond it is dropped.
    static constexpr int MAX_CHANNELS = 256;

  private:
    Mix_Music* loadMusic(const std::string& file);
    Mix_Chunk* loadEffect(const std::string& file);
    int freeChannel();
    void applyChannelVolume(int channel);

    const FileService& _files;
    bool _open = false;
    std::map<std::string, Mix_Music*> _music;
    std::map<std::string, Mix_Chunk*> _effects;
    float _musicVolume = 1;
    float _effectsVolume = 1;
    // Per channel: the gain of its effect and the id it was given.
    std::vector<float> _channelGain;
    std::vector<unsigned> _channelId;
    unsigned _nextEffectId = 1;
};

}  // namespace engine::platform
