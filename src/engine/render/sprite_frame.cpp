/*
 * Makes autoreleased frames over a texture and works out where a trimmed picture sat inside its
 * original.
 */
#include "engine/render/sprite_frame.h"

namespace engine::render {

SpriteFrame* SpriteFrame::create(Texture* texture, const Rect& rect, const Vec2& offset,
                                 const Size& originalSize) {
    if (!texture) {
        return nullptr;
    }
    auto* frame = new SpriteFrame(texture, rect, offset, originalSize);
    frame->autorelease();
    return frame;
}

SpriteFrame* SpriteFrame::create(Texture* texture, const Rect& rect) {
    return create(texture, rect, {0, 0}, rect.size);
}

Rect SpriteFrame::getTrimmedRectInOriginal() const {
    // Centres the trimmed rectangle, then shifts it: 60 wide in 100 with offset 5 gives 20 + 5 =
    // 25.
    float x = (_originalSize.width - _rect.size.width) / 2 + _offset.x;
    float y = (_originalSize.height - _rect.size.height) / 2 + _offset.y;
    return {x, y, _rect.size.width, _rect.size.height};
}

}  // namespace engine::render
