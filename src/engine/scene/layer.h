#pragma once

#include "engine/scene/node.h"

namespace engine {

// A full-screen container. Its position is its bottom-left corner; it scales and turns about its
// centre (a window's pop-in grows from the middle).
class Layer : public Node {
  public:
    static Layer* create();
    bool init() override;

  protected:
    Layer() = default;
};

}  // namespace engine
