#pragma once

#include <string>
#include <vector>

#include "engine/render/sprite_frame.h"
#include "engine/scene/node.h"

namespace engine {

// A nine-slice picture: a frame cut by its centre rectangle (the cap insets) into corners, edges and
// a middle, drawn at any size: the corners keep their size, the edges stretch along their side and
// the middle both ways. A size smaller than two corners shrinks the corners in proportion and drops
// the middle. The cap insets are the centre rectangle in the original picture's pixels, origin top
// left; an empty one is the middle third. The content size is the drawn size (the original size until
// set); the anchor point starts at the centre. The picture is tinted by the displayed colour and
// opacity and is never mirrored.
class Scale9Sprite : public Node {
  public:
    // One piece of the picture: its pixels in the texture and where it is drawn in the node's space.
    struct Slice {
        Rect source;
        Rect dest;
    };

    // The picture file `file` (through the texture cache), whole or the rectangle `rect` of it (pixels,
    // origin top left; an empty rectangle takes the whole picture). A missing picture is reported and
    // gives a sprite that draws nothing.
    static Scale9Sprite* create(const std::string& file, const Rect& rect = Rect(),
                                const Rect& capInsets = Rect());
    static Scale9Sprite* createWithSpriteFrame(render::SpriteFrame* frame, const Rect& capInsets = Rect());
    // The cached frame named `name`; a missing frame is reported and gives a sprite that draws nothing.
    static Scale9Sprite* createWithSpriteFrameName(const std::string& name, const Rect& capInsets = Rect());

    void setSpriteFrame(render::SpriteFrame* frame);
    render::SpriteFrame* getSpriteFrame() const { return _frame.get(); }
    void setCapInsets(const Rect& capInsets);
    const Rect& getCapInsets() const { return _capInsets; }
    // The size it is drawn at; the same as setContentSize.
    void setPreferredSize(const Size& size) { setContentSize(size); }
    const Size& getPreferredSize() const { return getContentSize(); }
    // The picture's own size.
    Size getOriginalSize() const;

    // The pieces drawn at the current size (empty pieces left out).
    const std::vector<Slice>& getSlices() const;
    void setContentSize(const Size& size) override;
    void draw(render::Renderer& renderer, const AffineTransform& nodeToWorld) override;
    bool init() override;

  protected:
    Scale9Sprite() = default;

  private:
    void computeSlices() const;

    RefPtr<render::SpriteFrame> _frame;
    Rect _capInsets;
    mutable std::vector<Slice> _slices;
    mutable bool _slicesStale = true;
};

}  // namespace engine
