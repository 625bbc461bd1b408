/*
 * Keeps up to three picture sprites and a title label as children, shows the picture that fits the
 * state and turns one finger's touch into callbacks. A new picture or title goes through layout,
 * which sizes the button, centres the parts and has updateLook choose the visible picture. The
 * touch handlers share two flags: _tracking says that a claimed touch is still running,
 * _highlighted that the button looks pressed. A touch goes from onTouchBegan through onTouchMoved
 * to onTouchEnded or onTouchCancelled, and the flags are brought up to date before notify calls
 * user code.
 */
#include "engine/nodes/ui/button.h"

#include "engine/action/transform_actions.h"
#include "engine/input/event_dispatcher.h"
#include "engine/input/event_listener.h"
#include "engine/input/touch.h"
#include "engine/nodes/clipping_area.h"
#include "engine/nodes/label.h"
#include "engine/nodes/sprite.h"

namespace engine::ui {

namespace {

constexpr int PICTURE_Z = 0;
constexpr int TITLE_Z = 1;
// Marks the button's own zoom on its parts, so that a new zoom replaces the old one and leaves
// other actions alone.
constexpr int ZOOM_ACTION_TAG = 0x42544e5a;

}  // namespace

Button* Button::create() {
    return createNode(new Button());
}

Button* Button::create(const std::string& normal, const std::string& pressed, const std::string& disabled,
                       TextureResType type) {
    Button* button = create();
    if (button) {
        button->loadTextures(normal, pressed, disabled, type);
    }
    return button;
}

bool Button::init() {
    if (!Node::init()) {
        return false;
    }
    setAnchorPoint({0.5f, 0.5f});
    _listener = EventListenerTouchOneByOne::create();
    _listener->setSwallowTouches(true);
    _listener->onTouchBegan = [this](Touch* touch, Event*) { return onTouchBegan(touch); };
    _listener->onTouchMoved = [this](Touch* touch, Event*) { onTouchMoved(touch); };
    _listener->onTouchEnded = [this](Touch* touch, Event*) { onTouchEnded(touch); };
    _listener->onTouchCancelled = [this](Touch*, Event*) { onTouchCancelled(); };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(_listener.get(), this);
    return true;
}

void Button::loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                          TextureResType type) {
    loadTextureNormal(normal, type);
    loadTexturePressed(pressed, type);
    loadTextureDisabled(disabled, type);
}

// Replaces one picture child and returns the new one, or null for an empty name. The old sprite is
// removed with cleanup, so the caller must overwrite its pointer with the result.
Sprite* Button::loadPicture(Sprite* old, const std::string& name, TextureResType type, int zOrder) {
    if (old) {
        removeChild(old, true);
    }
    if (name.empty()) {
        return nullptr;
    }
    Sprite* picture =
        type == TextureResType::PLIST ? Sprite::createWithSpriteFrameName(name) : Sprite::create(name);
    if (picture) {
        addChild(picture, zOrder);
    }
    return picture;
}

void Button::loadTextureNormal(const std::string& name, TextureResType type) {
    _normal = loadPicture(_normal, name, type, PICTURE_Z);
    // A new picture can change the button's size, and it arrives uncentred and visible until
    // layout places it and updateLook picks the one to show.
    layout();
}

void Button::loadTexturePressed(const std::string& name, TextureResType type) {
    _pressed = loadPicture(_pressed, name, type, PICTURE_Z);
    layout();
}

void Button::loadTextureDisabled(const std::string& name, TextureResType type) {
    _disabled = loadPicture(_disabled, name, type, PICTURE_Z);
    layout();
}

void Button::setTitleText(const std::string& text) {
    _titleText = text;
    // An existing label is kept and only gets the new string, even an empty one; rebuildTitle is
    // needed just for the first text.
    if (_title) {
        _title->setString(text);
        layout();
    } else {
        rebuildTitle();
    }
}

void Button::setTitleFontName(const std::string& fontName) {
    if (fontName != _titleFontName) {
        _titleFontName = fontName;
        rebuildTitle();
    }
}

// Without a label the size is only stored, and rebuildTitle uses it when the title is made.
void Button::setTitleFontSize(float size) {
    _titleFontSize = size;
    if (_title) {
        _title->setFontSize(size);
        layout();
    }
}

void Button::setTitleColor(const Color3B& color) {
    _titleColor = color;
    if (_title) {
        _title->setTextColor(Color4B(color, 255));
    }
}

void Button::enableTitleOutline(const Color4B& color, int width) {
    _outlineColor = color;
    _outlineWidth = width;
    if (_title) {
        _title->enableOutline(color, width);
        layout();
    }
}

void Button::rebuildTitle() {
    if (_title) {
        removeChild(_title, true);
        _title = nullptr;
    }
    // No label is made for an empty text; font, size, colour and outline wait in their fields
    // until there is one.
    if (_titleText.empty()) {
        layout();
        return;
    }
    _title = Label::createWithSystemFont(_titleText, _titleFontName, _titleFontSize);
    if (_title) {
        _title->setTextColor(Color4B(_titleColor, 255));
        if (_outlineWidth > 0) {
            _title->enableOutline(_outlineColor, _outlineWidth);
        }
        addChild(_title, TITLE_Z);
    }
    layout();
}

