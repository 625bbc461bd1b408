#include "engine/nodes/clipping_node.h"

#include <algorithm>
#include <cmath>

#include "engine/nodes/sprite.h"
#include "engine/render/renderer.h"

namespace engine {

ClippingNode* ClippingNode::create() {
    return createNode(new ClippingNode());
}

ClippingNode* ClippingNode::create(Node* stencil) {
    ClippingNode* node = create();
    if (node) {
        node->setStencil(stencil);
    }
    return node;
}

ClippingNode::~ClippingNode() {
    if (_stencil && _stencil->isRunning()) {
        _stencil->onExit();
    }
}

void ClippingNode::setStencil(Node* stencil) {
    if (stencil == _stencil.get()) {
        return;
    }
    if (_stencil && _stencil->isRunning()) {
        _stencil->onExitTransitionDidStart();
        _stencil->onExit();
    }
    _stencil = stencil;
    if (_stencil && isRunning()) {
        _stencil->onEnter();
        _stencil->onEnterTransitionDidFinish();
    }
}

Rect ClippingNode::stencilArea() const {
    const Size& size = _stencil->getContentSize();
    auto* sprite = dynamic_cast<Sprite*>(_stencil.get());
    render::SpriteFrame* frame = sprite ? sprite->getSpriteFrame() : nullptr;
    if (!frame || !frame->getTexture()) {
        return {0, 0, size.width, size.height};
    }
    const render::Texture* texture = frame->getTexture();
    if (_cache.frame == frame && _cache.generation == texture->getGeneration() &&
        _cache.threshold == _alphaThreshold && _cache.flipX == sprite->isFlippedX() &&
        _cache.flipY == sprite->isFlippedY()) {
        return _cache.area;
    }
    // The bounds of the pixels that count, found in the texture's own copy of its pixels.
    const render::RgbaImage& image = texture->getImage();
    const Rect& rect = frame->getRect();
    int left = std::max(0, static_cast<int>(rect.getMinX()));
    int top = std::max(0, static_cast<int>(rect.getMinY()));
    int right = std::min(image.width, static_cast<int>(rect.getMaxX()));
    int bottom = std::min(image.height, static_cast<int>(rect.getMaxY()));
    auto limit = static_cast<int>(std::floor(std::clamp(_alphaThreshold, 0.0f, 1.0f) * 255.0f));
    int minX = right, maxX = left - 1, minY = bottom, maxY = top - 1;
    for (int y = top; y < bottom; ++y) {
        const uint8_t* row = image.pixels.data() + (static_cast<size_t>(y) * image.width) * 4;
        for (int x = left; x < right; ++x) {
            if (row[x * 4 + 3] > limit) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
        }
    }
    Rect area;
    if (maxX >= minX) {
        // Texture rows run downwards; the sprite's space runs upwards from the trimmed rectangle.
        Rect trimmed = frame->getTrimmedRectInOriginal();
        float x = trimmed.getMinX() + static_cast<float>(minX - left);
        float y = trimmed.getMaxY() - static_cast<float>(maxY + 1 - top);
        float w = static_cast<float>(maxX - minX + 1);
        float h = static_cast<float>(maxY - minY + 1);
        if (sprite->isFlippedX()) {
            x = size.width - (x + w);
        }
        if (sprite->isFlippedY()) {
            y = size.height - (y + h);
        }
        area = {x, y, w, h};
    }
    _cache = {frame, texture->getGeneration(), _alphaThreshold, sprite->isFlippedX(), sprite->isFlippedY(),
              area};
    return area;
}

Rect ClippingNode::clipFor(const AffineTransform& nodeToWorld) const {
    AffineTransform stencilToWorld = nodeToWorld.after(_stencil->getNodeToParentTransform());
    return stencilToWorld.applyToRect(stencilArea());
}

Rect ClippingNode::getClippingWorldRect() const {
    if (!_stencil) {
        return {-1e9f, -1e9f, 2e9f, 2e9f};
    }
    return clipFor(getNodeToWorldTransform());
}

void ClippingNode::visit(render::Renderer& renderer, const AffineTransform& parentToWorld) {
    if (!isVisible()) {
        return;
    }
    if (!_stencil) {
        Node::visit(renderer, parentToWorld);
        return;
    }
    Rect clip = clipFor(parentToWorld.after(getNodeToParentTransform()));
    if (!_stencil->isVisible() || clip.size.width <= 0 || clip.size.height <= 0) {
        return;  // an invisible or empty stencil lets nothing through
    }
    renderer.pushClipRect(clip);
    Node::visit(renderer, parentToWorld);
    renderer.popClipRect();
}

void ClippingNode::onEnter() {
    Node::onEnter();
    if (_stencil && !_stencil->isRunning()) {
        _stencil->onEnter();
    }
}

void ClippingNode::onEnterTransitionDidFinish() {
    Node::onEnterTransitionDidFinish();
    if (_stencil) {
        _stencil->onEnterTransitionDidFinish();
    }
}

void ClippingNode::onExitTransitionDidStart() {
    if (_stencil) {
        _stencil->onExitTransitionDidStart();
    }
    Node::onExitTransitionDidStart();
}

void ClippingNode::onExit() {
    if (_stencil && _stencil->isRunning()) {
        _stencil->onExit();
    }
    Node::onExit();
}

void ClippingNode::cleanup() {
    if (_stencil) {
        _stencil->cleanup();
    }
    Node::cleanup();
}

}  // namespace engine
