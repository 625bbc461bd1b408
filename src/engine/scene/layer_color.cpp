/*
 * Builds a layer filled with one colour and draws it as a single rectangle. The colour passed in
 * is split: its red, green and blue become the node's colour and its alpha the node's opacity, so
 * draw picks up later changes to either.
 */
#include "engine/scene/layer_color.h"

#include "engine/render/renderer.h"
#include "engine/scene/director.h"

namespace engine {

LayerColor* LayerColor::create(const Color4B& color) {
    auto* layer = new LayerColor();
    if (layer->initWithColor(color)) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    auto* layer = new LayerColor();
    if (layer->initWithColor(color, width, height)) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool LayerColor::initWithColor(const Color4B& color) {
    Size size = getDirector()->getVisibleSize();
    return initWithColor(color, size.width, size.height);
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
    if (!Layer::init()) {
        return false;
    }
    setContentSize({width, height});
    setColor({color.r, color.g, color.b});
    setOpacity(color.a);
    setCascadeOpacityEnabled(false);
    setCascadeColorEnabled(false);
    return true;
}

void LayerColor::draw(render::Renderer& renderer, const AffineTransform& nodeToWorld) {
    const Size& size = getContentSize();
    // The rectangle starts at the origin because nodeToWorld already carries position, anchor,
    // scale and rotation. The displayed values include what a cascading parent passes down.
    renderer.fillRect(nodeToWorld, Rect(0, 0, size.width, size.height),
                      Color4B(getDisplayedColor(), getDisplayedOpacity()));
}

}  // namespace engine
