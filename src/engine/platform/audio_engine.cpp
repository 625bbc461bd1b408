/*
 * Routes the three static accessors to one service slot, a function-local static built on first
 * use, whose factory makes the silent engine; installing or resetting acts on that same slot.
 */
#include "engine/platform/audio_engine.h"

#include "engine/base/service.h"
#include "engine/platform/audio/null/null_audio_engine.h"

namespace engine::platform {

namespace {
engine::ServiceSlot<AudioEngine>& slot() {
    static engine::ServiceSlot<AudioEngine> slot(
        []() -> std::unique_ptr<AudioEngine> { return std::make_unique<NullAudioEngine>(nullptr); });
    return slot;
}
}  // namespace

AudioEngine& AudioEngine::getInstance() {
    return slot().get();
}

void AudioEngine::setInstance(AudioEngine* engine) {
    slot().install(engine);
}

void AudioEngine::resetInstance() {
    slot().reset();
}

}  // namespace engine::platform
