/*
 * Keeps the clock of a scene change and turns it into the progress that visit hands to the
 * subclass's drawTransition. begin must come before onEnter, because onEnter tells the outgoing
 * scene that it is leaving and can do so only once begin has stored it.
 */
#include "engine/scene/transition_scene.h"

#include <algorithm>

#include "engine/base/log.h"
#include "engine/scene/director.h"

namespace engine {

namespace {

template <typename T>
T* createTransition(T* transition, Scene* scene) {
    // The caller has already allocated the transition, so it is deleted here. This check also lets
    // onEnter and the drawing code use the incoming scene without testing it for null.
    if (!scene) {
        log::error("transition: null scene");
        delete transition;
        return nullptr;
    }
    return createNode(transition);
}

}  // namespace

// A negative duration becomes 0, which makes the transition finished from the start.
TransitionScene::TransitionScene(float duration, Scene* inScene)
    : _duration(std::max(duration, 0.0f)), _inScene(inScene) {}

bool TransitionScene::init() {
    return Scene::init();
}

float TransitionScene::getProgress() const {
    // Avoids a division by zero.
    if (_duration <= 0) {
        return 1.0f;
    }
    // The last step may overshoot: 1.1 s of a 1 s transition still gives 1.
    return static_cast<float>(std::min(1.0, _elapsed / _duration));
}

void TransitionScene::begin(Scene* outScene) {
    _outScene = outScene;
    _elapsed = 0;
}

void TransitionScene::onEnter() {
    Scene::onEnter();
    if (_outScene) {
        _outScene->onExitTransitionDidStart();
    }
    _inScene->onEnter();
}

void TransitionScene::visit(render::Renderer& renderer, const AffineTransform& parentToWorld) {
    drawTransition(renderer, parentToWorld, getProgress());
}

TransitionFade* TransitionFade::create(float duration, Scene* scene, const Color3B& color) {
    return createTransition(new TransitionFade(duration, scene, color), scene);
}

TransitionMoveInB* TransitionMoveInB::create(float duration, Scene* scene) {
    return createTransition(new TransitionMoveInB(duration, scene), scene);
}

TransitionProgressVertical* TransitionProgressVertical::create(float duration, Scene* scene) {
    return createTransition(new TransitionProgressVertical(duration, scene), scene);
}

}  // namespace engine
