/*
 * Cuts a sprite frame into up to nine pieces and draws each one stretched to its place. Changes to
 * the frame, the insets or the size only mark the piece list stale; getSlices rebuilds it on the
 * next request, so several setters in a row cost one computeSlices. computeSlices finds the cut
 * lines along both axes with split, trims each cell to the pixels the frame holds and pairs its
 * texture rectangle with its target in node space. draw just walks that list.
 */
#include "engine/nodes/scale9_sprite.h"

#include <algorithm>

#include "engine/render/renderer.h"
#include "engine/render/sprite_frame_cache.h"
#include "engine/render/texture_cache.h"

namespace engine {

namespace {

// Splits a side of `original` units, with caps `low` and `high`, for a drawn length `drawn`:
// the three spans in the original and in the drawing.
struct Spans {
    // Four cut lines per axis; span i runs from entry i to entry i + 1.
    float original[4];
    float drawn[4];
};

Spans split(float original, float low, float high, float drawn) {
    // Caps 20 and 10 on a drawn length of 15 get scale 0.5 and become 10 and 5, leaving the middle
    // from 10 to 10, empty. The second test keeps a negative length without caps from dividing by
    // zero.
    float scale = low + high > drawn && low + high > 0 ? drawn / (low + high) : 1.0f;
    float lowDrawn = low * scale;
    float highDrawn = high * scale;
    return {{0, low, original - high, original}, {0, lowDrawn, drawn - highDrawn, drawn}};
}

}  // namespace

Scale9Sprite* Scale9Sprite::create(const std::string& file, const Rect& rect, const Rect& capInsets) {
    Scale9Sprite* sprite = createNode(new Scale9Sprite());
    if (!sprite) {
        return nullptr;
    }
    if (render::Texture* texture = render::TextureCache::getInstance().addImage(file)) {
        Rect area =
            rect.size.width > 0 && rect.size.height > 0 ? rect : Rect(Vec2(), texture->getContentSize());
        sprite->_capInsets = capInsets;
        sprite->setSpriteFrame(render::SpriteFrame::create(texture, area));
    }
    return sprite;
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrame(render::SpriteFrame* frame, const Rect& capInsets) {
    Scale9Sprite* sprite = createNode(new Scale9Sprite());
    if (sprite) {
        sprite->_capInsets = capInsets;
        sprite->setSpriteFrame(frame);
    }
    return sprite;
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrameName(const std::string& name, const Rect& capInsets) {
    return createWithSpriteFrame(render::SpriteFrameCache::getInstance().getSpriteFrameByName(name),
                                 capInsets);
}

bool Scale9Sprite::init() {
    setAnchorPoint({0.5f, 0.5f});
    return true;
}

void Scale9Sprite::setSpriteFrame(render::SpriteFrame* frame) {
    _frame = frame;
    // This resets any size set before, so a preferred size has to be set after the frame. The base
    // version is enough because the stale flag is set below.
    Node::setContentSize(getOriginalSize());
    _slicesStale = true;
}

void Scale9Sprite::setCapInsets(const Rect& capInsets) {
    _capInsets = capInsets;
    _slicesStale = true;
}

Size Scale9Sprite::getOriginalSize() const {
    return _frame ? _frame->getOriginalSize() : Size();
}

void Scale9Sprite::setContentSize(const Size& size) {
    Node::setContentSize(size);
    _slicesStale = true;
}

const std::vector<Scale9Sprite::Slice>& Scale9Sprite::getSlices() const {
    if (_slicesStale) {
        computeSlices();
        _slicesStale = false;
    }
    return _slices;
}

void Scale9Sprite::computeSlices() const {
    _slices.clear();
    if (!_frame || !_frame->getTexture()) {
        return;
    }
    Size original = _frame->getOriginalSize();
    Rect centre = _capInsets;
    if (centre.size.width <= 0 || centre.size.height <= 0) {
        centre = {original.width / 3, original.height / 3, original.width / 3, original.height / 3};
    }
    // Caps measured from each side of the original; the insets count rows from the top.
    float left = std::clamp(centre.getMinX(), 0.0f, original.width);
    // Limiting the right cap to what the left one leaves keeps the cut lines in order: an inset
    // from -20 to -10 in a picture 30 wide gives left 0 and right 40, cut to 30.
    float right = std::clamp(original.width - centre.getMaxX(), 0.0f, original.width - left);
    float top = std::clamp(centre.getMinY(), 0.0f, original.height);
    float bottom = std::clamp(original.height - centre.getMaxY(), 0.0f, original.height - top);
    const Size& size = getContentSize();
    Spans columns = split(original.width, left, right, size.width);
    // Node space counts upwards, so the bottom cap is the low one here.
    Spans rows = split(original.height, bottom, top, size.height);

    // A trimmed frame holds only part of the original: each piece keeps the part of it that exists.
    Rect trimmed = _frame->getTrimmedRectInOriginal();
    const Rect& pixels = _frame->getRect();
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            Rect piece(columns.original[column], rows.original[row],
                       columns.original[column + 1] - columns.original[column],
                       rows.original[row + 1] - rows.original[row]);
            Rect dest(columns.drawn[column], rows.drawn[row],
                      columns.drawn[column + 1] - columns.drawn[column],
                      rows.drawn[row + 1] - rows.drawn[row]);
            Rect kept = piece.intersection(trimmed);
            // Cells with no pixels or no drawn area are dropped, which also keeps the division for
            // sx below off a zero width.
            if (kept.size.width <= 0 || dest.size.width <= 0 || dest.size.height <= 0) {
                continue;
            }
            // The kept part is scaled by the factors of its whole cell: a cell 10 wide drawn 40
            // wide has sx 4, so pixels starting 3 in are drawn 12 in.
            float sx = dest.size.width / piece.size.width;
            float sy = dest.size.height / piece.size.height;
            Rect keptDest(dest.getMinX() + (kept.getMinX() - piece.getMinX()) * sx,
                          dest.getMinY() + (kept.getMinY() - piece.getMinY()) * sy, kept.size.width * sx,
                          kept.size.height * sy);
            // Texture rows run downwards from the top of the trimmed rectangle.
            Rect source(pixels.getMinX() + (kept.getMinX() - trimmed.getMinX()),
                        pixels.getMinY() + (trimmed.getMaxY() - kept.getMaxY()), kept.size.width,
                        kept.size.height);
            _slices.push_back({source, keptDest});
        }
    }
}

void Scale9Sprite::draw(render::Renderer& renderer, const AffineTransform& nodeToWorld) {
    Color4B tint(getDisplayedColor(), getDisplayedOpacity());
    if (tint.a == 0) {
        return;
    }
    for (const Slice& slice : getSlices()) {
        // The frame can be dereferenced here because the list is empty without a frame and its
        // texture.
        renderer.drawTexture(*_frame->getTexture(), slice.source, nodeToWorld, slice.dest, tint, false,
                             false);
    }
}

}  // namespace engine
