/*
 * Builds the common pieces of a window as free functions that keep no state. Each adding function
 * makes a node, places it in the parent's coordinates and attaches it, so the parent holds it from
 * then on. addKeyText resolves its key and passes on to addText, which takes its line distance
 * from spaceLines and so from lineHeight.
 */
#include "scenes/common/window_parts.h"

#include <cmath>

#include "engine/action/composite_actions.h"
#include "engine/action/instant_actions.h"
#include "engine/action/transform_actions.h"
#include "engine/nodes/menu.h"
#include "engine/nodes/menu_item_sprite.h"
#include "engine/nodes/scale9_sprite.h"
#include "engine/nodes/sprite.h"
#include "engine/scene/director.h"
#include "services/translate_manager.h"

namespace window_parts {

namespace {
constexpr float SQUASH_STEP_SECONDS = 0.1f;
const engine::Color4B CAUTION_RED(255, 0, 0, 255);
const engine::Color4B CAUTION_RING(255, 255, 255, 255);
constexpr int CAUTION_RING_WIDTH = 2;
}  // namespace

// The extern declaration in the header gives this constant external linkage; a namespace-scope
// const would otherwise be private to this source file.
const engine::Color3B REFUSAL_RED(255, 150, 140);

void markCaution(engine::Label* label) {
    label->setTextColor(CAUTION_RED);
    label->enableOutline(CAUTION_RING, CAUTION_RING_WIDTH);
}

// The origin has to be added because the visible rectangle need not start at zero: origin (0, 88)
// with a size of 640 x 960 gives (320, 568).
engine::Vec2 visibleCentre() {
    auto* director = engine::Director::getInstance();
    const engine::Vec2 origin = director->getVisibleOrigin();
    const engine::Size visible = director->getVisibleSize();
    return engine::Vec2(origin.x + visible.width / 2, origin.y + visible.height / 2);
}

// The inner rectangle leaves borders of 60 on each side of the 180 x 180 picture, so width and
// height should be at least 120 for the corners to fit. If the picture cannot be made, the window
// goes without a frame.
void addFrame(engine::Node* parent, const engine::Vec2& centre, float width, float height) {
    auto* frame = engine::Scale9Sprite::create("window_waku.png", engine::Rect(0, 0, 180, 180),
                                               engine::Rect(60, 60, 60, 60));
    if (!frame) {
        return;
    }
    frame->setContentSize(engine::Size(width, height));
    frame->setPosition(centre);
    parent->addChild(frame);
}

// Rounded to a whole number: size 32 gives 41.6 and so 42, size 30 gives 39.
float lineHeight(float size) {
    return std::round(size * LINE_SPACING);
}

void spaceLines(engine::Label* label) {
    label->setLineHeight(lineHeight(label->getFontSize()));
}

engine::Label* addText(engine::Node* parent, const std::string& text, int size, const engine::Vec2& position,
                       const engine::Vec2& anchor, float wrapWidth, engine::TextHAlignment alignment) {
    auto* label = TranslateManager::getInstance()->getLabel(text, size);
    if (!label) {
        return nullptr;
    }
    // Follows from the label's own font size, so it must be repeated by a caller that changes the
    // size later.
    spaceLines(label);
    if (wrapWidth > 0) {
        label->setDimensions(wrapWidth, 0);
        // Japanese and Chinese sentences have no spaces to break at.
        label->setLineBreakWithoutSpace(true);
    }
    label->setAlignment(alignment);
    label->setAnchorPoint(anchor);
    label->setPosition(position);
    parent->addChild(label);
    return label;
}

// Returns null in the same case as addText, so the result needs the same check.
engine::Label* addKeyText(engine::Node* parent, const std::string& key, int size,
                          const engine::Vec2& position, const engine::Vec2& anchor, float wrapWidth,
                          engine::TextHAlignment alignment) {
    return addText(parent, TranslateManager::getInstance()->getString(key), size, position, anchor, wrapWidth,
                   alignment);
}

void addPicture(engine::Node* parent, const std::string& name, const engine::Vec2& position,
                const engine::Vec2& anchor) {
    auto* picture = engine::Sprite::createWithSpriteFrameName(name);
    picture->setAnchorPoint(anchor);
    picture->setPosition(position);
    parent->addChild(picture);
}

// The item is returned so that the caller can adjust it further; it already sits in its menu.
engine::MenuItemSprite* addButton(engine::Node* parent, const std::string& name, const engine::Vec2& position,
                                  engine::MenuItem::Callback callback, bool plainPressed) {
    auto* normal = engine::Sprite::createWithSpriteFrameName(name);
    auto* selected = engine::Sprite::createWithSpriteFrameName(name);
    if (!plainPressed) {
        selected->setScale(0.9f);
        selected->setColor(engine::Color3B::GRAY);
    }
    auto* item = engine::MenuItemSprite::create(normal, selected, std::move(callback));
    item->setPosition(position);
    auto* menu = engine::Menu::create(item);
    // With the menu at the origin, the item's position reads directly as a position in `parent`.
    menu->setPosition(0, 0);
    parent->addChild(menu);
    return item;
}

// The window stays a child of its parent for the 0.2 s of the two steps, so a lookup by tag can
// still find it. RemoveSelf comes last, and the pointer should not be used after that.
void squashAway(engine::Node* window) {
    window->runAction(engine::Sequence::create(engine::ScaleTo::create(SQUASH_STEP_SECONDS, 1.0f, 0.1f),
                                               engine::ScaleTo::create(SQUASH_STEP_SECONDS, 0.1f, 0.1f),
                                               engine::RemoveSelf::create()));
}

}  // namespace window_parts
