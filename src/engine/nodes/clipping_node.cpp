/*
 * Limits what a node's children draw to the part a stencil lets through. A visit finds the
 * stencil's passing bounds, carries them to the world and then either pushes a clip rectangle or
 * has the children drawn on a CpuCanvas, whose pixels are erased where the stencil does not pass.
 * The bounds of a picture stencil are cached between calls, and touch clipping reads the same
 * bounds. The stencil is kept in its own reference and not added as a child, so the enter, exit
 * and cleanup calls are handed on to it here.
 */
#include "engine/nodes/clipping_node.h"

#include <algorithm>
#include <cmath>

#include "engine/nodes/cpu_canvas.h"
#include "engine/nodes/sprite.h"
#include "engine/render/renderer.h"

namespace engine {

namespace {

// Larger stencils that need composing clip to their bounds instead: composing costs a pass over every
// pixel of the area each frame.
constexpr float MAX_COMPOSED_AREA = 1024.0f * 1024.0f;

// Answers whether the stencil lets a point of its own space through, with what it needs read once.
class StencilSampler {
  public:
    // Keeps a bare pointer to the texture's image, so a sampler must not outlive the stencil's
    // texture; compose() uses one as a local.
    StencilSampler(Node& stencil, float threshold) : _size(stencil.getContentSize()) {
        auto* sprite = dynamic_cast<Sprite*>(&stencil);
        render::SpriteFrame* frame = sprite ? sprite->getSpriteFrame() : nullptr;
        // _image stays null here, which makes passes() test the plain content rectangle.
        if (!frame || !frame->getTexture()) {
            return;
        }
        _image = &frame->getTexture()->getImage();
        _flipX = sprite->isFlippedX();
        _flipY = sprite->isFlippedY();
        _trimmed = frame->getTrimmedRectInOriginal();
        _pixels = frame->getRect();
        // Alpha must be greater than this: a threshold of 0.5 gives 127, so 128 passes; a
        // threshold of 1 gives 255 and no pixel passes.
        _limit = static_cast<int>(std::floor(std::clamp(threshold, 0.0f, 1.0f) * 255.0f));
    }

    bool passes(Vec2 p) const {
        if (!_image) {
            return p.x >= 0 && p.y >= 0 && p.x <= _size.width && p.y <= _size.height;
        }
        // Back through the mirroring into the picture, then into texture pixels (rows run downwards).
        if (_flipX) {
            p.x = _size.width - p.x;
        }
        if (_flipY) {
            p.y = _size.height - p.y;
        }
        // The open side differs per axis because y is turned over below. At the right edge x would
        // fall one column past the patch, and at the bottom edge y would fall one row past it.
        if (p.x < _trimmed.getMinX() || p.x >= _trimmed.getMaxX() || p.y <= _trimmed.getMinY() ||
            p.y > _trimmed.getMaxY()) {
            return false;
        }
        // With _pixels starting at column 40 and _trimmed at 5, a point at x = 7.5 reads column
        // floor(42.5) = 42.
        int x = static_cast<int>(std::floor(_pixels.getMinX() + (p.x - _trimmed.getMinX())));
        int y = static_cast<int>(std::floor(_pixels.getMinY() + (_trimmed.getMaxY() - p.y)));
        // A frame rectangle may reach past the picture; such pixels count as outside instead of
        // being read.
        if (x < 0 || y < 0 || x >= _image->width || y >= _image->height) {
            return false;
        }
        return _image->pixels[(static_cast<size_t>(y) * _image->width + x) * 4 + 3] > _limit;
    }

