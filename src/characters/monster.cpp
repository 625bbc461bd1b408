/*
 * Chooses a random walker from what the player owns and runs its short life on the field. create()
 * draws first an area and then a kind within it, and move() starts the walk and the bobbing side
 * by side. At the end of the walk the monster fades, drops a coin as its own child and removes
 * itself.
 */
#include "characters/monster.h"

#include <cstdio>
#include <vector>

#include "characters/coin.h"
#include "engine/action/colour_actions.h"
#include "engine/action/composite_actions.h"
#include "engine/action/instant_actions.h"
#include "engine/action/transform_actions.h"
#include "engine/render/sprite_frame_cache.h"
#include "state/data_manager.h"

namespace {

constexpr float BOB_HEIGHT = 5;
constexpr float BOB_SECONDS = 0.1f;
constexpr unsigned BOBS = 30;
constexpr int COIN_Z_ABOVE = 100;

// One of `choices`, each with the same chance.
int pick(const std::vector<int>& choices, engine::Random& random) {
    // The list must not be empty, or the remainder would be taken by zero; create() sees to that
    // for both of its lists.
    return choices[random.next() % choices.size()];
}

}  // namespace

Monster* Monster::create(const FieldServices& services) {
    const DataManager& data = *services.data;
    std::vector<int> areas;
    for (int area = 0; area < WALKING_AREAS; ++area) {
        if (data.getAreaNum(area) > 0) {
            areas.push_back(area);
        }
    }
    if (areas.empty()) {
        return nullptr;
    }
    const int area = pick(areas, data.getRandom());
    // Kind 0 is available in any chosen area. With items 0 and 2 opened the list is 0, 1, 3, each
    // with a chance of one in three.
    std::vector<int> kinds = {0};
    for (int item = 0; item < DataManager::ITEM_COUNT; ++item) {
        if (data.isOpenedItem(area, item)) {
            kinds.push_back(item + 1);
        }
    }
    const int kind = pick(kinds, data.getRandom());
    auto* frame =
        engine::render::SpriteFrameCache::getInstance().getSpriteFrameByName(getFrameName(area, kind));
    if (!frame) {
        return nullptr;
    }
    auto* monster = new Monster(area, kind);
    monster->setSpriteFrame(frame);
    monster->autorelease();
    return monster;
}

std::string Monster::getFrameName(int area, int kind) {
    char name[32];
    // Area 4 with kind 3 gives "top_hero_m05_3.png".
    std::snprintf(name, sizeof name, "top_hero_m%02d_%d.png", area + 1, kind);
    return name;
}

void Monster::move() {
    runAction(
        engine::Sequence::create(engine::MoveBy::create(WALK_SECONDS, {-WALK_DISTANCE, 0}),
                                 engine::Spawn::create(engine::FadeOut::create(FADE_SECONDS),
                                                       engine::CallFunc::create([this] { dropCoin(); })),
                                 engine::RemoveSelf::create()));
    // Thirty bobs of 0.2 s would take 6 s, longer than the 4.2 s until removal, so the bobbing
    // lasts for the whole walk. Up and down cancel out and leave the walking height unchanged.
    runAction(engine::Repeat::create(
        engine::Sequence::create(engine::MoveBy::create(BOB_SECONDS, {0, BOB_HEIGHT}),
                                 engine::MoveBy::create(BOB_SECONDS, {0, -BOB_HEIGHT})),
        BOBS));
}

void Monster::dropCoin() {
    Coin* coin = Coin::create();
    if (!coin) {
        return;
    }
    coin->setAnchorPoint({0, 0});
    // As a child the coin goes when the monster is removed, 0.2 s later, which is just the time
    // its rise takes.
    addChild(coin, getLocalZOrder() + COIN_Z_ABOVE);
    coin->monsterMove();
}
