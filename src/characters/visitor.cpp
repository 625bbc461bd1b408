#include "characters/visitor.h"

#include <algorithm>

#include "characters/frame_animation.h"
#include "characters/tap_listener.h"
#include "engine/action/animate.h"
#include "engine/action/colour_actions.h"
#include "engine/action/composite_actions.h"
#include "engine/action/instant_actions.h"
#include "engine/action/transform_actions.h"
#include "engine/input/event_dispatcher.h"
#include "engine/input/event_listener.h"
#include "engine/nodes/label.h"
#include "engine/render/sprite_frame_cache.h"
#include "engine/scene/director.h"
#include "engine/scene/layer_color.h"
#include "services/audio_manager.h"
#include "services/translate_manager.h"
#include "state/data_manager.h"
#include "state/utils.h"

namespace {

constexpr float PICTURE_SECONDS = 0.2f;
constexpr float FADE_SECONDS = 1.0f;
constexpr float CUT_IN_WAIT_SECONDS = 1.0f;
constexpr float CUT_IN_SLIDE_SECONDS = 0.3f;
constexpr float CUT_IN_BELOW_TOP = 200;
constexpr int LABEL_FONT_SIZE = 32;
constexpr int LABEL_OUTLINE_WIDTH = 5;
// The cut-in's text starts 50 in from its left edge and stops short of the portrait (and the marks
// beside it) at its right end. It breaks at its spaces into lines 1.3 times its size apart, centred
// on the band (which runs from 30 to 170 of the picture's 200); an amount is never split, and only a
// text that still does not fit is scaled down, to the band's width and height less a margin.
constexpr float LABEL_MAX_WIDTH = 350;
constexpr float LABEL_LINE_HEIGHT = 1.3f * LABEL_FONT_SIZE;
constexpr float BAND_MIDDLE = 100;
constexpr float LABEL_MAX_HEIGHT = 124;

// Sets `text` on `label` with its words (split at spaces) joined into lines as long as fit in
// `width`, measured by the label itself; a word wider than that stands on a line of its own.
void setWordLines(engine::Label* label, const std::string& text, float width) {
    std::string lines;
    std::string line;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(' ', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        const std::string word = text.substr(start, end - start);
        start = end + 1;
        if (word.empty()) {
            continue;
        }
        const std::string joined = line.empty() ? word : line + " " + word;
        label->setString(joined);
        if (!line.empty() && label->getContentSize().width > width) {
            lines += line + "\n";
            line = word;
        } else {
            line = joined;
        }
    }
    label->setString(lines + line);
}

// The screen dimmed and every touch beneath it blocked, as under a window.
engine::LayerColor* createDimLayer() {
    auto* dim = engine::LayerColor::create({0, 0, 0, Visitor::DIM_OPACITY});
    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    // Claiming each touch, together with swallowing, keeps it from reaching the nodes below the
    // layer.
    listener->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
    dim->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, dim);
    return dim;
}

}  // namespace

Visitor::Visitor(const FieldServices& services, const Traits& traits)
    : _services(services), _traits(traits) {}

bool Visitor::init() {
    auto* frame =
        engine::render::SpriteFrameCache::getInstance().getSpriteFrameByName(_traits.idlePictures[0]);
    if (!frame) {
        return false;
    }
    setSpriteFrame(frame);
    listenForTaps(this, [this] { tap(); });
    return true;
}

void Visitor::startIdle() {
    runAction(engine::RepeatForever::create(
        createFrameAnimation({_traits.idlePictures[0], _traits.idlePictures[1]}, PICTURE_SECONDS)));
    // The swing is asked for once and that one action is repeated, so it should end at the angle
    // where its next round can begin.
    runAction(engine::RepeatForever::create(createIdleSwing()));
}

void Visitor::move() {
    startIdle();
    startRoute();
}

void Visitor::startRoute() {
    // The route goes straight into the sequence, so a subclass whose createRoute() returns null
    // must override this method, as Princess does.
    runAction(engine::Sequence::create(createRoute(false), engine::CallFunc::create([this] { depart(); })));
}

void Visitor::depart() {
    // The robbery comes before the removal because robbingCoin() needs the parent to show its
    // cut-in. The visitor can still be tapped during the fade.
    runAction(engine::Sequence::create(engine::FadeOut::create(FADE_SECONDS),
                                       engine::CallFunc::create([this] { robbingCoin(); }),
                                       engine::RemoveSelf::create()));
}

void Visitor::tutorialMove() {
    startIdle();
    // No departure follows the tutorial route, so the visitor waits where it ends; a null route
    // leaves it in place from the start.
    if (auto* route = createRoute(true)) {
        runAction(route);
    }
}

void Visitor::tap() {
    if (_touched || !isVisitOpen()) {
        return;
    }
    _touched = true;
    stopAllActions();
    const TapOutcome outcome = getTapOutcome();
    _services.audio->playSE(outcome.sound);
    poseForTap();
    runAction(engine::Sequence::create(
        createFrameAnimation({outcome.pictures[0].c_str(), outcome.pictures[1].c_str()}, PICTURE_SECONDS, 2),
        engine::RemoveSelf::create()));

    std::string text;
    if (!outcome.tutorialCutIn) {
        text = _services.translate->getString(TAP_TEXT_KEYS[0]) + " +" + Utils::formatNumber(outcome.reward) +
               _services.translate->getString(TAP_TEXT_KEYS[1]);
    }
    const uint64_t reward = outcome.reward;
    engine::RefPtr<Visitor> self(this);
    showCutIn(outcome.cutIn, outcome.tutorialCutIn, text, "congratulations.mp3",
              [self, reward](engine::Node* cutIn) { self->settleTap(cutIn, reward); });
}

