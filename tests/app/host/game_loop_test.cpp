/*
 * Drives the game through its host-facing entry points without a window or sound: wiring parts
 * into the engine's shared singletons, building the missing parts, and stepping frames through
 * start, background and foreground. The tests work on temporary folders and parts made on the
 * stack, and look at the results through the singletons and the files on disk. Parts are borrowed
 * by pointer, so they are made first, and the wiring or loop lives in an inner block that ends
 * before them. What was undone is checked after that block, while the parts still exist.
 */
#include "app/game_loop.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/game_wiring.h"
#include "app/platform_parts_builder.h"
#include "app/playing_save.h"
#include "app/recording_host.h"
#include "engine/base/clock.h"
#include "engine/base/random.h"
#include "engine/platform/audio/null/null_audio_engine.h"
#include "engine/platform/audio_engine.h"
#include "engine/platform/file_service.h"
#include "engine/platform/plist.h"
#include "engine/platform/settings_store.h"
#include "engine/platform/user_settings.h"
#include "engine/render/null/null_renderer.h"
#include "engine/render/sprite_frame_cache.h"
#include "engine/scene/director.h"
#include "services/audio_manager.h"
#include "services/tazu_ad_manager.h"
#include "state/data_manager.h"

namespace {

namespace fs = std::filesystem;
using engine::platform::PlistValue;

// 2026-01-01 00:00:00 UTC.
constexpr int64_t START = 1767225600;
constexpr float FRAME = 1.0f / 60;

// A fresh folder of this test's own, removed again when the test ends.
class Folder {
  public:
    // The process id keeps test processes running at the same time apart, and the name keeps the
    // folders within one test apart. Removing the path first matters when a process that died left
    // a folder behind and its id is used again.
    explicit Folder(const std::string& name)
        : _path((fs::temp_directory_path() / ("coinkeep-" + name + "-" + std::to_string(::getpid())))
                    .string()) {
        fs::remove_all(_path);
        fs::create_directories(_path);
    }
    // A link inside the folder is removed as a link: its target, such as the second folder of the
    // sweep test, is not emptied through it.
    ~Folder() { fs::remove_all(_path); }
    const std::string& path() const { return _path; }

  private:
    std::string _path;
};

class GameLoopTest : public ::testing::Test {
  protected:
    // Runs after the test body has returned, also when an ASSERT ended it early, so the body's
    // clock, audio and folders are already gone. The singletons are dropped here so that the next
    // test does not start with this one's state.
    void TearDown() override {
        engine::Director::destroyInstance();
        DataManager::resetInstance();
        TazuAdManager::resetInstance();
        AudioManager::resetInstance();
    }

