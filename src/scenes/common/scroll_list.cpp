#include "scenes/common/scroll_list.h"

#include <memory>

#include "engine/input/event_listener.h"
#include "engine/nodes/ui/button.h"

ScrollList* ScrollList::create(engine::Node* content, int contentTag, const engine::Size& viewSize,
                               float hiddenTop) {
    auto* list = engine::createNode(new ScrollList());
    if (!list || !content) {
        return list;
    }
    const engine::Size size = content->getContentSize();
    list->setAnchorPoint(engine::Vec2(0, 0));
    list->setDirection(Direction::VERTICAL);
    list->setBounceEnabled(true);
    list->setContentSize(engine::Size(viewSize.width, viewSize.height - hiddenTop));
    // The container stops at the view's top edge when the list is at its top; the content's first
    // `hiddenTop` units reach above it and are clipped away with the view.
    list->setInnerContainerSize(engine::Size(size.width, size.height - hiddenTop));
    content->setPosition(content->getPosition().x, 0);
    list->addChild(content, contentTag, contentTag);
    list->_content = content;
    return list;
}

bool ScrollList::isTap(float beganY, float endedY) {
    const float moved = beganY - endedY;
    return -DRAG_DISTANCE < moved && moved < DRAG_DISTANCE;
}

void ScrollList::addEntry(engine::ui::Button* button, std::function<void()> onTap,
                          std::function<bool()> accepts) {
    button->setTouchEnabled(true);
    button->setSwallowTouches(false);
    // Each entry remembers where the list stood when its own touch began.
    auto beganY = std::make_shared<float>(0);
    button->addTouchEventListener([this, beganY, onTap = std::move(onTap), accepts = std::move(accepts)](
                                      engine::Ref*, engine::ui::Button::TouchEventType type) {
        const float y = getInnerContainerPosition().y;
        if (type == engine::ui::Button::TouchEventType::BEGAN) {
            *beganY = y;
        } else if (type == engine::ui::Button::TouchEventType::ENDED) {
            if (accepts && !accepts()) {
                return;
            }
            if (isTap(*beganY, y)) {
                onTap();
            }
        }
    });
}
