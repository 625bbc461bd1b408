/*
 * Plays music and sound effects through SDL_mixer. Decoded sounds stay cached under the requested
 * name until the destructor, and an effect goes from the cache to a channel chosen by channelFor,
 * then to the mixer. Four parallel arrays, indexed by mixer channel, remember the gain, id, chunk
 * and looping flag of the last effect put there; they outlive the sound, so code reading them also
 * asks Mix_Playing. When no device opens, the arrays stay empty and loading yields null, which
 * keeps play requests away from the mixer.
 */
#include "engine/platform/audio/sdl/sdl_audio_engine.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/base/log.h"
#include "engine/base/missing_assets.h"
#include "engine/platform/file_service.h"

namespace engine::platform {

namespace {

constexpr int FIRST_CHANNELS = 16;

// Maps 0..1 onto the mixer's integer scale, where MIX_MAX_VOLUME is 128: 0.5 gives 64. Clamping
// also matters below zero, because the mixer takes a negative volume as a query and changes
// nothing.
int mixerVolume(float volume) {
    return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

}  // namespace

SdlAudioEngine::SdlAudioEngine(const FileService& files) : _files(files) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log::warning("audio: no audio device (%s); playing nothing", SDL_GetError());
        return;
    }
    Mix_Init(MIX_INIT_MP3);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        log::warning("audio: cannot open the mixer (%s); playing nothing", Mix_GetError());
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    _open = true;
    // The arrays take the size the mixer reports, which need not be the number requested.
    int channels = Mix_AllocateChannels(FIRST_CHANNELS);
    _channelGain.assign(static_cast<size_t>(channels), 1.0f);
    _channelId.assign(static_cast<size_t>(channels), 0);
    _channelChunk.assign(static_cast<size_t>(channels), nullptr);
    _channelLoops.assign(static_cast<size_t>(channels), false);
}

