#pragma once

#include <string>

#include "engine/action/animate.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_frame.h"
#include "engine/scene/node.h"

namespace engine {

// A picture in the scene: a sprite frame (a rectangle of a texture, possibly trimmed from a larger
// original) drawn over the node's content size, which is the original picture's size. The picture is
// tinted by the displayed colour and opacity and can be mirrored and blended additively. A sprite
// with a texture rectangle but no texture draws that rectangle in its colour (with opacity 0 it is an
// invisible touch target). The anchor point starts at the centre.
class Sprite : public Node, public FrameTarget {
  public:
    // An empty sprite: no picture, no size.
    static Sprite* create();
    // The picture file `file` (through the texture cache), whole or the rectangle `rect` of it (in
    // pixels, origin top left). A missing picture is reported and gives an empty sprite.
    static Sprite* create(const std::string& file);
    static Sprite* create(const std::string& file, const Rect& rect);
    static Sprite* createWithTexture(render::Texture* texture);
    static Sprite* createWithTexture(render::Texture* texture, const Rect& rect);
    static Sprite* createWithSpriteFrame(render::SpriteFrame* frame);
    // The frame named `name` in the sprite-frame cache (a loaded sheet). A missing frame is reported
    // and gives an empty sprite.
    static Sprite* createWithSpriteFrameName(const std::string& name);

    // Shows `frame`; the content size becomes its original size. Null empties the sprite.
    void setSpriteFrame(render::SpriteFrame* frame);
    // Shows the cached frame named `name`; a missing frame is reported and the sprite is unchanged.
    void setSpriteFrame(const std::string& name);
    render::SpriteFrame* getSpriteFrame() const { return _frame.get(); }
    bool isFrameDisplayed(const render::SpriteFrame* frame) const { return _frame.get() == frame; }

    // Shows the whole texture (or the picture file).
    void setTexture(render::Texture* texture);
    void setTexture(const std::string& file);
    render::Texture* getTexture() const { return _frame ? _frame->getTexture() : nullptr; }
    // Shows the rectangle `rect` (pixels, origin top left) of the current texture, untrimmed; the
    // content size becomes the rectangle's size. Without a texture only the size changes.
    void setTextureRect(const Rect& rect);
    const Rect& getTextureRect() const { return _rect; }

    void setBlendMode(render::BlendMode mode) { _blendMode = mode; }
    render::BlendMode getBlendMode() const { return _blendMode; }

    // Frame animations hand sprite frames over here.
    void setAnimationFrame(Ref* frame) override;
    void draw(render::Renderer& renderer, const AffineTransform& nodeToWorld) override;

  protected:
    Sprite();

  private:
    RefPtr<render::SpriteFrame> _frame;
    Rect _rect;
    render::BlendMode _blendMode = render::BlendMode::Normal;
};

}  // namespace engine
