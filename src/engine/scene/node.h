#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/base/affine_transform.h"
#include "engine/base/color.h"
#include "engine/base/rect.h"
#include "engine/base/ref.h"
#include "engine/base/size.h"
#include "engine/base/vec2.h"

namespace engine::render {
class Renderer;
}

namespace engine {

class Action;
class ActionManager;
class Director;
class EventDispatcher;
class Scheduler;

// Where a node is and whether it is part of the running scene. The action manager reads and writes
// these for every moving node in every frame, so they live apart from the node, in blocks handed out
// side by side in the order nodes are made: a frame that moves many nodes reads them in order instead
// of visiting each node's own memory.
struct NodePlacement {
    Vec2 position;
    bool running = false;
};

// An element of the scene graph: a transform relative to its parent, children kept in local z-order,
// a colour and opacity that cascade to the children, actions and schedules that run while the node is
// part of the running scene. A parent retains its children. A node belongs to the Director that was
// current when it was created and finds its scheduler, action manager and event dispatcher there.
class Node : public Ref {
  public:
    static constexpr int INVALID_TAG = -1;

    static Node* create();
    ~Node() override;

    // Children. Equal z-orders keep the order in which the children were added; a child that already
    // has a parent is refused (with an error in the log).
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, int tag);
    // Removal: the child exits the running scene at once; with cleanup its actions and schedules are
    // stopped for good, without it they wait until the child is added somewhere again.
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    void removeFromParent() { removeFromParentAndCleanup(true); }
    void removeFromParentAndCleanup(bool cleanup);
    // The first child with the tag, or null.
    Node* getChildByTag(int tag) const;
    const std::vector<Node*>& getChildren() const { return _children; }
    size_t getChildrenCount() const { return _children.size(); }
    Node* getParent() const { return _parent; }

    void setLocalZOrder(int z);
    int getLocalZOrder() const { return _localZOrder; }
    void setTag(int tag) { _tag = tag; }
    int getTag() const { return _tag; }
    void setName(const std::string& name) { _name = name; }
    const std::string& getName() const { return _name; }