SdlAudioEngine::~SdlAudioEngine() {
    if (!_open) {
        return;
    }
    // Teardown runs opposite to setup: playback stops, then the sounds are freed while the mixer
    // is still open, then the mixer and the audio subsystem close.
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    for (auto& [name, music] : _music) {
        Mix_FreeMusic(music);
    }
    for (auto& [name, chunk] : _effects) {
        Mix_FreeChunk(chunk);
    }
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// Only successes are cached, so a missing or undecodable file is tried and reported again on each
// request. The path is resolved before _open is checked, so a run without a device still reports
// missing sounds.
template <typename Sound>
Sound* SdlAudioEngine::loadCached(std::map<std::string, Sound*>& cache, const std::string& file,
                                  Sound* (*decode)(const FileService& files, const std::string& path)) {
    auto found = cache.find(file);
    if (found != cache.end()) {
        return found->second;
    }
    const std::string path = _files.fullPathForFilename(file);
    if (path.empty()) {
        reportMissingAsset("sound", file);
        return nullptr;
    }
    if (!_open) {
        return nullptr;
    }
    Sound* sound = decode(_files, path);
    if (sound == nullptr) {
        log::warning("audio: cannot decode %s: %s", path.c_str(), Mix_GetError());
        return nullptr;
    }
    cache.emplace(file, sound);
    return sound;
}

Mix_Music* SdlAudioEngine::loadMusic(const std::string& file) {
    return loadCached<Mix_Music>(
        _music, file, [](const FileService&, const std::string& path) { return Mix_LoadMUS(path.c_str()); });
}

Mix_Chunk* SdlAudioEngine::loadEffect(const std::string& file) {
    return loadCached<Mix_Chunk>(_effects, file, [](const FileService& files, const std::string& path) {
        // Decoded from memory, and the stream closed here: the mixer's own file loader leaks its stream
        // when a file is too short to be a sound.
        const std::vector<uint8_t> data = files.getDataFromFile(path);
        // The stream reads `data` in place, so the vector must outlive it; the chunk owns its
        // decoded samples and needs neither afterwards. An empty file gives a null stream and ends
        // as a decode failure.
        SDL_RWops* stream = SDL_RWFromConstMem(data.data(), static_cast<int>(data.size()));
        Mix_Chunk* chunk = stream ? Mix_LoadWAV_RW(stream, 0) : nullptr;
        if (stream) {
            SDL_RWclose(stream);
        }
        return chunk;
    });
}

void SdlAudioEngine::playBackgroundMusic(const std::string& file, bool loop) {
    Mix_Music* music = loadMusic(file);
    if (music == nullptr) {
        return;
    }
    // Here the count is the number of plays, so 1 means once; Mix_PlayChannel counts repeats
    // instead, so playEffect passes 0 for once.
    if (Mix_PlayMusic(music, loop ? -1 : 1) != 0) {
        log::warning("audio: cannot play %s: %s", file.c_str(), Mix_GetError());
    }
}

void SdlAudioEngine::stopBackgroundMusic() {
    if (_open) {
        Mix_HaltMusic();
    }
}

bool SdlAudioEngine::isBackgroundMusicPlaying() const {
    // The mixer counts paused music as playing, hence the second test.
    return _open && Mix_PlayingMusic() != 0 && Mix_PausedMusic() == 0;
}

void SdlAudioEngine::preloadBackgroundMusic(const std::string& file) {
    loadMusic(file);
}

void SdlAudioEngine::setBackgroundMusicVolume(float volume) {
    _musicVolume = std::clamp(volume, 0.0f, 1.0f);
    if (_open) {
        Mix_VolumeMusic(mixerVolume(_musicVolume));
    }
}

// Returns the lowest idle channel, or grows the pool by doubling and returns the first new one:
// with 16 busy channels and room for 32, that is channel 16. Gives -1 at the limit or when the
// mixer adds none.
int SdlAudioEngine::freeChannel() {
    const int channels = static_cast<int>(_channelGain.size());
    for (int channel = 0; channel < channels; ++channel) {
        if (Mix_Playing(channel) == 0) {
            return channel;
        }
    }
    if (channels >= MAX_CHANNELS) {
        return -1;
    }
    const int grown = Mix_AllocateChannels(std::min(channels * 2, MAX_CHANNELS));
    _channelGain.resize(static_cast<size_t>(grown), 1.0f);
    _channelId.resize(static_cast<size_t>(grown), 0);
    _channelChunk.resize(static_cast<size_t>(grown), nullptr);
    _channelLoops.resize(static_cast<size_t>(grown), false);
    return grown > channels ? channels : -1;
}

int SdlAudioEngine::channelFor(const Mix_Chunk* chunk, const std::string& file) {
    // The oldest once-played voice of `chunk`, and the oldest once-played voice of all: the ones
    // taken over when the effect or the mixer has no room left. Ids grow with every play.
    int oldestOfEffect = -1;
    int oldest = -1;
    int voices = 0;
    for (size_t channel = 0; channel < _channelId.size(); ++channel) {
        // Looping effects are never taken over and do not count towards the effect's voice limit.
        if (_channelLoops[channel] || Mix_Playing(static_cast<int>(channel)) == 0) {
            continue;
        }
        if (oldest < 0 || _channelId[channel] < _channelId[static_cast<size_t>(oldest)]) {
            oldest = static_cast<int>(channel);
        }
        if (_channelChunk[channel] == chunk) {
            ++voices;
            if (oldestOfEffect < 0 || _channelId[channel] < _channelId[static_cast<size_t>(oldestOfEffect)]) {
                oldestOfEffect = static_cast<int>(channel);
            }
        }
    }
    // The per-effect limit comes first: an effect at its limit replaces its own oldest voice even
    // while other channels are idle.
    int channel = voices >= MAX_VOICES_PER_EFFECT ? oldestOfEffect : freeChannel();
    if (channel < 0) {
        channel = oldest;
    }
    if (channel < 0) {
        log::debug("audio: every channel holds a looping effect; %s is not played", file.c_str());
        return -1;
    }
    // The mixer drops a channel's panning when its sound ends. Halting the old voice now keeps
    // that from wiping the balance playEffect sets before starting the new one.
    if (Mix_Playing(channel) != 0) {
        Mix_HaltChannel(channel);
    }
    return channel;
}

// The product is clamped, not the gain: gain 1.5 at effects volume 0.5 gives 0.75, or 96 of 128.
void SdlAudioEngine::applyChannelVolume(int channel) {
    Mix_Volume(channel, mixerVolume(_effectsVolume * _channelGain[static_cast<size_t>(channel)]));
}

unsigned SdlAudioEngine::playEffect(const std::string& file, bool loop, float /*pitch*/, float pan,
                                    float gain) {
    Mix_Chunk* chunk = loadEffect(file);
    if (chunk == nullptr) {
        return 0;
    }
    const int channel = channelFor(chunk, file);
    if (channel < 0) {
        return 0;
    }
    const size_t index = static_cast<size_t>(channel);
    _channelChunk[index] = chunk;
    _channelLoops[index] = loop;
    _channelGain[index] = std::max(gain, 0.0f);
    applyChannelVolume(channel);
    // Balance: both sides full at the centre, the far side fading linearly towards the edge.
    const float side = std::clamp(pan, -1.0f, 1.0f);
    // Pan 0.5 gives left 128 and right 255; pan -1 gives left 255 and right 0.
    const auto left = static_cast<Uint8>(std::lround(255.0 * std::min(1.0f, 1.0f - side)));
    const auto right = static_cast<Uint8>(std::lround(255.0 * std::min(1.0f, 1.0f + side)));
    Mix_SetPanning(channel, left, right);
    if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) < 0) {
        log::warning("audio: cannot play %s: %s", file.c_str(), Mix_GetError());
        return 0;
    }
    // A fresh id per play means an old id cannot stop a newer sound that reused the channel.
    _channelId[index] = _nextEffectId++;
    return _channelId[index];
}

