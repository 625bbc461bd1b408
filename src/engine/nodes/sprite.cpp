/*
 * Turns files, textures, cached frame names and rectangles into one sprite frame and draws it
 * tinted, mirrored and blended. Whole textures and picture files end in setSpriteFrame(frame),
 * which replaces the frame, the rectangle and the content size together; setTextureRect instead
 * cuts a new frame from the current frame's texture. The texture is reached only through the
 * frame, so a sprite without a frame has no texture, and draw then falls back to a plain rectangle
 * of the content size.
 */
#include "engine/nodes/sprite.h"

#include "engine/base/missing_assets.h"
#include "engine/render/sprite_frame_cache.h"
#include "engine/render/texture_cache.h"

namespace engine {

Sprite::Sprite() {
    setAnchorPoint({0.5f, 0.5f});
}

Sprite* Sprite::create() {
    return createNode(new Sprite());
}

Sprite* Sprite::create(const std::string& file) {
    Sprite* sprite = create();
    sprite->setTexture(file);
    return sprite;
}

Sprite* Sprite::create(const std::string& file, const Rect& rect) {
    Sprite* sprite = create(file);
    // Without a texture the rectangle is left out: setting it would give the sprite a size, and
    // draw would fill that area with the sprite's colour.
    if (sprite->getTexture()) {
        sprite->setTextureRect(rect);
    }
    return sprite;
}

Sprite* Sprite::createWithTexture(render::Texture* texture) {
    Sprite* sprite = create();
    sprite->setTexture(texture);
    return sprite;
}

Sprite* Sprite::createWithTexture(render::Texture* texture, const Rect& rect) {
    Sprite* sprite = createWithTexture(texture);
    sprite->setTextureRect(rect);
    return sprite;
}

Sprite* Sprite::createWithSpriteFrame(render::SpriteFrame* frame) {
    Sprite* sprite = create();
    sprite->setSpriteFrame(frame);
    return sprite;
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& name) {
    return createWithSpriteFrame(render::SpriteFrameCache::getInstance().getSpriteFrameByName(name));
}

void Sprite::setSpriteFrame(render::SpriteFrame* frame) {
    _frame = frame;
    if (frame) {
        _rect = frame->getRect();
        setContentSize(frame->getOriginalSize());
    } else {
        // The size has to go with the frame, because draw fills the content size of a frameless
        // sprite with its colour.
        _rect = Rect();
        setContentSize(Size());
    }
}

void Sprite::setSpriteFrame(const std::string& name) {
    if (render::SpriteFrame* frame = render::SpriteFrameCache::getInstance().getSpriteFrameByName(name)) {
        setSpriteFrame(frame);
    }
}

void Sprite::setTexture(render::Texture* texture) {
    if (!texture) {
        setSpriteFrame(nullptr);
        return;
    }
    const float width = static_cast<float>(texture->getPixelsWide());
    const float height = static_cast<float>(texture->getPixelsHigh());
    const render::PictureTrim* trim = texture->getPictureTrim();
    if (!trim) {
        setSpriteFrame(render::SpriteFrame::create(texture, Rect(0, 0, width, height)));
        return;
    }
    // The kept pixels' centre from the full picture's centre, y up, as a sheet's trimmed frame has it.
    const Size full(static_cast<float>(trim->fullWidth), static_cast<float>(trim->fullHeight));
    // A 40 x 30 texture kept from a 100 x 80 picture at left 10, top 20 gives x = 10 + 20 - 50 =
    // -20 and y = 40 - (20 + 15) = 5: left of the centre and a little above it.
    const Vec2 offset(static_cast<float>(trim->left) + width / 2 - full.width / 2,
                      full.height / 2 - (static_cast<float>(trim->top) + height / 2));
    setSpriteFrame(render::SpriteFrame::create(texture, Rect(0, 0, width, height), offset, full));
}

void Sprite::setTexture(const std::string& file) {
    setTexture(render::TextureCache::getInstance().addImage(file));
}

void Sprite::setTextureRect(const Rect& rect) {
    _rect = rect;
    if (render::Texture* texture = getTexture()) {
        _frame = render::SpriteFrame::create(texture, rect);
    }
    setContentSize(rect.size);
}

void Sprite::setAnimationFrame(Ref* frame) {
    // Null or an object of another type is ignored, so the sprite keeps the frame it shows.
    if (auto* spriteFrame = dynamic_cast<render::SpriteFrame*>(frame)) {
        setSpriteFrame(spriteFrame);
    }
}

void Sprite::draw(render::Renderer& renderer, const AffineTransform& nodeToWorld) {
    Color4B tint(getDisplayedColor(), getDisplayedOpacity());
    const Size& size = getContentSize();
    if (!_frame) {
        if (size.width > 0 && size.height > 0 && tint.a > 0) {
            renderer.fillRect(nodeToWorld, Rect(0, 0, size.width, size.height), tint);
        }
        return;
    }
    Rect dest = _frame->getTrimmedRectInOriginal();
    // Mirroring turns the whole original picture over, so a trimmed rectangle moves to the other side.
    if (isFlippedX()) {
        // In a picture 100 wide, pixels drawn from 10 to 50 move to start at 100 - 50 = 50 and end
        // at 90, so the 10 empty units change sides.
        dest.origin.x = size.width - dest.getMaxX();
    }
    if (isFlippedY()) {
        dest.origin.y = size.height - dest.getMaxY();
    }
    // The renderer's blend mode is shared by what is drawn next, so it is put back after this
    // picture.
    render::BlendMode previous = renderer.getBlendMode();
    renderer.setBlendMode(_blendMode);
    renderer.drawTexture(*_frame->getTexture(), _frame->getRect(), nodeToWorld, dest, tint, isFlippedX(),
                         isFlippedY());
    renderer.setBlendMode(previous);
}

}  // namespace engine
