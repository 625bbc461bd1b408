#pragma once

#include <functional>
#include <vector>

#include "engine/nodes/clipping_area.h"
#include "engine/scene/node.h"

namespace engine {
class EventListenerMouse;
class EventListenerTouchOneByOne;
class Touch;
}  // namespace engine

namespace engine::ui {

// A scrolling view: a rectangle (its content size) through which an inner container, usually larger,
// is seen and dragged. Children added to the view go into the container; the container's position is
// the scroll offset: (0, view height - container height) shows the top of the content, which is where
// a new view starts, and the offset grows towards 0 as the view scrolls down to the bottom. A drag
// moves the container with the finger; on release it glides on and slows down (inertia), and with
// bounce on it may be dragged or glide past an edge and springs back. What lies outside the view is
// not drawn, and touches outside the view reach neither the view nor its children. Motion advances
// with the frame time while the view is running.
class ScrollView : public Node, public ClippingArea {
  public:
    enum class Direction { NONE, VERTICAL, HORIZONTAL, BOTH };
    enum class EventType {
        SCROLLING_BEGAN,  // the container starts moving from rest
        SCROLLING,        // the container moved (every time it does)
        SCROLLING_ENDED,  // the container came to rest after the finger let go
    };
    using EventCallback = std::function<void(Ref* sender, EventType type)>;

    // Speed below which a glide or spring stops, units per second.
    static constexpr float REST_SPEED = 5.0f;
    // How fast a glide loses speed: v(t) = v0 * exp(-INERTIA_DECAY * t).
    static constexpr float INERTIA_DECAY = 4.0f;
    // Release speeds below this do not glide; speeds above the cap are cut to it.
    static constexpr float MIN_GLIDE_SPEED = 50.0f;
    static constexpr float MAX_GLIDE_SPEED = 6000.0f;
    // Angular frequency of the critically damped spring that brings the container back from past an
    // edge, per second; it settles in about half a second.
    static constexpr float BOUNCE_STIFFNESS = 14.0f;
    // The release speed is measured over the moves of this last stretch of the drag, seconds.
    static constexpr float VELOCITY_WINDOW = 0.1f;
    // Default duration of an animated setContentOffset.
    static constexpr float OFFSET_ANIMATION_DURATION = 0.2f;
    // How far one notch of a mouse wheel moves the content, design units.
    static constexpr float WHEEL_STEP = 80.0f;

    static ScrollView* create();
    bool init() override;

    void setDirection(Direction direction);
    Direction getDirection() const { return _direction; }
    // The view's size; the container keeps at least this size. Both size setters show the top left of
    // the content again.
    void setContentSize(const Size& size) override;
    void setInnerContainerSize(const Size& size);
    const Size& getInnerContainerSize() const;
    Node* getInnerContainer() const { return _container; }

    // The container's position. Set directly it is taken as given (even past an edge, where it stays);
    // setContentOffset keeps it within the scroll range, at once or animated.
    void setInnerContainerPosition(const Vec2& position);
    Vec2 getInnerContainerPosition() const;
    void setContentOffset(const Vec2& offset, bool animated = false);
    void setContentOffsetInDuration(const Vec2& offset, float duration);
    Vec2 getContentOffset() const { return getInnerContainerPosition(); }
    // The scroll range of the container position: min is the bottom/right end, max (0, 0) the top/left.
    Vec2 getMinContainerOffset() const;
    Vec2 getMaxContainerOffset() const { return {0, 0}; }
    void jumpToTop();
    void jumpToBottom();

    void setBounceEnabled(bool enabled) { _bounceEnabled = enabled; }
    bool isBounceEnabled() const { return _bounceEnabled; }
    void setInertiaScrollEnabled(bool enabled) { _inertiaEnabled = enabled; }
    bool isInertiaScrollEnabled() const { return _inertiaEnabled; }
    void setTouchEnabled(bool enabled) { _touchEnabled = enabled; }
    bool isTouchEnabled() const { return _touchEnabled; }
    // On by default: a touch that begins in the view is not passed on to what lies beneath.
    void setSwallowTouches(bool swallow);
    bool isSwallowTouches() const;
    void setClippingEnabled(bool enabled) { _clippingEnabled = enabled; }
    bool isClippingEnabled() const { return _clippingEnabled; }
    void addEventListener(EventCallback callback) { _eventCallback = std::move(callback); }

    // A finger is on the view.
    bool isDragging() const { return _dragging; }
    // The container is moving without a finger: gliding, springing back or animating to an offset.
    bool isAutoScrolling() const;

    // Children of the view are children of the container. getChildByTag and getChildren hide the
    // Node versions: they answer for the container, as long as they are called on a ScrollView.
    void addChild(Node* child) override;
    void addChild(Node* child, int localZOrder) override;
    void addChild(Node* child, int localZOrder, int tag) override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    Node* getChildByTag(int tag) const;
    const std::vector<Node*>& getChildren() const;
    size_t getChildrenCount() const;

    Rect getClippingWorldRect() const override;
    void visit(render::Renderer& renderer, const AffineTransform& parentToWorld) override;
    void onEnter() override;
    // A view that leaves the scene forgets the finger it was following.
    void onExit() override;

  protected:
    ScrollView() = default;

  private:
    enum class Motion { REST, GLIDE, SPRING };
    struct Axis {
        Motion motion = Motion::REST;
        float velocity = 0;
        float target = 0;  // the edge a spring pulls towards
    };
    struct Sample {
        double time;
        Vec2 position;
    };

    bool scrollsX() const { return _direction == Direction::HORIZONTAL || _direction == Direction::BOTH; }
    bool scrollsY() const { return _direction == Direction::VERTICAL || _direction == Direction::BOTH; }
    void showTopLeft();
    void stopMotion();
    void moveContainerTo(const Vec2& position);
    float dragAxis(float position, float delta, float low, float high) const;
    void startRelease(const Vec2& velocity);
    void releaseAxis(Axis& axis, float position, float velocity, float low, float high);
    float advanceAxis(Axis& axis, float position, float dt, float low, float high);
    void advance(float dt);
    void notify(EventType type);

    // A wheel turned over the view scrolls it within its range (the wheel moves along y, or along x
    // for a view that scrolls only across). False when the view takes no part.
    bool onMouseScroll(const Vec2& location, float scrollY);
    bool onTouchBegan(Touch* touch);
    void onTouchMoved(Touch* touch);
    void onTouchEnded(Touch* touch);

    Node* _container = nullptr;
    Size _requestedInnerSize;
    RefPtr<EventListenerTouchOneByOne> _listener;
    RefPtr<EventListenerMouse> _wheelListener;
    EventCallback _eventCallback;
    Direction _direction = Direction::VERTICAL;
    bool _bounceEnabled = false;
    bool _inertiaEnabled = true;
    bool _touchEnabled = true;
    bool _clippingEnabled = true;

    double _clock = 0;
    bool _dragging = false;
    int _touchId = -1;
    bool _movedSinceRest = false;
    std::vector<Sample> _samples;
    Axis _x;
    Axis _y;
    bool _animating = false;
    Vec2 _animationFrom;
    Vec2 _animationTo;
    float _animationDuration = 0;
    float _animationElapsed = 0;
};

}  // namespace engine::ui
