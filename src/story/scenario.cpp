/*
 * Plays a story chapter as a modal layer of dialogue over the scene. loadFile reads the chapter's
 * steps, and then each call of start, from outside or from a touch, shows one step: a new balloon
 * pushes the older ones up, and the characters it names are exchanged. When the steps run out, or
 * the skip button is pressed, close slides the content away, raises the tutorial state and removes
 * the layer, which saves on leaving the stage. Positions are measured from the parent's bottom bar
 * and header, so the layer must be added to its parent before start is called.
 */
#include "story/scenario.h"

#include "engine/action/colour_actions.h"
#include "engine/action/composite_actions.h"
#include "engine/action/instant_actions.h"
#include "engine/action/transform_actions.h"
#include "engine/base/log.h"
#include "engine/base/missing_assets.h"
#include "engine/input/event_dispatcher.h"
#include "engine/input/event_listener.h"
#include "engine/nodes/label.h"
#include "engine/nodes/menu.h"
#include "engine/nodes/menu_item_sprite.h"
#include "engine/nodes/sprite.h"
#include "engine/platform/file_service.h"
#include "engine/render/sprite_frame_cache.h"
#include "engine/scene/director.h"
#include "services/audio_manager.h"
#include "services/translate_manager.h"
#include "state/data_manager.h"
#include "state/utils.h"

namespace {

using engine::platform::PlistValue;

constexpr uint8_t DIM_OPACITY = 120;
constexpr const char* SHEETS[] = {"scenario0.plist", "scenario1.plist", "scenario2.plist"};
constexpr const char* BACKGROUND_FILE = "talk_f_bg.png";
constexpr const char* FRAME_NAME = "talk_waku.png";
constexpr const char* SKIP_NAME = "talk_waku_button.png";
constexpr const char* MARKER_NAME = "talk_f00.png";

// The dialogue's pictures stand this far above (characters, balloons) or below (backdrop) the bar.
constexpr float BACKGROUND_DROP = 20.0f;
constexpr float CHARACTER_RISE = 50.0f;
constexpr float CHARACTER_SPREAD = 170.0f;
constexpr float BALLOON_HEIGHT = 350.0f;
constexpr float BLINK_SECONDS = 0.5f;
constexpr int TEXT_SIZE = 32;
constexpr float TEXT_WIDTH = 450.0f;

// Ties a key of a step to its place on the screen. The tag both finds the picture again for
// removal and serves as its drawing order; `left` chooses the side and the mirroring.
struct CharacterPicture {
    const char* key;
    int tag;
    bool left;
};

// In the order a step applies them.
constexpr CharacterPicture CHARACTER_PICTURES[] = {
    {"l_chara", Scenario::LEFT_BODY_TAG, true},      {"l_look", Scenario::LEFT_LOOK_TAG, true},
    {"l_emotion", Scenario::LEFT_EMOTION_TAG, true}, {"r_chara", Scenario::RIGHT_BODY_TAG, false},
    {"r_look", Scenario::RIGHT_LOOK_TAG, false},     {"r_emotion", Scenario::RIGHT_EMOTION_TAG, false},
};

// Step values are read as text; a number or a boolean reads as it would be written.
std::string textOf(const PlistValue& value) {
    switch (value.type()) {
        case PlistValue::Type::String:
            return value.asString();
        case PlistValue::Type::Integer:
            return std::to_string(value.asInteger());
        case PlistValue::Type::Boolean:
            return value.asBool() ? "true" : "false";
        // The other types read as an empty text, which showCharacters takes as an order to remove
        // the picture.
        default:
            return {};
    }
}

// Null means the step does not mention the key, which is not the same as an empty value: an absent
// character key leaves the picture standing, an empty one takes it away.
const PlistValue* findKey(const PlistValue::Dict& step, const char* key) {
    auto found = step.find(key);
    return found == step.end() ? nullptr : &found->second;
}

// A sprite of the cached frame `name`, or null (reported as missing) when no scenario sheet has it.
engine::Sprite* frameSprite(const std::string& name) {
    auto* frame = engine::render::SpriteFrameCache::getInstance().getSpriteFrameByName(name);
    return frame ? engine::Sprite::createWithSpriteFrame(frame) : nullptr;
}

}  // namespace

