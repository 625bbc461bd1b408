#include "scenes/record/record.h"

#include "engine/scene/scene.h"
#include "scenes/common/ui.h"
#include "state/medal_manager.h"

engine::Scene* Record::createScene() {
    auto* scene = engine::Scene::create();
    if (auto* layer = Record::create()) {
        scene->addChild(layer);
    }
    return scene;
}

Record* Record::create() {
    return engine::createNode(new Record());
}

bool Record::init() {
    if (!buildFrame(&UI::showRecordBtn)) {
        return false;
    }
    scheduleUpdate();
    return true;
}

void Record::beforeHeader() {
    MedalManager* medals = MedalManager::getInstance();
    medals->castleUpgrade();
    medals->openArea();
    medals->areaMonsterNum();
    medals->itemFullOpenedNum();
    medals->medalNum();
}
