#pragma once

#include "engine/scene/node.h"

namespace engine {

// The root of a screen's scene graph, as large as the visible area; the Director runs one at a time.
class Scene : public Node {
  public:
    static Scene* create();
    bool init() override;

  protected:
    Scene() = default;
};

}  // namespace engine