Scenario* Scenario::create() {
    return engine::createNode(new Scenario());
}

bool Scenario::init() {
    if (!initWithColor(engine::Color4B(0, 0, 0, DIM_OPACITY))) {
        return false;
    }
    // The sheets go into the cache before any step is shown, because frameSprite looks up frames
    // only there.
    auto& frames = engine::render::SpriteFrameCache::getInstance();
    for (const char* sheet : SHEETS) {
        frames.addSpriteFramesWithFile(sheet);
    }

    _visibleSize = getDirector()->getVisibleSize();

    auto* listener = engine::EventListenerTouchOneByOne::create();
    // The whole layer acts as the button for the next step, and a touch it takes is not passed on
    // to what lies beneath.
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](engine::Touch*, engine::Event*) {
        engine::log::debug("modal ontouchbegan");
        start();
        return true;
    };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);

    _contentLayer = engine::Layer::create();
    // The content starts one screen height up and slides down into place. Only this inner layer
    // moves; the dimming belongs to the outer one and stays still.
    _contentLayer->setPosition(0, _visibleSize.height);
    _contentLayer->runAction(engine::MoveTo::create(SLIDE_SECONDS, engine::Vec2(0, 0)));
    addChild(_contentLayer.get());
    return true;
}

void Scenario::loadFile(const std::string& fileName) {
    DataManager* data = DataManager::getInstance();
    const int chapter = data->getStoryKey(fileName);
    engine::log::debug("story filename %s no %d", fileName.c_str(), chapter);
    if (chapter >= 0) {
        // The date is recorded before the file is read, so a chapter whose file is missing or
        // unreadable is still marked as shown.
        data->setShowStoryDate(chapter);
    }

    // An empty dictionary stands in until the file has been read. After a failure start finds no
    // steps and closes the layer at once, so the tutorial state still moves on and the player is
    // not held in an empty dialogue.
    _scenario = PlistValue(PlistValue::Dict{});
    const std::string path = engine::platform::FileService::getInstance().fullPathForFilename(fileName);
    if (path.empty()) {
        engine::reportMissingAsset("file", fileName);
        return;
    }
    PlistValue root;
    std::string error;
    if (!engine::platform::loadPlistFile(path, root, error) || !root.isDict()) {
        engine::log::warning("scenario %s is unreadable: %s", fileName.c_str(), error.c_str());
        return;
    }
    _scenario = std::move(root);
}

void Scenario::start() {
    if (_closing) {
        return;
    }
    const PlistValue* steps = _scenario.find("scenario");
    const size_t count = steps ? steps->asArray().size() : 0;
    // The index points at the step to show next. With three steps and the index at 0, three calls
    // show steps 0, 1 and 2, and the fourth closes the layer.
    if (_stepIndex < 0 || static_cast<size_t>(_stepIndex) >= count) {
        close();
        return;
    }
    showBackground();
    const float base = bottomBarHeight();
    const PlistValue& step = steps->asArray()[static_cast<size_t>(_stepIndex)];
    // An entry that is not a dictionary changes no balloon or character but is still counted, so
    // the next touch goes on to the one after it.
    if (step.isDict()) {
        showBalloon(step.asDict(), base);
        showCharacters(step.asDict(), base);
    }
    ++_stepIndex;
}

