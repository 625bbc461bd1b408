/*
 * Draws the uncovered part of a sprite's picture as one cut-out piece. The setters only clamp and
 * store their values; getShownRect turns percentage, midpoint and rates into a rectangle in node
 * space, and draw works it out anew each time, so nothing needs refreshing after a change. draw
 * then intersects that rectangle with the part of the picture the frame holds and maps the result
 * back to texture pixels. The sprite supplies frame, colour, opacity, mirroring and blend mode,
 * but its own draw is not called here.
 */
#include "engine/nodes/progress_timer.h"

#include <algorithm>

#include "engine/render/renderer.h"

namespace engine {

namespace {

// The shown span of one axis, as fractions of the picture: `extent` long, centred on the midpoint,
// pushed back inside [0, 1].
void span(float midpoint, float extent, float& low, float& high) {
    low = midpoint - extent / 2;
    high = midpoint + extent / 2;
    // With midpoint 0 and extent 0.4 the span starts as -0.2 to 0.2 and is moved to 0 to 0.4, so
    // its length survives.
    if (low < 0) {
        high -= low;
        low = 0;
    }
    if (high > 1) {
        low -= high - 1;
        high = 1;
    }
    // Rounding in the shift above can leave low a hair under 0 when the extent is 1.
    low = std::max(low, 0.0f);
}

}  // namespace

ProgressTimer* ProgressTimer::create(Sprite* sprite) {
    ProgressTimer* timer = createNode(new ProgressTimer());
    if (timer) {
        timer->setAnchorPoint({0.5f, 0.5f});
        timer->setSprite(sprite);
    }
    return timer;
}

void ProgressTimer::setSprite(Sprite* sprite) {
    _sprite = sprite;
    // The size is read once here, so a sprite that changes its frame later needs another setSprite
    // call for the bar to follow.
    setContentSize(sprite ? sprite->getContentSize() : Size());
}

void ProgressTimer::setMidpoint(const Vec2& midpoint) {
    _midpoint = {std::clamp(midpoint.x, 0.0f, 1.0f), std::clamp(midpoint.y, 0.0f, 1.0f)};
}

void ProgressTimer::setBarChangeRate(const Vec2& rate) {
    _barChangeRate = {std::clamp(rate.x, 0.0f, 1.0f), std::clamp(rate.y, 0.0f, 1.0f)};
}

void ProgressTimer::setPercentage(float percentage) {
    _percentage = std::clamp(percentage, 0.0f, 100.0f);
}

Rect ProgressTimer::getShownRect() const {
    float alpha = _percentage / 100;
    // Along an axis with rate r the shown extent is (1 - r) + r * alpha of the picture.
    float extentX = (1 - _barChangeRate.x) + _barChangeRate.x * alpha;
    float extentY = (1 - _barChangeRate.y) + _barChangeRate.y * alpha;
    float minX, maxX, minY, maxY;
    span(_midpoint.x, extentX, minX, maxX);
    span(_midpoint.y, extentY, minY, maxY);
    const Size& size = getContentSize();
    return {minX * size.width, minY * size.height, (maxX - minX) * size.width, (maxY - minY) * size.height};
}

void ProgressTimer::draw(render::Renderer& renderer, const AffineTransform& nodeToWorld) {
    if (!_sprite) {
        return;
    }
    Color3B own = getDisplayedColor();
    Color3B picture = _sprite->getColor();
    // Channels multiply as fractions of 255: two opacities of 128 give 128 * 128 / 255 = 64.
    Color4B tint(static_cast<uint8_t>(own.r * picture.r / 255), static_cast<uint8_t>(own.g * picture.g / 255),
                 static_cast<uint8_t>(own.b * picture.b / 255),
                 static_cast<uint8_t>(getDisplayedOpacity() * _sprite->getOpacity() / 255));
    Rect shown = getShownRect();
    if (tint.a == 0 || shown.size.width <= 0 || shown.size.height <= 0) {
        return;
    }
    render::SpriteFrame* frame = _sprite->getSpriteFrame();
    if (!frame || !frame->getTexture()) {
        renderer.fillRect(nodeToWorld, shown, tint);
        return;
    }
    const Size& size = getContentSize();
    bool flipX = _sprite->isFlippedX();
    bool flipY = _sprite->isFlippedY();
    Rect trimmed = frame->getTrimmedRectInOriginal();
    Rect placed = trimmed;
    if (flipX) {
        // In a picture 100 wide, a trimmed part from 10 to 40 lands at 60 to 90 when mirrored.
        placed.origin.x = size.width - trimmed.getMaxX();
    }
    if (flipY) {
        placed.origin.y = size.height - trimmed.getMaxY();
    }
    Rect kept = shown.intersection(placed);
    if (kept.size.width <= 0) {
        return;
    }
    // The kept part in the unmirrored picture, then in texture pixels (rows run downwards).
    Rect inPicture = kept;
    // Mirroring again undoes the first one: 60 to 75 in that example comes from 25 to 40.
    if (flipX) {
        inPicture.origin.x = size.width - kept.getMaxX();
    }
    if (flipY) {
        inPicture.origin.y = size.height - kept.getMaxY();
    }
    const Rect& pixels = frame->getRect();
    Rect source(pixels.getMinX() + (inPicture.getMinX() - trimmed.getMinX()),
                pixels.getMinY() + (trimmed.getMaxY() - inPicture.getMaxY()), inPicture.size.width,
                inPicture.size.height);
    // The renderer keeps its blend mode after this call, so it is put back for whatever is drawn
    // next.
    render::BlendMode previous = renderer.getBlendMode();
    renderer.setBlendMode(_sprite->getBlendMode());
    renderer.drawTexture(*frame->getTexture(), source, nodeToWorld, kept, tint, flipX, flipY);
    renderer.setBlendMode(previous);
}

}  // namespace engine