  private:
    Size _size;
    // Null for a stencil without a texture.
    const render::RgbaImage* _image = nullptr;
    bool _flipX = false;
    bool _flipY = false;
    // Where the kept pixels lie in the untrimmed picture, y upwards; _pixels is the same patch in
    // the texture, rows downwards.
    Rect _trimmed;
    Rect _pixels;
    int _limit = 0;
};

}  // namespace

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

// Somebody else may still hold the stencil, so it is stopped before this reference goes.
ClippingNode::~ClippingNode() {
    if (_stencil && _stencil->isRunning()) {
        _stencil->onExit();
    }
}

void ClippingNode::setStencil(Node* stencil) {
    // Setting the same stencil again must not make it exit and enter once more.
    if (stencil == _stencil.get()) {
        return;
    }
    // The old stencil is stopped before the assignment, which may drop the last reference to it.
    if (_stencil && _stencil->isRunning()) {
        _stencil->onExitTransitionDidStart();
        _stencil->onExit();
    }
    _stencil = stencil;
    // The node has already been entered, so no later onEnter() would start the new stencil; it
    // gets both calls now.
    if (_stencil && isRunning()) {
        _stencil->onEnter();
        _stencil->onEnterTransitionDidFinish();
    }
}

// Needs a stencil; callers test for null first. A stencil without a texture lets its whole content
// rectangle through.
Rect ClippingNode::stencilArea(bool* full) const {
    if (full) {
        *full = true;
    }
    const Size& size = _stencil->getContentSize();
    auto* sprite = dynamic_cast<Sprite*>(_stencil.get());
    render::SpriteFrame* frame = sprite ? sprite->getSpriteFrame() : nullptr;
    if (!frame || !frame->getTexture()) {
        return {0, 0, size.width, size.height};
    }
    const render::Texture* texture = frame->getTexture();
    // Reuses the last scan while these values are unchanged, since a scan reads every pixel of the
    // frame and visit() asks each time the node is drawn.
    if (_cache.frame == frame && _cache.generation == texture->getGeneration() &&
        _cache.threshold == _alphaThreshold && _cache.flipX == sprite->isFlippedX() &&
        _cache.flipY == sprite->isFlippedY()) {
        if (full) {
            *full = _cache.full;
        }
        return _cache.area;
    }
    // The bounds of the pixels that count, found in the texture's own copy of its pixels.
    const render::RgbaImage& image = texture->getImage();
    const Rect& rect = frame->getRect();
    // Cut to the picture, so that the scan cannot read outside its pixels.
    int left = std::max(0, static_cast<int>(rect.getMinX()));
    int top = std::max(0, static_cast<int>(rect.getMinY()));
    int right = std::min(image.width, static_cast<int>(rect.getMaxX()));
    int bottom = std::min(image.height, static_cast<int>(rect.getMaxY()));
    // Must be the same limit as in StencilSampler, or the bounds and the pixels tested in
    // compose() would disagree.
    auto limit = static_cast<int>(std::floor(std::clamp(_alphaThreshold, 0.0f, 1.0f) * 255.0f));
    // Starts inside out: if no pixel passes, maxX stays below minX and the area remains empty.
    int minX = right, maxX = left - 1, minY = bottom, maxY = top - 1;
    size_t passing = 0;
    for (int y = top; y < bottom; ++y) {
        const uint8_t* row = image.pixels.data() + (static_cast<size_t>(y) * image.width) * 4;
        for (int x = left; x < right; ++x) {
            if (row[x * 4 + 3] > limit) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
                ++passing;
            }
        }
    }
    // Every pixel of the bounds passes: the stencil is a rectangle.
    bool rectangle =
        passing == static_cast<size_t>(std::max(0, maxX - minX + 1)) * std::max(0, maxY - minY + 1);
    Rect area;
    if (maxX >= minX) {
        // Texture rows run downwards; the sprite's space runs upwards from the trimmed rectangle.
        Rect trimmed = frame->getTrimmedRectInOriginal();
        // For a patch 10 rows high whose trimmed rectangle spans y 0 to 10, with top = 0 and maxY
        // = 7, y becomes 10 - 8 = 2: the two empty rows at the bottom are left out.
        float x = trimmed.getMinX() + static_cast<float>(minX - left);
        float y = trimmed.getMaxY() - static_cast<float>(maxY + 1 - top);
        float w = static_cast<float>(maxX - minX + 1);
        float h = static_cast<float>(maxY - minY + 1);
        if (sprite->isFlippedX()) {
            // Mirrors the whole span: in a width of 10, x = 1 with w = 4 moves to 10 - 5 = 5.
            x = size.width - (x + w);
        }
        if (sprite->isFlippedY()) {
            y = size.height - (y + h);
        }
        area = {x, y, w, h};
    }
    _cache = {
        frame,    texture->getGeneration(), _alphaThreshold, sprite->isFlippedX(), sprite->isFlippedY(), area,
        rectangle};
    if (full) {
        *full = rectangle;
    }
    return area;
}

