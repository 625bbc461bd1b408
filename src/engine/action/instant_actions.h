#pragma once

#include <functional>

#include "engine/action/action.h"
#include "engine/base/vec2.h"

namespace engine {

// Calls a function. The function may remove the node it runs on, and so stop the sequence it is in.
class CallFunc : public ActionInstant {
  public:
    static CallFunc* create(std::function<void()> function);

  protected:
    void execute() override;

  private:
    explicit CallFunc(std::function<void()> function) : _function(std::move(function)) {}
    std::function<void()> _function;
};

// Makes the node visible.
class Show : public ActionInstant {
  public:
    static Show* create();

  protected:
    void execute() override;

  private:
    Show() = default;
};

// Makes the node invisible.
class Hide : public ActionInstant {
  public:
    static Hide* create();

  protected:
    void execute() override;

  private:
    Hide() = default;
};

// Puts the node at a position.
class Place : public ActionInstant {
  public:
    static Place* create(const Vec2& position);

  protected:
    void execute() override;

  private:
    explicit Place(const Vec2& position) : _position(position) {}
    Vec2 _position;
};

// Removes the node from its parent, by default with cleanup (which stops this very action).
class RemoveSelf : public ActionInstant {
  public:
    static RemoveSelf* create(bool cleanup = true);

  protected:
    void execute() override;

  private:
    explicit RemoveSelf(bool cleanup) : _cleanup(cleanup) {}
    bool _cleanup;
};

}  // namespace engine
