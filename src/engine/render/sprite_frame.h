#pragma once

#include "engine/base/rect.h"
#include "engine/base/ref.h"
#include "engine/base/size.h"
#include "engine/base/vec2.h"
#include "engine/render/texture.h"

namespace engine::render {

// One picture inside a texture: its trimmed rectangle in texture pixels (origin top left), the offset
// of that rectangle's centre from the centre of the original picture (pixels, y up), and the
// original picture's size. Frames are never stored rotated.
class SpriteFrame : public Ref {
  public:
    // An autoreleased frame; a frame of the whole texture when only the texture is given.
    static SpriteFrame* create(Texture* texture, const Rect& rect, const Vec2& offset,
                               const Size& originalSize);
    static SpriteFrame* create(Texture* texture, const Rect& rect);

    Texture* getTexture() const { return _texture.get(); }
    const Rect& getRect() const { return _rect; }
    bool isRotated() const { return false; }
    const Vec2& getOffset() const { return _offset; }
    const Size& getOriginalSize() const { return _originalSize; }
    // Where the trimmed rectangle lies inside the original picture, in the picture's own space (y up).
    Rect getTrimmedRectInOriginal() const;

  private:
    SpriteFrame(Texture* texture, const Rect& rect, const Vec2& offset, const Size& originalSize)
        : _texture(texture), _rect(rect), _offset(offset), _originalSize(originalSize) {}

    RefPtr<Texture> _texture;
    Rect _rect;
    Vec2 _offset;
    Size _originalSize;
};

}  // namespace engine::render