void SdlAudioEngine::stopEffect(unsigned id) {
    // 0 is what playEffect returns on failure and also marks channels without an id, so it must
    // not be searched for.
    if (id == 0) {
        return;
    }
    for (size_t channel = 0; channel < _channelId.size(); ++channel) {
        if (_channelId[channel] == id) {
            Mix_HaltChannel(static_cast<int>(channel));
            _channelId[channel] = 0;
        }
    }
}

void SdlAudioEngine::stopAllEffects() {
    if (_open) {
        Mix_HaltChannel(-1);
    }
    std::fill(_channelId.begin(), _channelId.end(), 0);
}

void SdlAudioEngine::preloadEffect(const std::string& file) {
    loadEffect(file);
}

void SdlAudioEngine::setEffectsVolume(float volume) {
    _effectsVolume = std::clamp(volume, 0.0f, 1.0f);
    // Stored gains let sounds already playing follow the new volume.
    for (size_t channel = 0; channel < _channelGain.size(); ++channel) {
        applyChannelVolume(static_cast<int>(channel));
    }
}

int SdlAudioEngine::getPlayingEffectCount() const {
    return _open ? Mix_Playing(-1) : 0;
}

// Counts looping voices too, unlike the limit in channelFor.
int SdlAudioEngine::getPlayingVoiceCount(const std::string& file) const {
    auto found = _effects.find(file);
    if (!_open || found == _effects.end()) {
        return 0;
    }
    int voices = 0;
    for (size_t channel = 0; channel < _channelChunk.size(); ++channel) {
        voices +=
            _channelChunk[channel] == found->second && Mix_Playing(static_cast<int>(channel)) != 0 ? 1 : 0;
    }
    return voices;
}

}  // namespace engine::platform