    // Reads the time back from the file on disk rather than from the live player state, so it
    // proves that a save was written. Content that is not a dictionary gives -1, which no expected
    // time equals.
    static int64_t savedTime(const std::string& dir) {
        PlistValue saved;
        std::string error;
        EXPECT_TRUE(engine::platform::loadPlistFile(dir + "/" + DataManager::SAVE_FILE_NAME, saved, error))
            << error;
        return saved.isDict() ? saved.asDict()["_lastSaveTime"].asInteger() : -1;
    }
};

TEST_F(GameLoopTest, AWiringUndoesEverythingItInstalled) {
    Folder assets("wiring-assets");
    Folder first("wiring-first");
    Folder second("wiring-second");
    Folder before("wiring-before");
    auto& files = engine::platform::FileService::getInstance();
    // Recognisable values go in before the wiring. With empty ones, a wiring that merely cleared
    // the paths on its way out would look the same as one that put them back.
    files.setSearchPaths({before.path()});
    files.setWritablePath(before.path());
    // The earlier values are read back instead of compared with before.path(), because the service
    // returns directories with a "/" at the end, as the checks inside the block show.
    const std::vector<std::string> searchPathsBefore = files.getSearchPaths();
    const std::string writableBefore = files.getWritablePath();
    engine::platform::SettingsStore* settingsBefore = &engine::platform::UserSettings::getInstance();
    engine::platform::AudioEngine* audioBefore = &engine::platform::AudioEngine::getInstance();
    // A precondition: if a key were already set here, finding one inside the block would not show
    // that the wiring had installed it.
    ASSERT_FALSE(engine::render::SpriteFrameCache::getInstance().hasArchiveKey());

    engine::VirtualClock clock(START);
    engine::SeededRandom random(3);
    engine::platform::MemorySettingsStore settings;
    engine::platform::NullAudioEngine audio(nullptr);
    app_test::RecordingHost host;
    PlatformParts parts;
    parts.clock = &clock;
    parts.random = &random;
    parts.writablePath = first.path();
    parts.settings = &settings;
    parts.host = &host;
    parts.audio = &audio;
    parts.assetDir = assets.path();
    {
        // The block's end destroys the wiring, and that is the step under test. The parts are
        // declared outside, so they outlive it and can still be asked what reached them.
        GameWiring wiring(parts);
        EXPECT_EQ(&engine::platform::UserSettings::getInstance(), &settings);
        EXPECT_EQ(&engine::platform::AudioEngine::getInstance(), &audio);
        EXPECT_EQ(PlatformHost::getInstance(), &host);
        EXPECT_EQ(files.getSearchPaths(), std::vector<std::string>{assets.path() + "/"});
        EXPECT_EQ(files.getWritablePath(), first.path() + "/");
        EXPECT_TRUE(engine::render::SpriteFrameCache::getInstance().hasArchiveKey());
        EXPECT_EQ(DataManager::getInstance()->getSaveFilePath(), first.path() + "/data.plist");
        AudioManager::getInstance()->playSE("coin.mp3");
        EXPECT_EQ(audio.getCalls().size(), 1u) << "the game's sounds go to the wiring's engine";
    }
    EXPECT_EQ(&engine::platform::UserSettings::getInstance(), settingsBefore);
    EXPECT_EQ(&engine::platform::AudioEngine::getInstance(), audioBefore);
    EXPECT_EQ(PlatformHost::getInstance(), nullptr);
    EXPECT_EQ(files.getSearchPaths(), searchPathsBefore);
    EXPECT_EQ(files.getWritablePath(), writableBefore);
    EXPECT_FALSE(engine::render::SpriteFrameCache::getInstance().hasArchiveKey());
    AudioManager::getInstance()->playSE("coin.mp3");
    // The count stays at the 1 from inside the block; a 2 would mean that the audio manager still
    // held the old engine.
    EXPECT_EQ(audio.getCalls().size(), 1u) << "no sound reaches an engine that was unwired";

    // The player state went with the wiring whose environment it borrowed: the next one starts its own.
    parts.writablePath = second.path();
    {
        // Only the writable path differs from the first round. A player state that had survived
        // would still name the first folder's data.plist.
        GameWiring wiring(parts);
        EXPECT_EQ(DataManager::getInstance()->getSaveFilePath(), second.path() + "/data.plist");
    }
    // TearDown does not touch the file service, so the test clears its paths itself, before the
    // folders they name are removed.
    files.setSearchPaths({});
    files.setWritablePath("");
}

TEST_F(GameLoopTest, TheBuilderMakesWhatTheHostLeavesOutAndRefusesUnfitParts) {
    Folder assets("builder-assets");
    Folder data("builder-data");
    {
        PlatformPartsBuilder builder;
        PlatformParts given;
        // Neither "made" nor "here" exists yet, so the builder has to create the parent directory
        // as well.
        given.writablePath = data.path() + "/made/here";
        given.assetDir = assets.path();
        engine::platform::NullAudioEngine audio(nullptr);
        given.audio = &audio;
        std::string error;
        ASSERT_TRUE(builder.build(given, 7u, error)) << error;
        EXPECT_TRUE(fs::is_directory(given.writablePath)) << "the writable directory is created";
        const PlatformParts& parts = builder.parts();
        EXPECT_NE(parts.clock, nullptr);
        EXPECT_NE(parts.settings, nullptr);
        EXPECT_EQ(parts.audio, &audio) << "what the host gives is used as it is";
        EXPECT_EQ(parts.host, nullptr);
        ASSERT_NE(parts.random, nullptr);

        // Two generators with seed 7 give the same first number. Each is drawn from once, so the
        // comparison holds only while build itself draws nothing from the generator.
        engine::SeededRandom same(7);
        EXPECT_EQ(parts.random->next(), same.next()) << "the seed is the host's";

        parts.settings->setInteger("volume", 3);
        builder.flush();
        EXPECT_TRUE(fs::is_regular_file(given.writablePath + "/" +
                                        engine::platform::FileSettingsStore::SETTINGS_FILE_NAME));
    }
    struct Case {
        const char* name;
        std::string writablePath;
        std::string assetDir;
    };
    // Each case spoils one part and leaves the other usable, so a refusal can have only that
    // cause. The name appears in the failure message.
    const Case unfit[] = {
        {"no writable directory", "", assets.path()},
        {"a missing asset tree", data.path(), data.path() + "/no-assets"},
    };
    for (const Case& c : unfit) {
        PlatformPartsBuilder builder;
        PlatformParts given;
        given.writablePath = c.writablePath;
        given.assetDir = c.assetDir;
        std::string error;
        EXPECT_FALSE(builder.build(given, std::nullopt, error)) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
    }
}

// What a run killed in the middle of a write left goes at the next start, in the writable directory
// and in the game's folders there; other files stay, and a folder behind a link is not entered.
TEST_F(GameLoopTest, TheBuilderSweepsTheTemporariesOfStoppedWriters) {
    Folder assets("sweep-assets");
    Folder data("sweep-data");
    Folder elsewhere("sweep-elsewhere");
    const std::string dir = data.path() + "/";
    fs::create_directories(dir + "backups");
    fs::create_directories(dir + "tazuad");
    // One leftover for each place swept: the writable directory itself, backups and tazuad. Each
    // name is that of a file in the kept list with a suffix added, so a sweep that matched too
    // loosely would delete the real file too.
    const std::vector<std::string> left = {"data.plist.tmp-12-1-345",
                                           "backups/data-1767225600.plist.tmp-12-2-345",
                                           "tazuad/banner.png.tmp-12-3-345"};
    const std::vector<std::string> kept = {"data.plist", "backups/data-1767225600.plist",
                                           "tazuad/banner.png"};
    for (const std::string& name : left) {
        std::ofstream(dir + name) << "half";
    }
    for (const std::string& name : kept) {
        std::ofstream(dir + name) << "whole";
    }
    PlatformPartsBuilder builder;
    PlatformParts given;
    given.writablePath = data.path();
    given.assetDir = assets.path();
    engine::platform::NullAudioEngine audio(nullptr);
    given.audio = &audio;
    std::string error;
    ASSERT_TRUE(builder.build(given, 1u, error)) << error;
    for (const std::string& name : left) {
        EXPECT_FALSE(fs::exists(dir + name)) << name;
    }
    for (const std::string& name : kept) {
        EXPECT_TRUE(fs::exists(dir + name)) << name;
    }

    fs::remove_all(dir + "backups");
    // The build above has already cleared the other places, so the file behind the link is the
    // only one left with a temporary's name. A result other than 0 would mean that the sweep had
    // followed the link.
    fs::create_directory_symlink(elsewhere.path(), dir + "backups");
    const std::string behindLink = elsewhere.path() + "/data-1.plist.tmp-12-4-345";
    std::ofstream(behindLink) << "not ours";
    EXPECT_EQ(PlatformPartsBuilder::sweepLeftTemporaries(data.path()), 0);
    EXPECT_TRUE(fs::exists(behindLink));
}

TEST_F(GameLoopTest, TheFrameStepRunsTheGameThroughItsLifecycle) {
    if (!fs::is_directory(COINKEEP_ASSET_DIR)) {
        GTEST_SKIP() << "no built assets in " << COINKEEP_ASSET_DIR;
    }
    Folder data("loop-data");
    // The save was last written at START - 600 and that day's login bonus is already taken, so the
    // coins found after the start come from the ten minutes away.
    app_test::writePlayingSave(data.path(), START);
    engine::VirtualClock clock(START);
    engine::platform::NullAudioEngine audio(nullptr);
    PlatformParts given;
    given.writablePath = data.path();
    given.assetDir = COINKEEP_ASSET_DIR;
    given.language = "ja";
    given.clock = &clock;
    given.audio = &audio;
    PlatformPartsBuilder builder;
    std::string error;
    ASSERT_TRUE(builder.build(given, 1u, error)) << error;

    int before = 0;
    std::vector<float> steps;
    int overlays = 0;
    GameLoop::Hooks hooks;
    // The hooks capture the counters by reference, so these are declared outside the block and
    // outlive the loop that calls them.
    hooks.beforeFrame = [&] { ++before; };
    hooks.beforeStep = [&](float dt) { steps.push_back(dt); };
    hooks.drawOver = [&](engine::render::Renderer&) { ++overlays; };
    engine::render::NullRenderer renderer;
    {
        GameLoop loop(builder.parts(), hooks);
        engine::Director::getInstance()->setFrameSize(640, 1136);
        TazuAdManager::getInstance()->setInfoUrl("");
        EXPECT_FALSE(loop.frame(FRAME, &renderer, true)) << "nothing runs before the start";
        EXPECT_EQ(loop.getFrameCount(), 0);
        ASSERT_TRUE(loop.start());
        DataManager* state = DataManager::getInstance();
        EXPECT_GT(state->getCoinNum(), 0u) << "the ten minutes away are credited at launch";

        // Drawn frames go to the renderer with the host's overlay on top; undrawn ones only step.
        EXPECT_TRUE(loop.frame(FRAME, &renderer, true));
        // The result tells whether a picture was drawn, not whether the game stepped: this frame
        // and the next return false, yet both are counted.
        EXPECT_FALSE(loop.frame(0.05f, &renderer, false));
        EXPECT_FALSE(loop.frame(FRAME, nullptr, true)) << "no renderer, no picture";
        EXPECT_EQ(loop.getFrameCount(), 3);
        EXPECT_EQ(renderer.getCounts().frames, 1);
        EXPECT_EQ(overlays, 1);
        // Three entries, not four: the frame before the start never reached this hook. Exact
        // comparison of floats works because the step is passed on unchanged.
        EXPECT_EQ(steps, (std::vector<float>{FRAME, 0.05f, FRAME}));

        // The background saves and steps nothing, though the host's own work still runs.
        clock.advance(5);
        loop.background();
        loop.background();
        EXPECT_TRUE(loop.isInBackground());
        EXPECT_EQ(savedTime(data.path()), START + 5);
        // Compared as a difference, so the check does not depend on how often the hook ran for the
        // earlier frames.
        const int beforeInBackground = before;
        EXPECT_FALSE(loop.frame(FRAME, &renderer, true));
        EXPECT_EQ(before, beforeInBackground + 1);
        EXPECT_EQ(loop.getFrameCount(), 3);
        EXPECT_EQ(steps.size(), 3u);

        // Back an hour later: the time away is credited and frames go on.
        const uint64_t coins = state->getCoinNum();
        clock.advance(3600);
        loop.foreground();
        EXPECT_FALSE(loop.isInBackground());
        // The coins were read before the clock moved and no frame has run since, so the gain comes
        // from foreground() itself. The amount is left open, as it depends on the game's balance.
        EXPECT_GT(state->getCoinNum(), coins);
        EXPECT_TRUE(loop.frame(FRAME, &renderer, true));
        EXPECT_EQ(loop.getFrameCount(), 4);
        EXPECT_FALSE(loop.isEnded());
        // The loop is destroyed while in the background, so the checks after the block also cover
        // leaving from that state.
        loop.background();
    }
    EXPECT_EQ(engine::platform::UserSettings::getInstance().getInteger("no such key", 42), 42);
    EXPECT_NE(&engine::platform::AudioEngine::getInstance(), &audio);
}

}  // namespace
