#pragma once

#include "engine/action/progress_actions.h"
#include "engine/nodes/sprite.h"

namespace engine {

// A progress bar: shows the part of a sprite's picture that the percentage (0 to 100) uncovers. The
// bar grows from its midpoint (a fraction of the picture, (0, 0) bottom left) along the axes whose
// bar-change rate is 1; along an axis with rate 0 the whole picture shows. So midpoint (0, y) with
// rate (1, 0) fills from left to right, and midpoint (0.5, 0.5) with rate (1, 1) grows from the middle.
// The shown part is pushed back inside the picture when the midpoint is near an edge. The sprite is
// held, not a child; its colour and opacity tint the bar together with the bar's own. The content size
// is the sprite's; the anchor point starts at the centre. ProgressTo and ProgressFromTo animate it.
class ProgressTimer : public Node, public ProgressTarget {
  public:
    enum class Type { BAR };

    static ProgressTimer* create(Sprite* sprite);

    void setSprite(Sprite* sprite);
    Sprite* getSprite() const { return _sprite.get(); }
    void setType(Type type) { _type = type; }
    Type getType() const { return _type; }
    void setMidpoint(const Vec2& midpoint);
    const Vec2& getMidpoint() const { return _midpoint; }
    void setBarChangeRate(const Vec2& rate);
    const Vec2& getBarChangeRate() const { return _barChangeRate; }
    // Kept within 0 to 100.
    void setPercentage(float percentage) override;
    float getPercentage() const override { return _percentage; }

    // The part of the picture shown now, in the node's own space.
    Rect getShownRect() const;
    void draw(render::Renderer& renderer, const AffineTransform& nodeToWorld) override;

  protected:
    ProgressTimer() = default;

  private:
    RefPtr<Sprite> _sprite;
    Type _type = Type::BAR;
    Vec2 _midpoint{0.5f, 0.5f};
    Vec2 _barChangeRate{1, 1};
    float _percentage = 0;
};

}  // namespace engine