    // Geometry. The anchor point is a fraction of the content size; the position is where the anchor
    // lies in the parent's space (or the node's bottom-left corner when the anchor is ignored for
    // positioning, as layers do). Scale and rotation turn about the anchor; positive degrees turn
    // clockwise on screen. setPosition is not virtual: transforms are worked out when asked, so a move
    // needs no hook, and the actions that move thousands of nodes a frame pay no indirect call.
    void setPosition(const Vec2& position) { _placement->position = position; }
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getPosition() const { return _placement->position; }
    float getPositionX() const { return _placement->position.x; }
    float getPositionY() const { return _placement->position.y; }
    void setPositionX(float x) { setPosition(Vec2(x, _placement->position.y)); }
    void setPositionY(float y) { setPosition(Vec2(_placement->position.x, y)); }
    virtual void setAnchorPoint(const Vec2& anchor);
    const Vec2& getAnchorPoint() const { return _anchorPoint; }
    Vec2 getAnchorPointInPoints() const;
    virtual void setContentSize(const Size& size);
    const Size& getContentSize() const { return _contentSize; }
    void setIgnoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return _ignoreAnchorPointForPosition; }
    void setScale(float scale);
    void setScale(float scaleX, float scaleY);
    virtual void setScaleX(float scaleX);
    virtual void setScaleY(float scaleY);
    // The x scale; the uniform scale when both agree.
    float getScale() const { return _scaleX; }
    float getScaleX() const { return _scaleX; }
    float getScaleY() const { return _scaleY; }
    virtual void setRotation(float degrees);
    float getRotation() const { return _rotation; }

    // Flipping mirrors only the node's own picture (drawing code reads it), never its children.
    virtual void setFlippedX(bool flipped) { _flippedX = flipped; }
    virtual void setFlippedY(bool flipped) { _flippedY = flipped; }
    bool isFlippedX() const { return _flippedX; }
    bool isFlippedY() const { return _flippedY; }

    // An invisible node is not drawn, nor are its children, and its touch listeners get nothing.
    virtual void setVisible(bool visible) { _visible = visible; }
    bool isVisible() const { return _visible; }

    // Opacity (0-255) and colour. When cascading is on (the default) a node's displayed opacity and
    // colour are its own multiplied by its parent's displayed ones.
    virtual void setOpacity(uint8_t opacity) { _realOpacity = opacity; }
    uint8_t getOpacity() const { return _realOpacity; }
    uint8_t getDisplayedOpacity() const;
    virtual void setColor(const Color3B& color) { _realColor = color; }
    const Color3B& getColor() const { return _realColor; }
    Color3B getDisplayedColor() const;
    // Whether this node passes its opacity (colour) on to its children.
    void setCascadeOpacityEnabled(bool enabled) { _cascadeOpacity = enabled; }
    bool isCascadeOpacityEnabled() const { return _cascadeOpacity; }
    void setCascadeColorEnabled(bool enabled) { _cascadeColor = enabled; }
    bool isCascadeColorEnabled() const { return _cascadeColor; }

    // Transforms and space conversion. World space is the design space of the screen, origin bottom left.
    AffineTransform getNodeToParentTransform() const;
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const;
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    // The same, measured from the anchor point instead of the bottom-left corner.
    Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpaceAR(const Vec2& nodePoint) const;
    // The content rectangle mapped into the parent's space (axis-aligned bounds).
    Rect getBoundingBox() const;

    // Drawing: visit skips invisible nodes, draws the children with negative z, then the node itself,
    // then the other children. draw draws nothing by default.
    virtual void visit(render::Renderer& renderer, const AffineTransform& parentToWorld);
    virtual void draw(render::Renderer& renderer, const AffineTransform& nodeToWorld);

    // Life in the running scene. onEnter runs when the node or an ancestor joins the running scene,
    // onExit when it or an ancestor leaves it; overrides must call the base. Actions, schedules and
    // touch listeners work only while the node is running.
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    bool isRunning() const { return _placement->running; }
    // The position and running flag in their block, for the action manager; the block lives as long
    // as the node.
    NodePlacement* getPlacement() const { return _placement; }
    void setOnEnterCallback(std::function<void()> callback) { _onEnterCallback = std::move(callback); }
    void setOnExitCallback(std::function<void()> callback) { _onExitCallback = std::move(callback); }
    // Stops this node's and its descendants' actions and schedules for good.
    virtual void cleanup();

    // Actions. The action manager retains the action and this node while the action runs.
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    size_t getNumberOfRunningActions() const;

    // Schedules. update(dt) runs every frame after scheduleUpdate(); keyed callbacks run every
    // `interval` seconds (every frame when 0), or once after a delay. Scheduling an existing key
    // replaces it.
    void scheduleUpdate();
    void unscheduleUpdate();
    virtual void update(float dt);
    using ScheduleCallback = std::function<void(float dt)>;
    void schedule(ScheduleCallback callback, const std::string& key);
    void schedule(ScheduleCallback callback, float interval, const std::string& key);
    // `times` calls in all (0: forever), the first after `delay` + `interval`.
    void schedule(ScheduleCallback callback, float interval, unsigned times, float delay,
                  const std::string& key);
    void scheduleOnce(ScheduleCallback callback, float delay, const std::string& key);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    void unscheduleAllCallbacks();

    Director* getDirector() const { return _director; }
    Scheduler* getScheduler() const;
    ActionManager* getActionManager() const;
    EventDispatcher* getEventDispatcher() const;

    // Second-phase construction run by the factories; false makes the factory return null.
    virtual bool init() { return true; }

  protected:
    Node();

  private:
    void insertChild(Node* child, int localZOrder);
    void detachChild(size_t index, bool cleanup);

    NodePlacement* _placement;
    int _localZOrder = 0;
    int _tag = INVALID_TAG;
    Director* _director;
    Node* _parent = nullptr;
    std::vector<Node*> _children;
    std::string _name;

    Vec2 _anchorPoint;
    Size _contentSize;
    float _scaleX = 1.0f;
    float _scaleY = 1.0f;
    float _rotation = 0.0f;
    bool _ignoreAnchorPointForPosition = false;
    bool _flippedX = false;
    bool _flippedY = false;
    bool _visible = true;
    uint8_t _realOpacity = 255;
    Color3B _realColor;
    bool _cascadeOpacity = true;
    bool _cascadeColor = true;

    std::function<void()> _onEnterCallback;
    std::function<void()> _onExitCallback;
};

// The factories' common tail: init, autorelease, or null (and freed) when init fails.
template <typename T>
T* createNode(T* node) {
    if (node && node->init()) {
        node->autorelease();
        return node;
    }
    delete node;
    return nullptr;
}

}  // namespace engine
