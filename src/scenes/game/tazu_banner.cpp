#include "scenes/game/tazu_banner.h"

#include <vector>

#include "engine/action/animate.h"
#include "engine/action/composite_actions.h"
#include "engine/action/instant_actions.h"
#include "engine/base/log.h"
#include "engine/nodes/menu.h"
#include "engine/nodes/menu_item_sprite.h"
#include "engine/nodes/sprite.h"
#include "engine/render/sprite_frame.h"
#include "engine/render/texture.h"
#include "engine/scene/director.h"
#include "services/native_code_launcher.h"
#include "services/tazu_ad_manager.h"
#include "state/data_manager.h"

namespace {

// Below the top of the visible rectangle: the animated picture and the tap area over it.
constexpr float PICTURE_DROP = 260;
constexpr float TAP_AREA_DROP = 278;
constexpr float TAP_PAUSE_SECONDS = 1;

// The cached pictures are read through the manager, which holds them to the cache's caps.
engine::Animation* animationOf(const TazuAdManager& manager, const std::vector<std::string>& files) {
    std::vector<engine::Ref*> frames;
    for (const std::string& file : files) {
        if (auto* texture = manager.loadCachedPicture(file)) {
            frames.push_back(engine::render::SpriteFrame::create(
                texture,
                engine::Rect(0, 0, texture->getContentSize().width, texture->getContentSize().height)));
        }
    }
    if (frames.empty()) {
        return nullptr;
    }
    return engine::Animation::create(std::move(frames), TazuBanner::FRAME_SECONDS);
}

}  // namespace

bool TazuBanner::show(engine::Node* parent, TazuAdManager* ads) {
    TazuAdManager* manager = ads ? ads : TazuAdManager::getInstance();
    if (!manager->checkTazuAd()) {
        engine::log::debug("tazuad return");
        return false;
    }
    if (DataManager::getInstance()->getTutorialState() < DataManager::TUTORIAL_FINISHED) {
        return false;
    }
    const TazuAd ad = manager->getTazuAd();
    auto* director = engine::Director::getInstance();
    const engine::Vec2 origin = director->getVisibleOrigin();
    const engine::Size visible = director->getVisibleSize();
    const float right = origin.x + visible.width;
    const float top = origin.y + visible.height;

    auto* picture = engine::Sprite::create();
    picture->setAnchorPoint(engine::Vec2(1, 1));
    picture->setPosition(right, top - PICTURE_DROP);
    parent->addChild(picture, TAG, TAG);
    // An ad without pictures (or whose pictures no longer decode) shows only its tap area: an empty
    // animation would take no time and spin forever.
    if (auto* animation = animationOf(*manager, ad.imageFiles)) {
        picture->runAction(engine::RepeatForever::create(engine::Animate::create(animation)));
    }

    auto* normal = engine::Sprite::createWithSpriteFrameName("ad_00.png");
    auto* selected = engine::Sprite::createWithSpriteFrameName("ad_00.png");
    const std::string storeId = ad.storeId;
    auto* tapArea = engine::MenuItemSprite::create(normal, selected, nullptr);
    tapArea->setCallback([tapArea, storeId](engine::Ref*) {
        open(storeId);
        // One double tap opens the store once: the tap area rests for a second.
        tapArea->setEnabled(false);
        tapArea->runAction(
            engine::Sequence::create(engine::DelayTime::create(TAP_PAUSE_SECONDS),
                                     engine::CallFunc::create([tapArea] { tapArea->setEnabled(true); })));
    });
    tapArea->setAnchorPoint(engine::Vec2(1, 1));
    tapArea->setPosition(right, top - TAP_AREA_DROP);
    auto* menu = engine::Menu::create(tapArea);
    menu->setPosition(0, 0);
    parent->addChild(menu, TAG, TAG);
    return true;
}

void TazuBanner::open(const std::string& storeId) {
    // An identifier that is not a package name opens nothing and is not passed on to the host.
    const std::string address = TazuAdManager::getStoreAddress(storeId);
    if (address.empty()) {
        return;
    }
    NativeCodeLauncher::openUrl(address);
    NativeCodeLauncher::sendView("tazuadclick_" + storeId);
}
