/*
 * Builds a medal's window in two steps: a static method settles the picture, the condition text
 * and the earned flag, and show() then creates the node and adds it to the parent. The content is
 * drawn once from those stored values, so a medal earned while the window is open changes nothing
 * in it. Closing by the button goes through tapClose.
 */
#include "scenes/record/windows/medal_window.h"

#include <cstdio>

#include "engine/nodes/sprite.h"
#include "engine/scene/node.h"
#include "scenes/common/window_parts.h"
#include "services/audio_manager.h"
#include "services/translate_manager.h"
#include "state/data_manager.h"

namespace {
const engine::Color4B WHITE(255, 255, 255, 255);
constexpr int TEXT_SIZE = 32;
constexpr float STAMP_SCALE = 0.45f;
constexpr float CONDITION_WIDTH = 450;
}  // namespace

std::string MedalWindow::medalPicture(int medal) {
    DataManager* data = DataManager::getInstance();
    if (!data->isOpenMedal(medal)) {
        return "rim_secret.png";
    }
    char name[32];
    // The medal's type, not its own number, picks the picture, so medals of one type share it;
    // type 7 gives rim07.png.
    std::snprintf(name, sizeof name, "rim%02d.png", data->getMedalType(medal));
    return name;
}

MedalWindow* MedalWindow::showMedal(engine::Node* parent, int medal) {
    DataManager* data = DataManager::getInstance();
    // The condition text is passed whether or not the medal is earned; only the picture and the
    // stamp depend on that.
    return show(parent,
                new MedalWindow(medalPicture(medal), data->getMedalDetail(medal), data->isOpenMedal(medal)));
}

MedalWindow* MedalWindow::showCounterStopMedal(engine::Node* parent, int index) {
    const char* key = index == 0 ? "totalMoneyUpperLimit" : "moneyUpperLimit";
    return show(parent,
                new MedalWindow(COUNTER_STOP_PICTURE, TranslateManager::getInstance()->getString(key), true));
}

MedalWindow* MedalWindow::show(engine::Node* parent, MedalWindow* window) {
    // createNode can answer null, so the window is attached only after the check, and the caller
    // may get null.
    window = engine::createNode(window);
    if (window) {
        parent->addChild(window, TAG, TAG);
    }
    return window;
}

bool MedalWindow::init() {
    if (!Modal::init()) {
        return false;
    }
    addContent();
    return true;
}

void MedalWindow::addContent() {
    const engine::Vec2 c = window_parts::visibleCentre();
    window_parts::addFrame(this, c + engine::Vec2(0, 50), 550, 350);
    window_parts::addButton(
        this, "batsu.png", c + engine::Vec2(260, 220), [this](engine::Ref*) { tapClose(); }, true);
    window_parts::addPicture(this, _picture, c + engine::Vec2(-175, 162));
    if (_earned) {
        // Small, on the medal's lower left corner, where it covers neither the heading nor the
        // condition.
        auto* stamp = engine::Sprite::createWithSpriteFrameName("sumi2.png");
        stamp->setScale(STAMP_SCALE);
        stamp->setPosition(c + engine::Vec2(-215, 127));
        addChild(stamp);
    }
    window_parts::addPicture(this, "sen.png", c + engine::Vec2(0, 110));
    if (auto* heading =
            window_parts::addKeyText(this, "medalGetConditions", TEXT_SIZE, c + engine::Vec2(0, 160))) {
        heading->setTextColor(WHITE);
    }
    if (auto* condition = window_parts::addText(this, _condition, TEXT_SIZE, c + engine::Vec2(0, 30),
                                                engine::Vec2(0.5f, 0.5f), CONDITION_WIDTH)) {
        condition->setTextColor(WHITE);
    }
}

void MedalWindow::tapClose() {
    // beginClosing answers false once closing is under way, so a second tap neither repeats the
    // sound nor restarts the animation.
    if (!beginClosing()) {
        return;
    }
    AudioManager::getInstance()->playSE("btn.mp3");
    window_parts::squashAway(this);
}
