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
    // Voices of the effect `file` sounding now.
    int getPlayingVoiceCount(const std::string& file) const;

    // The mixer never uses more channels than this.
    static constexpr int MAX_CHANNELS = 256;
    // At most this many copies of one effect played once sound together: a new one takes over the
    // oldest, as more copies of the same sound only add noise. Looping effects are held by their
    // callers until stopped and are never taken over. With every channel busy, a new effect takes the
    // oldest voice played once; it plays nothing only when every channel loops. Neither is logged as
    // a fault.
    static constexpr int MAX_VOICES_PER_EFFECT = 4;

  private:
    // The loaded sound of `file` from `cache`, decoded by `decode` and kept at its first use; null
    // (reported when the file is missing, logged when it does not decode) when there is none.
    template <typename Sound>
    Sound* loadCached(std::map<std::string, Sound*>& cache, const std::string& file,
                      Sound* (*decode)(const FileService& files, const std::string& path));
    Mix_Music* loadMusic(const std::string& file);
    Mix_Chunk* loadEffect(const std::string& file);
    int freeChannel();
    // The channel a new play of `chunk` takes, after stopping what it replaces; -1 for none.
    int channelFor(const Mix_Chunk* chunk, const std::string& file);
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
    // Per channel: the effect it last played and whether that loops.
    std::vector<const Mix_Chunk*> _channelChunk;
    std::vector<bool> _channelLoops;
    unsigned _nextEffectId = 1;
};

}  // namespace engine::platform
