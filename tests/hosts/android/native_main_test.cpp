#include "jni/native_main.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "app/playing_save.h"
#include "engine/base/clock.h"
#include "engine/platform/plist.h"
#include "engine/scene/director.h"
#include "java_vm.h"
#include "jni/jni_platform_host.h"
#include "services/native_code_launcher.h"
#include "state/data_manager.h"

using android_jni::NativeMain;
using engine::platform::PlistValue;

namespace {

// 2026-01-01 00:00:00 UTC.
constexpr int64_t START = 1767225600;
constexpr float FRAME = 1.0f / 60;

void push(Uint32 type) {
    SDL_Event event{};
    event.type = type;
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

PlistValue::Dict readSave(const std::string& dir) {
    PlistValue saved;
    std::string error;
    EXPECT_TRUE(engine::platform::loadPlistFile(dir + DataManager::SAVE_FILE_NAME, saved, error)) << error;
    return saved.isDict() ? saved.asDict() : PlistValue::Dict{};
}

// The phone's main loop as SDL's thread runs it, in this process's Java VM with the stand-in host
// activity and SDL's dummy video driver: the whole game starts, frames run, a video finished on a Java
// thread is delivered on the main thread, and the lifecycle saves and credits.
TEST(NativeMain, RunsTheGameOnTheJniHostThroughItsLifecycle) {
    if (!COINKEEP_ASSETS_BUILT) {
        GTEST_SKIP() << "the asset build is off (COINKEEP_BUILD_ASSETS=OFF), and the main loop plays on the "
                        "built assets";
    }
    ASSERT_NE(android_test::javaEnv(), nullptr);
    android_test::StandIn standIn;
    standIn.takeCalls();
    standIn.withBool("setCompleteOnPlay", false);
    android_jni::JniPlatformHost host(android_test::javaVm(), android_test::javaEnv());
    ASSERT_TRUE(host.isCompletionRegistered());

    const std::string dir =
        (std::filesystem::temp_directory_path() / ("coinkeep-native-main-" + std::to_string(::getpid())))
            .string() +
        "/";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    app_test::writePlayingSave(dir, START);
    std::string error;

    engine::VirtualClock clock(START);
    NativeMain::Config config;
    config.writablePath = dir;
    config.assetDir = COINKEEP_ASSET_DIR;
    config.host = &host;
    config.clock = &clock;
    config.promoUrl = "";
    {
        NativeMain game(config);
        ASSERT_TRUE(game.start(error)) << error;
        DataManager* data = DataManager::getInstance();
        EXPECT_GT(data->getCoinNum(), 0u) << "the ten minutes away are credited at launch";

        for (int i = 0; i < 240; ++i) {
            ASSERT_TRUE(game.frame(FRAME));
        }
        EXPECT_EQ(game.getFrameCount(), 240);
        ASSERT_NE(engine::Director::getInstance()->getRunningScene(), nullptr);
        const std::vector<std::string> calls = standIn.takeCalls();
        EXPECT_NE(std::find(calls.begin(), calls.end(), "sendScreen \"loading\""), calls.end())
            << "the start sequence reached the loading screen through the JNI host";

        // A video finished on a Java thread: the game hears of it on the next frame, on this thread.
        bool watched = false;
        std::thread::id watchedOn;
        NativeCodeLauncher::playMovie([&] {
            watched = true;
            watchedOn = std::this_thread::get_id();
        });
        standIn.call("completeFromAnotherThread");
        EXPECT_FALSE(watched) << "nothing runs on the Java thread";
        ASSERT_TRUE(game.frame(FRAME));
        EXPECT_TRUE(watched);
        EXPECT_EQ(watchedOn, std::this_thread::get_id());

        // To the background: the state is saved and no frame is stepped.
        clock.advance(5);
        push(SDL_APP_WILLENTERBACKGROUND);
        ASSERT_TRUE(game.frame(FRAME));
        EXPECT_TRUE(game.isInBackground());
        const long frames = game.getFrameCount();
        PlistValue::Dict saved = readSave(dir);
        EXPECT_EQ(saved["_lastSaveTime"].asInteger(), START + 5);
        EXPECT_EQ(saved["_coinNum"].asString(), std::to_string(data->getCoinNum()));
        ASSERT_TRUE(game.frame(FRAME));
        EXPECT_EQ(game.getFrameCount(), frames);

        // An hour later the app comes back: the hour away is credited and the frames go on.
        const uint64_t before = data->getCoinNum();
        clock.advance(3600);
        push(SDL_APP_DIDENTERFOREGROUND);
        ASSERT_TRUE(game.frame(FRAME));
        EXPECT_FALSE(game.isInBackground());
        EXPECT_GT(data->getCoinNum(), before);
        EXPECT_EQ(game.getFrameCount(), frames + 1);

        // The system closes the app: the loop ends, and leaving saves once more.
        push(SDL_QUIT);
        EXPECT_FALSE(game.frame(FRAME));
        clock.advance(7);
        game.quit();
        EXPECT_EQ(readSave(dir)["_lastSaveTime"].asInteger(), START + 5 + 3600 + 7);
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
