/*
 * Flies a tappable visitor across the field and hands a tap over to the castle screen's callback.
 * The visit ends in one of two ways, the full crossing or the exit after a tap, and both bring the
 * normal music back and remove the node. A flag makes sure that only one tap counts.
 */
#include "characters/owl.h"

#include "characters/flight_route.h"
#include "characters/frame_animation.h"
#include "characters/tap_listener.h"
#include "engine/action/animate.h"
#include "engine/action/colour_actions.h"
#include "engine/action/composite_actions.h"
#include "engine/action/instant_actions.h"
#include "engine/action/transform_actions.h"
#include "engine/render/sprite_frame_cache.h"
#include "services/audio_manager.h"
#include "state/data_manager.h"

namespace {

constexpr const char* PICTURES[2] = {"random_item00_a.png", "random_item00_b.png"};
constexpr float PICTURE_SECONDS = 0.2f;
constexpr float FADE_SECONDS = 1.0f;

}  // namespace

Owl* Owl::create(const FieldServices& services) {
    return engine::createNode(new Owl(services));
}

bool Owl::init() {
    auto* frame = engine::render::SpriteFrameCache::getInstance().getSpriteFrameByName(PICTURES[0]);
    if (!frame) {
        return false;
    }
    setSpriteFrame(frame);
    listenForTaps(this, [this] { tap(); });
    return true;
}

// The pictures and the rocking run as two separate endless actions, because neither would ever
// finish and let the other follow in a sequence.
void Owl::startFlightLook() {
    runAction(
        engine::RepeatForever::create(createFrameAnimation({PICTURES[0], PICTURES[1]}, PICTURE_SECONDS)));
    runAction(engine::RepeatForever::create(createFlightSwing()));
}

void Owl::move() {
    startFlightLook();
    // Copied to a local so that the callback holds the audio pointer itself and does not reach
    // through the owl.
    AudioManager* audio = _services.audio;
    runAction(
        engine::Sequence::create(createFlightRoute(*getDirector(), _services.data->getRandom(), LEGS),
                                 engine::FadeOut::create(FADE_SECONDS),
                                 engine::CallFunc::create([audio] { audio->playBGM(AudioManager::BGM); }),
                                 engine::RemoveSelf::create()));
}

void Owl::tap() {
    if (_touched) {
        return;
    }
    // Set before anything else happens, so a tap that arrives during the callback or the exit
    // flight is ignored.
    _touched = true;
    _services.audio->playSE("item_tap1.mp3");
    // The crossing would have done this at its end, but its remaining steps are dropped by the
    // stop below.
    _services.audio->playBGM(AudioManager::BGM);
    stopAllActions();
    if (_showMovieWindow) {
        _showMovieWindow();
    }
    // The stop removed the endless look as well, so it is started afresh for the exit.
    startFlightLook();
    // Keeps the height at which the owl was tapped, so it leaves in a level line.
    runAction(engine::Sequence::create(engine::MoveTo::create(EXIT_SECONDS, {EXIT_X, getPositionY()}),
                                       engine::FadeOut::create(FADE_SECONDS), engine::RemoveSelf::create()));
}