void Scenario::showBackground() {
    // Built by the first step and found again by its tag later. It cannot be done in init, where
    // the layer has no parent yet and the height of the bottom bar would read as 0.
    if (_contentLayer->getChildByTag(BACKGROUND_TAG)) {
        return;
    }
    const float base = bottomBarHeight();
    const engine::Vec2 bottomCentre(_visibleSize.width / 2, base - BACKGROUND_DROP);

    auto* backdrop = engine::Sprite::create(BACKGROUND_FILE);
    backdrop->setAnchorPoint(engine::Vec2(0.5f, 0));
    backdrop->setPosition(bottomCentre);
    _contentLayer->addChild(backdrop, BACKGROUND_TAG, BACKGROUND_TAG);

    if (auto* frame = frameSprite(FRAME_NAME)) {
        frame->setAnchorPoint(engine::Vec2(0.5f, 0));
        frame->setPosition(bottomCentre);
        _contentLayer->addChild(frame, FRAME_TAG, FRAME_TAG);
    }

    // Two sprites of the same frame, since a node can have only one parent; the pressed one is
    // shrunk and greyed. Without the frame there is no skip button, and the chapter can still be
    // touched through to its end.
    auto* normal = frameSprite(SKIP_NAME);
    auto* pressed = frameSprite(SKIP_NAME);
    if (!normal || !pressed) {
        return;
    }
    pressed->setScale(0.95f);
    pressed->setColor(engine::Color3B::GRAY);
    auto* skip = engine::MenuItemSprite::create(normal, pressed, [this](engine::Ref*) {
        // The button can still be pressed during the slide out. A second close would raise the
        // tutorial state twice.
        if (_closing) {
            return;
        }
        AudioManager::getInstance()->playSE("btn.mp3");
        close();
    });
    skip->setAnchorPoint(engine::Vec2(0.5f, 0));
    skip->setPosition(bottomCentre);
    auto* menu = engine::Menu::create(skip);
    menu->setPosition(0, 0);
    _contentLayer->addChild(menu, FRAME_TAG, FRAME_TAG);
}

void Scenario::onEnter() {
    engine::LayerColor::onEnter();
    getEventDispatcher()->cancelTouchesBelow(this);
}

void Scenario::onExit() {
    engine::log::debug("onexit");
    // Saves whenever the layer leaves the stage, also when it is removed without close; the
    // tutorial state has then not been raised.
    DataManager::getInstance()->save();
    engine::LayerColor::onExit();
}

float Scenario::headerBottom() const {
    const engine::Node* parent = getParent();
    const engine::Node* header = parent ? parent->getChildByTag(HEADER_TAG) : nullptr;
    // Without a header the top edge of the screen is the limit for the balloons.
    return header ? header->getPositionY() : _visibleSize.height;
}

// The height of the text's top edge above the balloon's bottom, taken from its first label. A
// balloon without text counts with its full height.
float Scenario::textTop(const engine::Node* balloon) {
    for (const engine::Node* child : balloon->getChildren()) {
        if (dynamic_cast<const engine::Label*>(child)) {
            return child->getBoundingBox().getMaxY();
        }
    }
    return balloon->getContentSize().height;
}

float Scenario::bottomBarHeight() const {
    const engine::Node* parent = getParent();
    const engine::Node* bar = parent ? parent->getChildByTag(BOTTOM_BAR_TAG) : nullptr;
    return bar ? bar->getContentSize().height : 0.0f;
}

