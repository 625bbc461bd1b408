/*
 * Declares interval actions that change a node's opacity or colour. FadeIn and FadeOut only fix
 * the end value of FadeTo and inherit its start and update steps, while TintTo does the same work
 * on three channels.
 */
#pragma once

#include <cstdint>

#include "engine/action/action.h"
#include "engine/base/color.h"

namespace engine {

// Changes the opacity to a value.
class FadeTo : public ActionInterval {
  public:
    static FadeTo* create(float duration, uint8_t opacity);
    void startWithTarget(Node* target) override;
    void update(float t) override;

  protected:
    FadeTo(float duration, uint8_t opacity) : ActionInterval(duration), _end(opacity) {}

    uint8_t _end;
    // Overwritten with the node's opacity at each start, so a restarted fade begins from whatever
    // opacity the node has then.
    uint8_t _start = 255;
};

// Fades to full opacity.
class FadeIn : public FadeTo {
  public:
    static FadeIn* create(float duration);

  private:
    // Only the end is fixed: a node already at 255 shows no change, as the fade does not first
    // make it transparent.
    explicit FadeIn(float duration) : FadeTo(duration, 255) {}
};

// Fades to full transparency.
class FadeOut : public FadeTo {
  public:
    static FadeOut* create(float duration);

  private:
    explicit FadeOut(float duration) : FadeTo(duration, 0) {}
};

// Changes the colour to a value.
class TintTo : public ActionInterval {
  public:
    static TintTo* create(float duration, const Color3B& color);
    static TintTo* create(float duration, uint8_t r, uint8_t g, uint8_t b) {
        return create(duration, {r, g, b});
    }
    void startWithTarget(Node* target) override;
    void update(float t) override;

  private:
    TintTo(float duration, const Color3B& color) : ActionInterval(duration), _end(color) {}

    Color3B _end;
    // Taken from the target at each start, like the start opacity of FadeTo.
    Color3B _start;
};

}  // namespace engine
