#pragma once

#include "engine/base/color.h"
#include "engine/scene/scene.h"

namespace engine {

// A scene that brings in a new scene over a duration while the old one is still shown. The Director
// runs it like a scene: when it starts, the new scene enters (and its actions and schedules run) while
// the old one keeps running; when it ends, the old scene exits, the new one becomes the running scene
// and its onEnterTransitionDidFinish runs. Touches and keys are ignored meanwhile.
class TransitionScene : public Scene {
  public:
    Scene* getInScene() const { return _inScene.get(); }
    Scene* getOutScene() const { return _outScene.get(); }
    float getDuration() const { return _duration; }
    // The fraction of the duration gone by, 0 to 1.
    float getProgress() const;
    bool isFinished() const { return _elapsed + 1e-6 >= _duration; }

    void visit(render::Renderer& renderer, const AffineTransform& parentToWorld) override;
    bool init() override;
    void onEnter() override;

  protected:
    TransitionScene(float duration, Scene* inScene);
    // Draws both scenes at progress t.
    virtual void drawTransition(render::Renderer& renderer, const AffineTransform& parentToWorld,
                                float t) = 0;

  private:
    friend class Director;
    void begin(Scene* outScene);
    void advance(float dt) { _elapsed += dt; }

    float _duration;
    double _elapsed = 0;
    RefPtr<Scene> _inScene;
    RefPtr<Scene> _outScene;
};

// The old scene fades to a colour, then the new one fades in from it.
class TransitionFade : public TransitionScene {
  public:
    static TransitionFade* create(float duration, Scene* scene, const Color3B& color = Color3B::BLACK);

  protected:
    void drawTransition(render::Renderer& renderer, const AffineTransform& parentToWorld, float t) override;

  private:
    TransitionFade(float duration, Scene* scene, const Color3B& color)
        : TransitionScene(duration, scene), _color(color) {}
    Color3B _color;
};

// The new scene slides in from below over the old one.
class TransitionMoveInB : public TransitionScene {
  public:
    static TransitionMoveInB* create(float duration, Scene* scene);

  protected:
    void drawTransition(render::Renderer& renderer, const AffineTransform& parentToWorld, float t) override;

  private:
    TransitionMoveInB(float duration, Scene* scene) : TransitionScene(duration, scene) {}
};

// The new scene is uncovered from the bottom up over the old one.
class TransitionProgressVertical : public TransitionScene {
  public:
    static TransitionProgressVertical* create(float duration, Scene* scene);

  protected:
    void drawTransition(render::Renderer& renderer, const AffineTransform& parentToWorld, float t) override;

  private:
    TransitionProgressVertical(float duration, Scene* scene) : TransitionScene(duration, scene) {}
};

}  // namespace engine