void Scenario::showBalloon(const PlistValue::Dict& step, float base) {
    const PlistValue* name = findKey(step, "balloon");
    if (!name) {
        return;
    }
    // Every balloon starts at the same height and rises once for each later one: the k-th from the
    // newest ends k rises up. One whose text would reach into the screen's header (or past the top
    // edge) fades out as it rises and is no longer drawn, so that old lines never pile up over it.
    const float start = base + BALLOON_HEIGHT;
    const float ceiling = headerBottom();
    for (size_t i = 0; i < _balloons.size(); ++i) {
        engine::Sprite* older = _balloons[i].get();
        older->setColor(engine::Color3B::GRAY);
        auto* rise = engine::MoveBy::create(BALLOON_RISE_SECONDS, engine::Vec2(0, BALLOON_RISE));
        // The height the balloon will end at, worked out from its rank and not from its present
        // position, which may still be moving from the step before. The new balloon is not in the
        // list yet: with three older ones, index 0 ends three rises above the start and index 2
        // one rise.
        const float bottom = start + BALLOON_RISE * static_cast<float>(_balloons.size() - i);
        // A hidden balloon keeps rising with the others but needs no second fade.
        if (!older->isVisible() || bottom + textTop(older) <= ceiling) {
            older->runAction(rise);
            continue;
        }
        older->runAction(engine::Sequence::create(
            engine::Spawn::create(rise, engine::FadeOut::create(BALLOON_RISE_SECONDS)),
            engine::Hide::create()));
    }
    auto* balloon = frameSprite(textOf(*name));
    if (!balloon) {
        return;
    }
    _balloons.emplace_back(balloon);
    balloon->setAnchorPoint(engine::Vec2(0.5f, 0));
    balloon->setPosition(_visibleSize.width / 2, base + BALLOON_HEIGHT);
    const PlistValue* flip = findKey(step, "balloon_flip");
    if (flip && textOf(*flip) == "true") {
        balloon->setFlippedX(true);
    }

    const engine::Size& size = balloon->getContentSize();
    if (auto* marker = frameSprite(MARKER_NAME)) {
        marker->setAnchorPoint(engine::Vec2(1, 1));
        marker->setPosition(size.width - 110, size.height / 2 - 20);
        // The marker is shown for half a second and hidden for half a second, for as long as the
        // balloon exists.
        marker->runAction(engine::RepeatForever::create(
            engine::Sequence::create(engine::DelayTime::create(BLINK_SECONDS), engine::Hide::create(),
                                     engine::DelayTime::create(BLINK_SECONDS), engine::Show::create())));
        balloon->addChild(marker);
    }

    if (const PlistValue* textValue = findKey(step, "text")) {
        std::string text = textOf(*textValue);
        // The file writes a line break as a backslash and an n, two characters, which become a
        // real break before the label is made.
        Utils::strReplace(text, "\\n", "\n");
        engine::Label* label = TranslateManager::getInstance()->getLabel(text, TEXT_SIZE);
        label->setAnchorPoint(engine::Vec2(0, 1));
        label->setTextColor(engine::Color4B(0, 0, 0, 255));
        label->setMaxLineWidth(TEXT_WIDTH);
        // In the balloon's own coordinates; on a screen 640 wide x is 80. The label hangs by its
        // top left corner, so further lines grow downwards and the top edge that textTop reads
        // stays at 270.
        label->setPosition(_visibleSize.width / 2 - 240, 270);
        balloon->addChild(label);
    }
    _contentLayer->addChild(balloon, 0);
}

void Scenario::showCharacters(const PlistValue::Dict& step, float base) {
    for (const CharacterPicture& picture : CHARACTER_PICTURES) {
        const PlistValue* value = findKey(step, picture.key);
        if (!value) {
            continue;
        }
        // Removed before the new frame is looked up, so a missing frame leaves the place empty and
        // not with the picture of an earlier step.
        _contentLayer->removeChildByTag(picture.tag);
        const std::string name = textOf(*value);
        if (name.empty()) {
            continue;
        }
        auto* sprite = frameSprite(name);
        if (!sprite) {
            continue;
        }
        const float offset = picture.left ? -CHARACTER_SPREAD : CHARACTER_SPREAD;
        sprite->setAnchorPoint(engine::Vec2(0.5f, 0));
        // On a screen 640 wide the left pictures are centred at 150 and the right ones at 490.
        // Body, look and emotion of one side share the same point and lie on top of each other.
        sprite->setPosition(_visibleSize.width / 2 + offset, base + CHARACTER_RISE);
        sprite->setFlippedX(picture.left);
        // With the tag as drawing order, a body exchanged later does not end up above a look or
        // emotion that was added before it.
        _contentLayer->addChild(sprite, picture.tag, picture.tag);
    }
}

void Scenario::close() {
    // Set before anything else, so that neither a touch nor the skip button can start another step
    // or a second close while the content slides out.
    _closing = true;
    // An end while the content still slides in turns the slide around from where it is.
    _contentLayer->stopAllActions();
    // Moves up by a full screen height in the same time the layer waits before it removes itself,
    // so the content is out of sight by then.
    _contentLayer->runAction(engine::MoveBy::create(SLIDE_SECONDS, engine::Vec2(0, _visibleSize.height)));
    // The counter goes up before the player leaves the stage, so the save on leaving holds it.
    runAction(engine::Sequence::create(engine::DelayTime::create(SLIDE_SECONDS), engine::CallFunc::create([] {
                                           DataManager::getInstance()->incTutorialState();
                                       }),
                                       engine::RemoveSelf::create()));
}
