#include "engine/platform/audio_engine.h"

#include "engine/platform/audio/null/null_audio_engine.h"

namespace engine::platform {

namespace {
AudioEngine* g_shared = nullptr;
}  // namespace

AudioEngine& AudioEngine::getInstance() {
    if (g_shared != nullptr) {
        return *g_shared;
    }
    static NullAudioEngine silent(nullptr);
    return silent;
}

void AudioEngine::setInstance(AudioEngine* engine) {
    g_shared = engine;
}

}  // namespace engine::platform
