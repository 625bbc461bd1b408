#pragma once

#include <functional>
#include <string>

#include "engine/base/color.h"
#include "engine/scene/node.h"

namespace engine {
class EventListenerTouchOneByOne;
class Label;
class Sprite;
class Touch;
}  // namespace engine

namespace engine::ui {

// Where a widget's picture comes from: a picture file, or a frame of a loaded sprite sheet.
enum class TextureResType { LOCAL, PLIST };

// A push button: normal, pressed and disabled pictures and an optional title drawn over them. A touch
// that begins on an enabled button is claimed (and swallowed unless swallowing is turned off); the
// touch callback then hears BEGAN, MOVED for every move, and at the end ENDED when the finger is
// lifted on the button or CANCELED when it is lifted elsewhere or the touch is cancelled; the click
// callback runs after ENDED. While pressed the button shows its pressed picture (the normal one when
// it has none), zoomed by the zoom scale when the pressed action is on; disabled, it shows its
// disabled picture, or the normal one in grey. The button is as large as its normal picture, or as
// its title when it has no picture; the anchor point starts at the centre. A button inside a list
// cannot be touched where the list's view does not show it.
class Button : public Node {
  public:
    enum class TouchEventType { BEGAN, MOVED, ENDED, CANCELED };
    using TouchCallback = std::function<void(Ref* sender, TouchEventType type)>;
    using ClickCallback = std::function<void(Ref* sender)>;

    // Duration of the zoom in and out of the pressed action, seconds.
    static constexpr float ZOOM_DURATION = 0.05f;

    static Button* create();
    // Empty names leave that picture out.
    static Button* create(const std::string& normal, const std::string& pressed = "",
                          const std::string& disabled = "", TextureResType type = TextureResType::LOCAL);

    void loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                      TextureResType type = TextureResType::LOCAL);
    void loadTextureNormal(const std::string& name, TextureResType type = TextureResType::LOCAL);
    void loadTexturePressed(const std::string& name, TextureResType type = TextureResType::LOCAL);
    void loadTextureDisabled(const std::string& name, TextureResType type = TextureResType::LOCAL);

    // The title, a TrueType label: a font file name (".ttf", ".otf", ".ttc") or a system font family;
    // the empty name is the system's default font. Changing the font makes a new label, keeping the
    // text, size, colour and the outline set here.
    void setTitleText(const std::string& text);
    const std::string& getTitleText() const { return _titleText; }
    void setTitleFontName(const std::string& fontName);
    const std::string& getTitleFontName() const { return _titleFontName; }
    void setTitleFontSize(float size);
    float getTitleFontSize() const { return _titleFontSize; }
    void setTitleColor(const Color3B& color);
    const Color3B& getTitleColor() const { return _titleColor; }
    // Width 0 removes the outline.
    void enableTitleOutline(const Color4B& color, int width);
    // The title label, or null before a title is set.
    Label* getTitleRenderer() const { return _title; }

    void setPressedActionEnabled(bool enabled) { _pressedActionEnabled = enabled; }
    bool isPressedActionEnabled() const { return _pressedActionEnabled; }
    // The pressed zoom adds this fraction of the size (0.1: to 110 %).
    void setZoomScale(float scale) { _zoomScale = scale; }
    float getZoomScale() const { return _zoomScale; }

    void addTouchEventListener(TouchCallback callback) { _touchCallback = std::move(callback); }
    void addClickEventListener(ClickCallback callback) { _clickCallback = std::move(callback); }

    // A disabled button shows its disabled look and takes no touches; setTouchEnabled(false) only stops
    // the touches.
    void setEnabled(bool enabled);
    bool isEnabled() const { return _enabled; }
    void setTouchEnabled(bool enabled) { _touchEnabled = enabled; }
    bool isTouchEnabled() const { return _touchEnabled; }
    void setSwallowTouches(bool swallow);
    bool isSwallowTouches() const;
    // Pressed: a finger is on the button.
    bool isHighlighted() const { return _highlighted; }
    // Whether a touch at `worldPoint` lands on the button (inside any clipping list's view too).
    bool hitTest(const Vec2& worldPoint) const;

    Sprite* getNormalRenderer() const { return _normal; }
    Sprite* getPressedRenderer() const { return _pressed; }
    Sprite* getDisabledRenderer() const { return _disabled; }

    bool init() override;
    // A button that leaves the scene forgets the touch it was tracking.
    void onExit() override;

  protected:
    Button() = default;

  private:
    Sprite* loadPicture(Sprite* old, const std::string& name, TextureResType type, int zOrder);
    void rebuildTitle();
    void layout();
    void updateLook();
    void setHighlighted(bool highlighted);
    void notify(TouchEventType type);

    bool onTouchBegan(Touch* touch);
    void onTouchMoved(Touch* touch);
    void onTouchEnded(Touch* touch);
    void onTouchCancelled();

    RefPtr<EventListenerTouchOneByOne> _listener;
    Sprite* _normal = nullptr;
    Sprite* _pressed = nullptr;
    Sprite* _disabled = nullptr;
    Label* _title = nullptr;
    std::string _titleText;
    std::string _titleFontName;
    float _titleFontSize = 14;
    Color3B _titleColor = Color3B::WHITE;
    Color4B _outlineColor;
    int _outlineWidth = 0;

    TouchCallback _touchCallback;
    ClickCallback _clickCallback;
    bool _pressedActionEnabled = false;
    float _zoomScale = 0.1f;
    bool _enabled = true;
    bool _touchEnabled = true;
    bool _highlighted = false;
    bool _tracking = false;
};

}  // namespace engine::ui