// Applies the stencil's transform first, then the node's. A turned stencil yields the upright
// rectangle around it.
Rect ClippingNode::clipFor(const AffineTransform& nodeToWorld) const {
    AffineTransform stencilToWorld = nodeToWorld.after(_stencil->getNodeToParentTransform());
    return stencilToWorld.applyToRect(stencilArea());
}

Rect ClippingNode::getClippingWorldRect() const {
    if (!_stencil) {
        // Large enough that ordinary world points all lie inside, so touches are not clipped.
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
    AffineTransform stencilToWorld =
        parentToWorld.after(getNodeToParentTransform()).after(_stencil->getNodeToParentTransform());
    bool full = true;
    Rect clip = stencilToWorld.applyToRect(stencilArea(&full));
    if (!_stencil->isVisible() || clip.size.width <= 0 || clip.size.height <= 0) {
        return;  // an invisible or empty stencil lets nothing through
    }
    // Scaling and mirroring leave b and c at zero and keep the rectangle upright; any turn, even
    // by 90 degrees, does not count as upright.
    bool upright = std::fabs(stencilToWorld.b) < 1e-6f && std::fabs(stencilToWorld.c) < 1e-6f;
    // A 1200 by 900 clip has 1,080,000 units, more than 1,048,576, so it takes this cheaper way
    // even if its stencil is not a rectangle.
    if ((full && upright) || clip.size.width * clip.size.height > MAX_COMPOSED_AREA) {
        renderer.pushClipRect(clip);
        Node::visit(renderer, parentToWorld);
        renderer.popClipRect();
        return;
    }
    compose(renderer, parentToWorld, stencilToWorld, clip);
}

void ClippingNode::compose(render::Renderer& renderer, const AffineTransform& parentToWorld,
                           const AffineTransform& stencilToWorld, const Rect& worldBounds) {
    CpuCanvas canvas(worldBounds);
    // Calls the base visit, since this class's own would clip and compose again. The same
    // parentToWorld puts the children at their usual world points on the canvas.
    Node::visit(canvas, parentToWorld);
    render::RgbaImage& image = canvas.getImage();
    if (image.width <= 0 || image.height <= 0) {
        return;
    }
    AffineTransform worldToStencil = stencilToWorld.inverted();
    StencilSampler stencil(*_stencil, _alphaThreshold);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            // Each pixel centre is taken back into the stencil's space, which is how turned and
            // scaled stencils are followed.
            if (!stencil.passes(worldToStencil.apply(canvas.pixelCentre(x, y)))) {
                uint8_t* p = &image.pixels[(static_cast<size_t>(y) * image.width + x) * 4];
                p[0] = p[1] = p[2] = p[3] = 0;
            }
        }
    }
    // Size and area are taken before the image is moved into the texture.
    Rect pixels(0, 0, static_cast<float>(image.width), static_cast<float>(image.height));
    Rect area = canvas.getWorldArea();
    // The texture object is kept between frames and only given a new image.
    if (_composed) {
        _composed->setImage(std::move(image));
    } else {
        _composed = render::Texture::createWithImage(std::move(image));
    }
    // The children's blending was done on the canvas, so the finished picture goes out as Normal,
    // and the renderer's mode is put back for whatever draws next.
    render::BlendMode previous = renderer.getBlendMode();
    renderer.setBlendMode(render::BlendMode::Normal);
    renderer.drawTexture(*_composed, pixels, AffineTransform::identity(), area, {255, 255, 255, 255}, false,
                         false);
    renderer.setBlendMode(previous);
}

void ClippingNode::onEnter() {
    Node::onEnter();
    // Keeps a stencil that is already running from being entered twice.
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
    // The stencil leaves before the node, the reverse of onEnter().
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
