/*
 * Draws one frame of a scene change from a progress t that runs from 0 to 1. The slide and the
 * uncovering visit the outgoing scene first, if there is one, and then the incoming scene over it,
 * while the fade visits just one of the two and lays a colour on top.
 */
#include <algorithm>
#include <cmath>

#include "engine/render/renderer.h"
#include "engine/scene/director.h"
#include "engine/scene/transition_scene.h"

namespace engine {

void TransitionFade::drawTransition(render::Renderer& renderer, const AffineTransform& parentToWorld,
                                    float t) {
    // First half: the old scene under a colour growing opaque; second half: the new scene under it
    // clearing.
    Scene* shown = t < 0.5f ? getOutScene() : getInScene();
    if (shown) {
        shown->visit(renderer, parentToWorld);
    }
    // The cover peaks at the moment the scenes are swapped, which hides the cut: t = 0.25 gives
    // 0.5 and alpha 128, t = 0.5 gives 1 and alpha 255, t = 0.75 gives 128 again.
    float cover = t < 0.5f ? t * 2.0f : (1.0f - t) * 2.0f;
    auto alpha = static_cast<uint8_t>(std::lround(std::clamp(cover, 0.0f, 1.0f) * 255.0f));
    Size size = getDirector()->getWinSize();
    renderer.fillRect(parentToWorld, Rect(0, 0, size.width, size.height), Color4B(_color, alpha));
}

void TransitionMoveInB::drawTransition(render::Renderer& renderer, const AffineTransform& parentToWorld,
                                       float t) {
    if (Scene* out = getOutScene()) {
        out->visit(renderer, parentToWorld);
    }
    // For a height of 1000, t = 0.25 gives -750 and t = 1 gives 0.
    float offset = -getDirector()->getWinSize().height * (1.0f - t);
    AffineTransform shifted = AffineTransform{1, 0, 0, 1, 0, offset}.after(parentToWorld);
    getInScene()->visit(renderer, shifted);
}

void TransitionProgressVertical::drawTransition(render::Renderer& renderer,
                                                const AffineTransform& parentToWorld, float t) {
    if (Scene* out = getOutScene()) {
        out->visit(renderer, parentToWorld);
    }
    Size size = getDirector()->getWinSize();
    Rect uncovered = parentToWorld.applyToRect(Rect(0, 0, size.width, size.height * t));
    renderer.pushClipRect(uncovered);
    getInScene()->visit(renderer, parentToWorld);
    // Has to match the push above, or the clip would stay on for what is drawn next.
    renderer.popClipRect();
}

}  // namespace engine
