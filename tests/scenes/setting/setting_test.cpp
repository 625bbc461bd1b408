/*
 * Tests the settings screen and the language selection in the world shared with the castle
 * screen's tests. Switches are pressed through their toggles and language rows through taps; the
 * results are read from the settings store, the recorded audio calls, the text tables, the loaded
 * sprite sheets and the save file. enter<T>() shows a scene and running<T>() tells which screen is
 * up after a change. Since settings, music and language outlive a test, TearDown() puts the
 * switches and the language back.
 */
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/input/key_code.h"
#include "engine/nodes/menu.h"
#include "engine/nodes/menu_item_toggle.h"
#include "engine/nodes/sprite.h"
#include "engine/platform/file_service.h"
#include "engine/platform/plist.h"
#include "engine/platform/user_settings.h"
#include "engine/render/sprite_frame_cache.h"
#include "scenes/game/castle_world.h"
#include "scenes/game/game.h"
#include "scenes/setting/select_language.h"
#include "scenes/setting/setting.h"
#include "services/audio_manager.h"
#include "services/translate_manager.h"

namespace castle_test {
namespace {

constexpr const char* SWITCH_KEYS[] = {Setting::PUSH_KEY, Setting::SOUND_KEY, Setting::SE_KEY};

std::string readFile(const std::string& path) {
    // Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
    // string.
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The text under `key` in a language's text table, read from the asset itself.
std::string tableText(int languageType, const std::string& key) {
    // Goes round TranslateManager, so the expected text does not depend on which language is
    // loaded at the moment. A missing key gives an empty string.
    engine::platform::PlistValue root;
    std::string error;
    const std::string file = TranslateManager::textTableFile(languageType);
    EXPECT_TRUE(engine::platform::parsePlist(
        engine::platform::FileService::getInstance().getStringFromFile(file), root, error))
        << file << ": " << error;
    return root.isDict() && root.asDict().count(key) ? root.asDict().at(key).asString() : std::string();
}

// The settings screen and the language selection, on the castle screen's world.
class SettingTest : public CastleTest {
  protected:
    void SetUp() override {
        CastleTest::SetUp();
        loadState();
        // The castle track is the starting point for the tests that switch music off and on.
        AudioManager::getInstance()->playBGM(AudioManager::BGM);
    }
    void TearDown() override {
        // The world is shared with the castle screen's tests: everything back on, in Japanese.
        for (const char* key : SWITCH_KEYS) {
            CastleWorld::settings().setInteger(key, 1);
        }
        // Reloading the language is left out when both the texts and the first sheet are already
        // Japanese. Both are looked at because they are loaded separately.
        if (TranslateManager::getInstance()->getLocale() != "ja" ||
            !engine::render::SpriteFrameCache::getInstance().isSheetLoaded("sframe/img_ja_0.plist")) {
            SelectLanguage::applyLanguage(DataManager::LANGUAGE_JAPANESE);
        }
        CastleTest::TearDown();
    }

    // Runs `scene` and answers its layer as T (null when it holds none).
    template <typename T>
    T* enter(engine::Scene* scene) {
        director->runWithScene(scene);
        // The scene has to be taken up by a frame before running<T>() can find it.
        director->step(0);
        return running<T>();
    }
    template <typename T>
    T* running() const {
        engine::Scene* scene = director->getRunningScene();
        if (!scene || scene->getChildren().empty()) {
            return nullptr;
        }
        // Null also when the first child is another screen, or when a transition is running
        // instead, which the tests use to see that a change has not finished yet.
        return dynamic_cast<T*>(scene->getChildren().front());
    }

    // The music and effects asked for since the last call: "play NAME" (looping), "stop", "effect NAME".
    std::vector<std::string> sounds() {
        std::vector<std::string> texts;
        for (const auto& call : CastleWorld::audio().getCalls()) {
            if (call.operation == "playBackgroundMusic") {
                texts.push_back((call.loop ? "play " : "play-once ") + call.file);
            } else if (call.operation == "stopBackgroundMusic") {
                texts.push_back("stop");
            } else if (call.operation == "playEffect") {
                texts.push_back("effect " + call.file);
            }
        }
        // Clearing makes each call cover just the time since the last one. Tests also call
        // sounds() as a bare statement to throw away what came before the step they look at.
        CastleWorld::audio().clearCalls();
        return texts;
    }

    // A key that was never written reads as 1, which is on.
    int stored(const char* key) const { return static_cast<int>(CastleWorld::settings().getInteger(key, 1)); }

    engine::Vec2 centre() const {
        const engine::Vec2 origin = director->getVisibleOrigin();
        const engine::Size size = director->getVisibleSize();
        return engine::Vec2(origin.x + size.width / 2, origin.y + size.height / 2);
    }
    void tapChinese() { tap(centre() + engine::Vec2(0, 50)); }
    void tapJapanese() { tap(centre() + engine::Vec2(0, -50)); }
    // The close button stands up and to the right of the centre, away from the two language rows
    // at 50 above and below it.
    void tapClose() { tap(centre() + engine::Vec2(260, 245)); }

    using Sounds = std::vector<std::string>;
};

TEST_F(SettingTest, TheCastleScreensSettingsButtonOpensTheSettings) {
    enterCastle();
    auto* menu = dynamic_cast<engine::Menu*>(game->getChildByTag(Game::TAG_SETTING_BUTTON));
    ASSERT_NE(menu, nullptr);
    auto* button = dynamic_cast<engine::MenuItem*>(menu->getChildren().front());
    ASSERT_NE(button, nullptr);
    // Presses the item directly, so the test does not depend on where the button stands.
    button->activate();
    EXPECT_EQ(sounds(), (Sounds{"effect btn.mp3"}));
    run(0.6);
    EXPECT_NE(running<Setting>(), nullptr) << "after the 0.5 s move-in the settings screen runs";
}

TEST_F(SettingTest, EachSwitchShowsItsStoredSetting) {
    struct Case {
        const char* what;
        bool stored;
        int value;
        unsigned push, sound, se;
    };
    // Notifications are wanted for any value but 0, music and effects sound only at exactly 1.
    const Case cases[] = {
        {"a first start", false, 0, 1, 1, 1},
        {"all off", true, 0, 0, 0, 0},
        {"all on", true, 1, 1, 1, 1},
        {"a value the game never writes", true, 2, 1, 0, 0},
    };
    for (const Case& c : cases) {
        // A store of its own for each case keeps the shared settings untouched and lets the first
        // case have no stored values at all.
        engine::platform::MemorySettingsStore store;
        if (c.stored) {
            for (const char* key : SWITCH_KEYS) {
                store.setInteger(key, c.value);
            }
        }
        engine::platform::UserSettings::setInstance(&store);
        Setting* screen = Setting::create();
        // The shared store goes back in before anything is checked, because a failing ASSERT would
        // otherwise leave the global pointing to a local object that is gone.
        engine::platform::UserSettings::setInstance(&CastleWorld::settings());
        ASSERT_NE(screen, nullptr) << c.what;
        EXPECT_EQ(screen->getSwitch(Setting::PUSH_KEY)->getSelectedIndex(), c.push) << c.what;
        EXPECT_EQ(screen->getSwitch(Setting::SOUND_KEY)->getSelectedIndex(), c.sound) << c.what;
        EXPECT_EQ(screen->getSwitch(Setting::SE_KEY)->getSelectedIndex(), c.se) << c.what;
    }
}

TEST_F(SettingTest, EveryTouchOfASwitchStoresItsNewPictureAndFlushes) {
    auto* screen = enter<Setting>(Setting::createScene());
    ASSERT_NE(screen, nullptr);
    for (const char* key : SWITCH_KEYS) {
        engine::MenuItemToggle* toggle = screen->getSwitch(key);
        // All switches start at on, so three presses go off, on, off. The picture's index equals
        // the stored value: 0 is off and 1 is on.
        for (int expected : {0, 1, 0}) {
            const int flushes = CastleWorld::settings().getFlushCount();
            toggle->activate();
            EXPECT_EQ(stored(key), expected) << key;
            EXPECT_EQ(toggle->getSelectedIndex(), static_cast<unsigned>(expected)) << key;
            // One flush for each press, so the choice is written at once and not when the screen
            // is left.
            EXPECT_EQ(CastleWorld::settings().getFlushCount(), flushes + 1) << key;
        }
    }
    // A key without a switch gives null.
    EXPECT_EQ(screen->getSwitch("animation"), nullptr);
}

TEST_F(SettingTest, MusicStopsAtOnceAndStartsAgainFromTheBeginning) {
    auto* screen = enter<Setting>(Setting::createScene());
    engine::MenuItemToggle* music = screen->getSwitch(Setting::SOUND_KEY);
    // Drops the sounds made while the screen was set up.
    sounds();
    music->activate();
    // The click belongs to the effects switch, so it is heard even though the music goes off.
    EXPECT_EQ(sounds(), (Sounds{"effect btn.mp3", "stop"}));
    EXPECT_FALSE(CastleWorld::audio().isBackgroundMusicPlaying());
    music->activate();
    EXPECT_EQ(sounds(), (Sounds{"effect btn.mp3", "play bgm.mp3"}));
    EXPECT_TRUE(CastleWorld::audio().isBackgroundMusicPlaying());

    // A visitor's track gives way to the castle screen's music, which becomes the current track.
    AudioManager::getInstance()->playBGM(AudioManager::BATTLE_BGM);
    // Off and on again while the battle track is the current one.
    music->activate();
    music->activate();
    sounds();
    EXPECT_EQ(AudioManager::getInstance()->getCurrentBGM(), AudioManager::BGM);

    // A fever keeps its own track, started again from its beginning.
    data->setFeverPoint(1);
    // Has to succeed, since the track chosen below depends on the fever running.
    ASSERT_TRUE(data->startFeverTime());
    AudioManager::getInstance()->playBGM(AudioManager::FEVER_BGM);
    music->activate();
    // Drops the sounds of switching off, so the next check sees those of switching on.
    sounds();
    music->activate();
    EXPECT_EQ(sounds(), (Sounds{"effect btn.mp3", "play fever00.mp3"}));
    // The fever belongs to the shared state and would change the music of later tests.
    endFever();
    AudioManager::getInstance()->playBGM(AudioManager::BGM);
}

TEST_F(SettingTest, EffectsOffIsSilentAndOnClicks) {
    auto* screen = enter<Setting>(Setting::createScene());
    engine::MenuItemToggle* effects = screen->getSwitch(Setting::SE_KEY);
    sounds();
    effects->activate();
    // The click already follows the new setting: switching off makes no sound, switching on does.
    EXPECT_EQ(sounds(), Sounds{});
    EXPECT_EQ(stored(Setting::SE_KEY), 0);
    effects->activate();
    EXPECT_EQ(sounds(), (Sounds{"effect btn.mp3"}));
}

TEST_F(SettingTest, TheBackButtonAndTheBackKeyLeadToANewCastleScreen) {
    // Both ways out are tried from a fresh settings screen and must end in the same place.
    for (bool key : {false, true}) {
        auto* screen = enter<Setting>(Setting::createScene());
        ASSERT_NE(screen, nullptr);
        if (key) {
            director->getEventDispatcher()->dispatchKeyReleased(engine::KeyCode::Back);
        } else {
            auto* menu = dynamic_cast<engine::Menu*>(screen->getChildByTag(Setting::TAG_MENU));
            ASSERT_NE(menu, nullptr);
            dynamic_cast<engine::MenuItem*>(menu->getChildren().front())->activate();
        }
        // The two halves stand on either side of the transition's end: at 0.3 s it still runs, at
        // 0.6 s the castle screen has taken over.
        run(0.3);
        EXPECT_EQ(running<Game>(), nullptr) << "the castle screen is still being uncovered";
        run(0.3);
        EXPECT_NE(running<Game>(), nullptr) << (key ? "back key" : "back button");
    }
}

TEST_F(SettingTest, TheMarksShowTheCurrentLanguage) {
    struct Case {
        int language;
        engine::Color3B chinese, japanese;
    };
    const Case cases[] = {
        {DataManager::LANGUAGE_JAPANESE, SelectLanguage::OTHER_TINT, SelectLanguage::CURRENT_TINT},
        {DataManager::LANGUAGE_CHINESE, SelectLanguage::CURRENT_TINT, SelectLanguage::OTHER_TINT},
        {5, SelectLanguage::OTHER_TINT, SelectLanguage::OTHER_TINT},
    };
    for (const Case& c : cases) {
        // Set before the screen is created, so the marks show the type found at that moment.
        data->setLanguageType(c.language);
        SelectLanguage* screen = SelectLanguage::create();
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->getChildByTag(SelectLanguage::TAG_CHINESE_MARK)->getColor(), c.chinese)
            << c.language;
        EXPECT_EQ(screen->getChildByTag(SelectLanguage::TAG_JAPANESE_MARK)->getColor(), c.japanese)
            << c.language;
    }
    data->setLanguageType(DataManager::LANGUAGE_JAPANESE);
}

TEST_F(SettingTest, ClosingAfterAChangeMakesTheNewLanguageEverythings) {
    const std::string japanese = tableText(DataManager::LANGUAGE_JAPANESE, "select");
    const std::string chinese = tableText(DataManager::LANGUAGE_CHINESE, "select");
    // If both tables had the same text, the comparisons below could not tell the languages apart.
    ASSERT_NE(japanese, chinese);
    const std::string japaneseArea = data->getAreaName(0);
    auto* screen = enter<SelectLanguage>(SelectLanguage::createScene());
    ASSERT_NE(screen, nullptr);
    sounds();

    // The tap changes the stored type and the marks at once; texts, names and sheets wait for the
    // close button.
    tapChinese();
    EXPECT_EQ(data->getLanguageType(), DataManager::LANGUAGE_CHINESE);
    EXPECT_EQ(screen->getChildByTag(SelectLanguage::TAG_CHINESE_MARK)->getColor(),
              SelectLanguage::CURRENT_TINT);
    EXPECT_EQ(TranslateManager::getInstance()->getString("select"), japanese)
        << "nothing reloads before closing";
    EXPECT_EQ(sounds(), Sounds{}) << "a row is tapped silently";

    tapClose();
    EXPECT_EQ(sounds(), (Sounds{"effect btn.mp3"}));
    EXPECT_EQ(TranslateManager::getInstance()->getString("select"), chinese);
    EXPECT_NE(data->getAreaName(0), japaneseArea) << "the name dictionary follows";
    auto& frames = engine::render::SpriteFrameCache::getInstance();
    // Both sheets of the new language must be in and both of the old one out, since leftover
    // frames could still show Japanese pictures.
    for (int sheet : {0, 1}) {
        EXPECT_TRUE(frames.isSheetLoaded(TranslateManager::sheetFile(DataManager::LANGUAGE_CHINESE, sheet)));
        EXPECT_FALSE(
            frames.isSheetLoaded(TranslateManager::sheetFile(DataManager::LANGUAGE_JAPANESE, sheet)));
    }
    // Searches the raw text of the file, so the writer's line break and tab are part of what is
    // expected. Chinese is stored as 1.
    EXPECT_NE(readFile(data->getSaveFilePath()).find("<key>_languageType</key>\n\t<integer>1</integer>"),
              std::string::npos)
        << "the state is saved with the new language";
    director->step(0);
    EXPECT_NE(running<Setting>(), nullptr) << "the settings screen is built anew";
}

TEST_F(SettingTest, OnlyAChangedChoiceReloadsAndTheBackKeyAppliesItAsCloseDoes) {
    const std::string japanese = tableText(DataManager::LANGUAGE_JAPANESE, "select");
    // Writes the file first, so there is a known content to compare with.
    data->save();
    const std::string saved = readFile(data->getSaveFilePath());

    // Chinese, then Japanese again: the language the window opened with.
    enter<SelectLanguage>(SelectLanguage::createScene());
    tapChinese();
    tapJapanese();
    // Without the extra coins, a needless save would write the same bytes and go unnoticed.
    data->addCoinNum(5);  // a save now would write it
    tapClose();
    EXPECT_EQ(readFile(data->getSaveFilePath()), saved);
    director->step(0);
    EXPECT_NE(running<Setting>(), nullptr);

    // Chinese, then the back key: it leaves as the close button does, and applies the choice.
    enter<SelectLanguage>(SelectLanguage::createScene());
    tapChinese();
    director->getEventDispatcher()->dispatchKeyReleased(engine::KeyCode::Back);
    director->step(0);
    EXPECT_NE(running<Setting>(), nullptr);
    EXPECT_EQ(data->getLanguageType(), DataManager::LANGUAGE_CHINESE);
    // The coins added above are still unsaved, so this shows that a save took place; the language
    // itself is checked by the lines around it.
    EXPECT_NE(readFile(data->getSaveFilePath()), saved);
    EXPECT_EQ(TranslateManager::getInstance()->getString("select"),
              tableText(DataManager::LANGUAGE_CHINESE, "select"));
    EXPECT_TRUE(engine::render::SpriteFrameCache::getInstance().isSheetLoaded("sframe/img_zh-tw_0.plist"));
    // The type goes first, because load() and loadImg() take no language of their own. With texts
    // and sheets Japanese again, TearDown() has nothing left to reload.
    data->setLanguageType(DataManager::LANGUAGE_JAPANESE);
    TranslateManager::getInstance()->load();
    TranslateManager::getInstance()->loadImg();
}

}  // namespace
}  // namespace castle_test
