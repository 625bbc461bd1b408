/*
 * Builds coin sprites from the loaded sheet frames and sets them moving. create() gives a coin its
 * first picture, and each motion joins passes of spin() with a movement or a repeat; all but
 * monsterMove() and rotate() end by removing the coin. Picture names depend on the castle level
 * and the bounces on the random source, both read from the shared player state. Movements start
 * from the coin's present position, so it has to be placed before a motion is called.
 */
#include "characters/coin.h"

#include <cstdlib>

#include "engine/action/animate.h"
#include "engine/action/composite_actions.h"
#include "engine/action/instant_actions.h"
#include "engine/action/transform_actions.h"
#include "engine/render/sprite_frame_cache.h"
#include "state/data_manager.h"

namespace {

// Four pictures make a pass of 0.4 s. The repeat counts below rest on that, so a change here also
// shifts the moment of removal.
constexpr float SPIN_FRAME_SECONDS = 0.1f;
constexpr const char* const ORDER_MOVE[4] = {"a", "c", "b", "c"};
constexpr const char* const ORDER_FIELD[4] = {"c", "b", "c", "a"};
// The cycle a, c, b, c from each of its first three places.
constexpr const char* const ORDER_BONUS[3][4] = {
    {"a", "c", "b", "c"}, {"c", "b", "c", "a"}, {"b", "c", "a", "c"}};

uint32_t random32() {
    return DataManager::getInstance()->getRandom().next();
}

// The next distance of a bounce: d - 0.9 * (r mod |d|), truncated toward zero; 0 stays 0.
int shrinkDistance(int distance) {
    // A remainder by zero is undefined, so zero returns early, without drawing a random number.
    if (distance == 0) {
        return 0;
    }
    const uint32_t r = random32() % static_cast<uint32_t>(std::abs(distance));
    return static_cast<int>(static_cast<double>(distance) - 0.9 * static_cast<double>(r));
}

// The next height of a bounce: h - 0.7 * (r mod h), truncated; at least 1 for h >= 1.
int shrinkHeight(int height) {
    // The height must not be 0 here. From 90 the lowest result is 90 - 0.7 * 89 = 27.7, cut to 27.
    const uint32_t r = random32() % static_cast<uint32_t>(height);
    return static_cast<int>(static_cast<double>(height) - 0.7 * static_cast<double>(r));
}

}  // namespace

Coin* Coin::create() {
    auto* frame = engine::render::SpriteFrameCache::getInstance().getSpriteFrameByName(getName("a"));
    if (!frame) {
        return nullptr;
    }
    auto* coin = new Coin();
    coin->setSpriteFrame(frame);
    coin->autorelease();
    return coin;
}

std::string Coin::getName(const std::string& suffix) {
    const int level = DataManager::getInstance()->getCastleLv();
    // Levels other than 0 and 1 share digit 0. The level is read at each call, so spin() uses the
    // set that is current when the motion starts.
    const char* digit = level == 0 ? "2" : level == 1 ? "1" : "0";
    return std::string("coin_min") + digit + "_" + suffix + ".png";
}

engine::Animate* Coin::spin(const char* const (&order)[4]) {
    auto& cache = engine::render::SpriteFrameCache::getInstance();
    std::vector<engine::Ref*> frames;
    for (const char* suffix : order) {
        // A missing picture is left out and shortens the pass: without "c", which each order holds
        // twice, it lasts 0.2 s.
        if (auto* frame = cache.getSpriteFrameByName(getName(suffix))) {
            frames.push_back(frame);
        }
    }
    return engine::Animate::create(engine::Animation::create(std::move(frames), SPIN_FRAME_SECONDS));
}

