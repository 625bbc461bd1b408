/*
 * Creates the scene of each destination and hands it to the Director. Screen changes end in
 * replaceWith(), either with the new scene itself or with a transition wrapped around it; start()
 * instead runs its scene with nothing to replace, and quit() ends the Director. No state is kept
 * here between calls: the next screen follows from the method called and, after loading, from the
 * start number in DataManager.
 */
#include "scenes/scene_flow.h"

#include "engine/scene/director.h"
#include "engine/scene/scene.h"
#include "engine/scene/transition_scene.h"
#include "scenes/game/game.h"
#include "scenes/record/record.h"
#include "scenes/setting/select_language.h"
#include "scenes/setting/setting.h"
#include "scenes/shop/shop.h"
#include "scenes/start/loading.h"
#include "scenes/start/opening.h"
#include "scenes/start/splash.h"
#include "state/data_manager.h"

namespace {

constexpr float FADE_SECONDS = 0.5f;
constexpr float SETTINGS_TRANSITION_SECONDS = 0.5f;
constexpr float SETTINGS_BACK_SECONDS = 0.5f;

void replaceWith(engine::Scene* scene) {
    engine::Director::getInstance()->replaceScene(scene);
}

void fadeTo(engine::Scene* scene) {
    replaceWith(engine::TransitionFade::create(FADE_SECONDS, scene));
}

}  // namespace

void SceneFlow::start() {
    engine::Director::getInstance()->runWithScene(Splash::scene());
}

void SceneFlow::toLoading() {
    fadeTo(Loading::createScene());
}

void SceneFlow::afterLoading() {
    // A start number of 0 leads to the opening; any other, such as 1, leads to the castle. Only
    // the chosen scene is created.
    fadeTo(DataManager::getInstance()->getStartNum() != 0 ? Game::createScene() : Opening::createScene());
}

void SceneFlow::afterOpening() {
    fadeTo(Game::createScene());
}

void SceneFlow::toCastle() {
    replaceWith(Game::createScene());
}

void SceneFlow::toShop() {
    replaceWith(Shop::createScene());
}

void SceneFlow::toRecords() {
    replaceWith(Record::createScene());
}

void SceneFlow::toSettings() {
    // The transition is itself the scene given to the Director, with the settings scene inside it.
    replaceWith(engine::TransitionMoveInB::create(SETTINGS_TRANSITION_SECONDS, Setting::createScene()));
}

void SceneFlow::toLanguageSelection() {
    replaceWith(SelectLanguage::createScene());
}

void SceneFlow::backToSettings() {
    replaceWith(Setting::createScene());
}

void SceneFlow::backFromSettings() {
    replaceWith(engine::TransitionProgressVertical::create(SETTINGS_BACK_SECONDS, Game::createScene()));
}

void SceneFlow::backToCastle() {
    replaceWith(Game::createScene());
}

void SceneFlow::quit() {
    engine::Director::getInstance()->end();
}
