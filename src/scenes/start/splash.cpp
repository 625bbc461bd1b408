/*
 * Shows one picture and leaves by a timer alone, started in init and ending in gameStart, which
 * hands over to SceneFlow.
 */
#include "scenes/start/splash.h"

#include "engine/nodes/sprite.h"
#include "engine/scene/director.h"
#include "engine/scene/scene.h"
#include "scenes/scene_flow.h"
#include "services/translate_manager.h"

namespace {
constexpr float SHOW_SECONDS = 1.5f;
}  // namespace

engine::Scene* Splash::scene() {
    auto* scene = engine::Scene::create();
    if (auto* layer = Splash::create()) {
        scene->addChild(layer);
    }
    return scene;
}

Splash* Splash::create() {
    return engine::createNode(new Splash());
}

bool Splash::init() {
    auto* director = engine::Director::getInstance();
    const engine::Size visible = director->getVisibleSize();
    const engine::Vec2 origin = director->getVisibleOrigin();

    // Locale "en" gives "splash_en.png". If no sprite can be made from it the screen stays empty,
    // but the timer below still moves the game on.
    const std::string file = "splash_" + TranslateManager::getInstance()->getLocale() + ".png";
    if (auto* picture = engine::Sprite::create(file)) {
        picture->setPosition(origin.x + visible.width / 2, origin.y + visible.height / 2);
        addChild(picture);
    }
    scheduleOnce([this](float dt) { gameStart(dt); }, SHOW_SECONDS, "gameStart");
    return true;
}

void Splash::gameStart(float) {
    SceneFlow::toLoading();
}
