#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/scene/director.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"

namespace engine {

// A fresh Director running an empty scene, so that whatever a test adds to `scene` is running.
class CoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        director = Director::resetInstance();
        scene = Scene::create();
        director->runWithScene(scene);
        director->step(0);
    }
    void TearDown() override { Director::destroyInstance(); }

    void steps(std::initializer_list<float> frames) {
        for (float dt : frames) {
            director->step(dt);
        }
    }
    void steps(int count, float dt = 1.0f / 60) {
        for (int i = 0; i < count; ++i) {
            director->step(dt);
        }
    }

    Director* director = nullptr;
    Scene* scene = nullptr;
};

// A node that reports its own destruction and what happens to it, to prove when it is freed.
class Probe : public Node {
  public:
    static Probe* create(bool* destroyed = nullptr) {
        auto* probe = new Probe();
        probe->_destroyed = destroyed;
        return createNode(probe);
    }
    ~Probe() override {
        if (_destroyed) {
            *_destroyed = true;
        }
    }

  private:
    Probe() = default;
    bool* _destroyed = nullptr;
};

// Points compared with a tolerance for float rounding of frame times.
#define EXPECT_VEC2_NEAR(actual, expected, tolerance)          \
    do {                                                       \
        const ::engine::Vec2 a_ = (actual);                    \
        const ::engine::Vec2 e_ = (expected);                  \
        EXPECT_NEAR(a_.x, e_.x, tolerance) << "x of " #actual; \
        EXPECT_NEAR(a_.y, e_.y, tolerance) << "y of " #actual; \
    } while (false)

}  // namespace engine
