#include "scenes/shop/shop.h"

#include "engine/scene/scene.h"
#include "scenes/common/ui.h"
#include "services/native_code_launcher.h"
#include "state/data_manager.h"

engine::Scene* Shop::createScene() {
    auto* scene = engine::Scene::create();
    if (auto* layer = Shop::create()) {
        scene->addChild(layer);
    }
    return scene;
}

Shop* Shop::create() {
    return engine::createNode(new Shop());
}

bool Shop::init() {
    if (!buildFrame(&UI::showShopBtn)) {
        return false;
    }
    if (DataManager::getInstance()->getAdmobFlg()) {
        NativeCodeLauncher::showAdmobInterstitial();
    }
    return true;
}