void Coin::move() {
    auto* spinning = engine::Repeat::create(spin(ORDER_MOVE), 5);
    // The cast before the subtraction keeps it signed: remainders 0 to 399 give 200 down to -199.
    const int dx1 = 200 - static_cast<int>(random32() % 400);
    const int dx2 = shrinkDistance(dx1);
    const int dx3 = shrinkDistance(dx2);
    const int h1 = static_cast<int>(300.0 - 0.7 * static_cast<double>(random32() % 300));
    const int h2 = shrinkHeight(h1);
    const int h3 = shrinkHeight(h2);
    auto* path = engine::Sequence::create(
        engine::JumpBy::create(0.5f, engine::Vec2(static_cast<float>(dx1), -70), static_cast<float>(h1), 1),
        engine::JumpBy::create(0.5f, engine::Vec2(static_cast<float>(dx2), 0), static_cast<float>(h2), 1),
        engine::JumpBy::create(0.5f, engine::Vec2(static_cast<float>(dx3), 0), static_cast<float>(h3), 1));
    // Spawn lasts as long as its longer part, here the spin of 5 * 0.4 s, so the coin turns on the
    // spot for 0.5 s after its last bounce.
    runAction(engine::Sequence::create(engine::Spawn::create(spinning, path), engine::RemoveSelf::create()));
}

void Coin::bonusMove() {
    auto* spinning = engine::Repeat::create(spin(ORDER_BONUS[random32() % 3]), 3);
    const uint32_t r1 = random32();
    const uint32_t r2 = random32();
    const uint32_t r3 = random32();
    const uint32_t r4 = random32();
    // The parity of one draw gives the sign and another draw the size: r3 = 1250 with an even r1
    // makes dx -450.
    const float dx = static_cast<float>(r3 % 800) * (r1 % 2 == 1 ? 1.0f : -1.0f);
    const float dy = static_cast<float>(r4 % 1000) * (r2 % 2 == 1 ? 1.0f : -1.0f);
    auto* fling = engine::MoveBy::create(1.0f, engine::Vec2(dx, dy));
    runAction(engine::Sequence::create(engine::Spawn::create(spinning, fling), engine::RemoveSelf::create()));
}

void Coin::monsterMove() {
    setPosition(getPosition() + engine::Vec2(0, 20));
    setScale(0.5f);
    // The rise and the endless spin run as separate actions, so the coin keeps turning after the
    // 0.2 s rise.
    runAction(engine::MoveBy::create(0.2f, engine::Vec2(0, 40)));
    runAction(engine::RepeatForever::create(spin(ORDER_FIELD)));
}

void Coin::feverMove() {
    auto* fall = engine::MoveTo::create(1.0f, engine::Vec2(getPositionX(), 0));
    // The single pass ends after 0.4 s, and the coin falls the rest of the way without changing
    // picture.
    runAction(engine::Sequence::create(engine::Spawn::create(fall, spin(ORDER_FIELD)),
                                       engine::RemoveSelf::create()));
}

void Coin::monsterMoveForever() {
    setPosition(getPosition() + engine::Vec2(80, 80));
    setScale(0.5f);
    auto* spinning = engine::Repeat::create(spin(ORDER_FIELD), 4);
    const int dx1 = 100 - static_cast<int>(random32() % 200);
    const int dx2 = shrinkDistance(dx1);
    const int h1 = static_cast<int>(100.0 - 0.7 * static_cast<double>(random32() % 100));
    const int h2 = shrinkHeight(h1);
    auto* path = engine::Sequence::create(
        engine::JumpBy::create(0.5f, engine::Vec2(static_cast<float>(dx1), -50), static_cast<float>(h1), 1),
        engine::JumpBy::create(0.5f, engine::Vec2(static_cast<float>(dx2), 0), static_cast<float>(h2), 1));
    // The two bounces take 1 s and the spin 4 * 0.4 s, so the spin decides when the coin is
    // removed.
    runAction(engine::Sequence::create(engine::Spawn::create(spinning, path), engine::RemoveSelf::create()));
}

void Coin::rotate() {
    runAction(engine::Repeat::create(spin(ORDER_FIELD), 2));
}