Visitor::TapOutcome Visitor::getTapOutcome() const {
    TapOutcome outcome = chooseTapOutcome();
    // In the visitor's own tutorial step the sound, the cut-in and the reward are replaced, while
    // the tap pictures stay those chosen by the subclass. The cut-in becomes a picture file in a
    // folder for the locale instead of a sheet frame.
    if (_services.data->getTutorialState() == _traits.tutorialState) {
        outcome.sound = _traits.tutorialSound;
        outcome.cutIn = "tutorial_" + _services.translate->getLocale() + "/" + _traits.tutorialCutIn;
        outcome.tutorialCutIn = true;
        outcome.reward = _traits.tutorialReward;
    }
    return outcome;
}

void Visitor::robbingCoin() {
    if (!isVisitOpen()) {
        return;
    }
    // What is asked may be more than the player holds: the cut-in names, and the settlement takes, only
    // what can be taken, so the text and the stolen total agree.
    const uint64_t loss = std::min(getLoss(), _services.data->getCoinNum());
    if (!getParent()) {
        // Nowhere to show the cut-in: the loss is taken all the same.
        settleRobbery(nullptr, loss);
        return;
    }
    const std::string text = _services.translate->getString(ROBBERY_TEXT_KEYS[0]) +
                             Utils::formatNumber(loss) + _services.translate->getString(ROBBERY_TEXT_KEYS[1]);
    engine::RefPtr<Visitor> self(this);
    showCutIn(_traits.escapeCutIn, false, text, "help.mp3",
              [self, loss](engine::Node* cutIn) { self->settleRobbery(cutIn, loss); });
}

void Visitor::showCutIn(const std::string& picture, bool pictureFile, const std::string& text,
                        const std::string& sound, std::function<void(engine::Node* cutIn)> settle) {
    engine::Node* parent = getParent();
    auto* dim = createDimLayer();
    parent->addChild(dim, TAG_DIM, TAG_DIM);
    getEventDispatcher()->cancelTouchesBelow(dim);

    engine::Sprite* cutIn =
        pictureFile ? engine::Sprite::create(picture) : engine::Sprite::createWithSpriteFrameName(picture);
    const engine::Director& director = *getDirector();
    const float top = director.getVisibleOrigin().y + director.getVisibleSize().height;
    cutIn->setAnchorPoint({1, 1});
    cutIn->setPosition(director.getVisibleOrigin().x, top - CUT_IN_BELOW_TOP);
    if (!text.empty()) {
        engine::Label* label = _services.translate->getLabel(text, LABEL_FONT_SIZE);
        label->setAnchorPoint({0, 0.5f});
        label->setPosition(50, BAND_MIDDLE);
        label->setTextColor({255, 255, 255, 255});
        label->enableOutline({0, 0, 0, 255}, LABEL_OUTLINE_WIDTH);
        label->setLineHeight(LABEL_LINE_HEIGHT);
        setWordLines(label, text, LABEL_MAX_WIDTH);
        label->setMaxWidth(LABEL_MAX_WIDTH);
        label->setMaxHeight(LABEL_MAX_HEIGHT);
        cutIn->addChild(label);
    }
    parent->addChild(cutIn, TAG, TAG);

    const engine::Vec2 slide(cutIn->getContentSize().width, 0);
    AudioManager* audio = _services.audio;
    cutIn->runAction(engine::Sequence::create(
        engine::DelayTime::create(CUT_IN_WAIT_SECONDS),
        engine::CallFunc::create([audio, sound] { audio->playSE(sound); }),
        engine::MoveBy::create(CUT_IN_SLIDE_SECONDS, slide), engine::DelayTime::create(CUT_IN_WAIT_SECONDS),
        engine::MoveBy::create(CUT_IN_SLIDE_SECONDS, slide),
        engine::CallFunc::create([cutIn, settle = std::move(settle)] { settle(cutIn); }),
        engine::RemoveSelf::create()));
}

void Visitor::settleTap(engine::Node* cutIn, uint64_t reward) {
    // The dim layer goes first, before the early return below; otherwise the field would stay
    // blocked when the visit is already settled.
    if (engine::Node* parent = cutIn->getParent()) {
        parent->removeChildByTag(TAG_DIM);
    }
    // The visit was open at the tap but may have been settled while the cut-in was showing; the
    // reward is then not paid.
    if (!isVisitOpen()) {
        return;
    }
    DataManager& data = *_services.data;
    data.addCoinNum(reward);
    countTap();
    // The timer moves only after the check above, since a new schedule can make the visit count as
    // closed.
    stepTimer();
    data.save();
    if (data.getTutorialState() == _traits.tutorialState) {
        data.incTutorialState();
    }
}

void Visitor::settleRobbery(engine::Node* cutIn, uint64_t loss) {
    if (engine::Node* parent = cutIn ? cutIn->getParent() : nullptr) {
        parent->removeChildByTag(TAG_DIM);
    }
    if (!isVisitOpen()) {
        return;
    }
    DataManager& data = *_services.data;
    data.robCoinNum(loss);
    stepTimer();
    data.save();
}