void Button::layout() {
    // The normal picture decides the size even when the title is larger; the pressed and disabled
    // pictures never do. With neither picture nor title the size is empty.
    Size size = _normal ? _normal->getContentSize() : _title ? _title->getContentSize() : Size();
    setContentSize(size);
    for (Node* part : {static_cast<Node*>(_normal), static_cast<Node*>(_pressed),
                       static_cast<Node*>(_disabled), static_cast<Node*>(_title)}) {
        if (part) {
            part->setAnchorPoint({0.5f, 0.5f});
            part->setPosition(size.width / 2, size.height / 2);
        }
    }
    updateLook();
}

void Button::updateLook() {
    Sprite* shown = _normal;
    if (!_enabled) {
        // Disabled wins over highlighted. A missing disabled or pressed picture falls back to the
        // normal one, which may itself be null, and then no picture is visible.
        shown = _disabled ? _disabled : _normal;
    } else if (_highlighted && _pressed) {
        shown = _pressed;
    }
    for (Sprite* picture : {_normal, _pressed, _disabled}) {
        if (picture) {
            picture->setVisible(picture == shown);
        }
    }
    if (_normal) {
        // Greyed only when it stands in for a missing disabled picture.
        _normal->setColor(!_enabled && !_disabled ? Color3B::GRAY : Color3B::WHITE);
    }
}

void Button::setHighlighted(bool highlighted) {
    // onTouchMoved calls this for every move, so an unchanged state must return here or the zoom
    // would start afresh each time.
    if (highlighted == _highlighted) {
        return;
    }
    _highlighted = highlighted;
    updateLook();
    if (!_pressedActionEnabled) {
        return;
    }
    // A zoom scale of 0.1 gives 1.1 while pressed and 1.0 after. The scale goes to the parts and
    // not to the button, whose own size and scale stay as they are.
    float scale = highlighted ? 1 + _zoomScale : 1.0f;
    for (Node* part :
         {static_cast<Node*>(_normal), static_cast<Node*>(_pressed), static_cast<Node*>(_title)}) {
        if (part) {
            // Stops a zoom that is still running, since two of them would pull the scale towards
            // different values.
            part->stopActionByTag(ZOOM_ACTION_TAG);
            Action* zoom = ScaleTo::create(ZOOM_DURATION, scale);
            zoom->setTag(ZOOM_ACTION_TAG);
            part->runAction(zoom);
        }
    }
}

void Button::setEnabled(bool enabled) {
    _enabled = enabled;
    if (!enabled) {
        _highlighted = false;
    }
    updateLook();
}

void Button::onExit() {
    // Clearing this first makes the handlers ignore the rest of the touch, so the callbacks get
    // neither ENDED nor CANCELED for it.
    _tracking = false;
    setHighlighted(false);
    Node::onExit();
}

void Button::setSwallowTouches(bool swallow) {
    _listener->setSwallowTouches(swallow);
}

bool Button::isSwallowTouches() const {
    return _listener->isSwallowTouches();
}

bool Button::hitTest(const Vec2& worldPoint) const {
    return isWorldPointOnNode(this, worldPoint) && isInsideClippingAncestors(this, worldPoint);
}

void Button::notify(TouchEventType type) {
    // A handler may remove the button or replace the scene: keep it alive until both have run.
    RefPtr<Button> self(this);
    if (_touchCallback) {
        // Runs a copy, because the handler may set another callback and so destroy the function it
        // is running in.
        TouchCallback callback = _touchCallback;
        callback(this, type);
    }
    if (type == TouchEventType::ENDED && _clickCallback) {
        ClickCallback callback = _clickCallback;
        callback(this);
    }
}

bool Button::onTouchBegan(Touch* touch) {
    // While one touch is tracked a second finger is refused; returning false leaves that touch
    // unclaimed.
    if (!_enabled || !_touchEnabled || _tracking || !hitTest(touch->getLocation())) {
        return false;
    }
    _tracking = true;
    setHighlighted(true);
    notify(TouchEventType::BEGAN);
    return true;
}

void Button::onTouchMoved(Touch* touch) {
    if (!_tracking) {
        return;
    }
    // Sliding off the button releases its look and sliding back presses it again; the touch stays
    // tracked either way.
    setHighlighted(_enabled && hitTest(touch->getLocation()));
    notify(TouchEventType::MOVED);
}

void Button::onTouchEnded(Touch* touch) {
    if (!_tracking) {
        return;
    }
    _tracking = false;
    // A button disabled during the touch counts as left, so the touch ends as CANCELED and the
    // click callback does not run.
    bool inside = _enabled && hitTest(touch->getLocation());
    setHighlighted(false);
    notify(inside ? TouchEventType::ENDED : TouchEventType::CANCELED);
}

void Button::onTouchCancelled() {
    if (!_tracking) {
        return;
    }
    _tracking = false;
    setHighlighted(false);
    notify(TouchEventType::CANCELED);
}

}  // namespace engine::ui
