#include "jni/jni_platform_host.h"

#include <gtest/gtest.h>
#include <jni.h>

#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/log.h"
#include "engine/platform/device.h"
#include "java_vm.h"
#include "jni/jni_text.h"
#include "jni/main_thread_queue.h"
#include "services/native_code_launcher.h"

using android_jni::JniPlatformHost;
using android_jni::MainThreadQueue;
using android_test::javaEnv;
using android_test::javaVm;
using android_test::StandIn;

namespace {

class JniHostTest : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_NE(javaEnv(), nullptr);
        // Drops lines recorded by an earlier test, since the Java class lives as long as the VM.
        _standIn.takeCalls();
        _standIn.withString("setInstalled", "com.example.installed");
        _standIn.withBool("setPrepared", false);
        _standIn.withBool("setCompleteOnPlay", false);
        _standIn.withString("setThrowFrom", "");
        _standIn.withString("setExternalPath", "/sdcard/Android/data/com.coinkeep.game/files/");
        _standIn.countUncollected();
        PlatformHost::setInstance(&_host);
        MainThreadQueue::getInstance().runPending();
    }
    void TearDown() override {
        // The host is a member of this fixture and is destroyed after TearDown, so the shared
        // pointer must not keep it.
        PlatformHost::setInstance(nullptr);
        MainThreadQueue::getInstance().runPending();
        NativeCodeLauncher::didCompleteShowMovie();  // empties the pending slot for the next test
        EXPECT_FALSE(javaEnv()->ExceptionCheck());
        // Clears what the check above has reported, so a pending exception does not spill into the
        // next test.
        javaEnv()->ExceptionClear();
    }

    StandIn _standIn;
    JniPlatformHost _host{javaVm(), javaEnv()};
};

using Lines = std::vector<std::string>;

}  // namespace

TEST_F(JniHostTest, EveryOperationCallsItsHostMethodWithItsArguments) {
    // Without the class or the registered completion the rows below would fail for a reason they
    // do not show, so the test stops here.
    ASSERT_TRUE(_host.hasHostClass());
    ASSERT_TRUE(_host.isCompletionRegistered());
    // Some names differ on the two sides: sendView arrives as sendScreen and initMovie as
    // loadRewardedVideoAd. Negative numbers pass unchanged, and of openShareDialog's arguments the
    // text and the picture path are recorded.
    struct Row {
        std::function<void()> operation;
        std::string expected;
    } rows[] = {
        {[] { NativeCodeLauncher::setLocalNotification("Coins are waiting", 3600, 10); },
         "showLocalNotification \"Coins are waiting\" 3600 10"},
        {[] { NativeCodeLauncher::setLocalNotification("", -5, -1); }, "showLocalNotification \"\" -5 -1"},
        {[] { NativeCodeLauncher::cancelLocalNotification(20); }, "cancelLocalNotification 20"},
        {[] { NativeCodeLauncher::showReview("com.coinkeep.game"); }, "showReview \"com.coinkeep.game\""},
        {[] { NativeCodeLauncher::sendView("loading"); }, "sendScreen \"loading\""},
        {[] { NativeCodeLauncher::showAdmobInterstitial(); }, "showAdmobInterstitial"},
        {[] { NativeCodeLauncher::isInstalled("com.example.other"); }, "isInstalled \"com.example.other\""},
        {[] { NativeCodeLauncher::initMovie(); }, "loadRewardedVideoAd"},
        {[] { NativeCodeLauncher::isPreparedMovie(); }, "isPreparedMovie"},
        {[] { NativeCodeLauncher::playMovie({}); }, "playMovie"},
        {[] { NativeCodeLauncher::openShareDialog("Share text", "/sdcard/shot.png", "", {}); },
         "openShareDialog \"Share text\" \"/sdcard/shot.png\""},
        {[] { NativeCodeLauncher::getExternalPath(); }, "getExternalPath"},
    };
    for (const auto& row : rows) {
        row.operation();
        // takeCalls() also empties the record, so a row is compared with its own line alone.
        EXPECT_EQ(_standIn.takeCalls(), Lines{row.expected}) << row.expected;
    }
}

TEST_F(JniHostTest, AnswersComeBackFromTheHost) {
    EXPECT_TRUE(NativeCodeLauncher::isInstalled("com.example.installed"));
    EXPECT_FALSE(NativeCodeLauncher::isInstalled("com.example.other"));
    EXPECT_FALSE(NativeCodeLauncher::isPreparedMovie());
    _standIn.withBool("setPrepared", true);
    EXPECT_TRUE(NativeCodeLauncher::isPreparedMovie());
    EXPECT_EQ(NativeCodeLauncher::getExternalPath(), "/sdcard/Android/data/com.coinkeep.game/files/");
    // The last character is U+1F600, a surrogate pair in Java, so the path comes back intact only
    // if the pair is joined again.
    _standIn.withString("setExternalPath", "/sdcard/\xE7\x94\xBB\xE5\x83\x8F\xF0\x9F\x98\x80/");
    EXPECT_EQ(NativeCodeLauncher::getExternalPath(), "/sdcard/\xE7\x94\xBB\xE5\x83\x8F\xF0\x9F\x98\x80/");
    _standIn.withString("setExternalPath", "");
    EXPECT_EQ(NativeCodeLauncher::getExternalPath(), "");
}

TEST_F(JniHostTest, TextsCrossAsTheirCharacters) {
    struct Case {
        std::string text;
        std::string recorded;
    } cases[] = {
        {"\xE3\x82\xB3\xE3\x82\xA4\xE3\x83\xB3", "[30b3,30a4,30f3]"},  // コイン
        {"\xE9\x87\x91\xF0\x9F\x98\x80", "[91d1,1f600]"},              // outside the BMP
        {std::string("a\0b", 3), "[61,0,62]"},
        {"bad \xFF end", "[62,61,64,20,fffd,20,65,6e,64]"},
        {"say \"hi\"", "[73,61,79,20,22,68,69,22]"},
    };
    for (const auto& c : cases) {
        NativeCodeLauncher::sendView(c.text);
        EXPECT_EQ(_standIn.takeCalls(), Lines{"sendScreen " + c.recorded}) << c.recorded;
    }
    NativeCodeLauncher::openShareDialog("\xE3\x81\x82", "/x/\xE3\x81\x84.png");
    // The two arguments are recorded separately: 3042 for the text, and for the path 2f,78,2f,
    // then 3044, then 2e,70,6e,67 for the ending.
    EXPECT_EQ(_standIn.takeCalls(), Lines{"openShareDialog [3042] [2f,78,2f,3044,2e,70,6e,67]"});
}

TEST_F(JniHostTest, LocalReferencesAreReleased) {
    // The detector itself: a string the test passes and does not release stays reachable.
    {
        jstring held = _standIn.env()->NewStringUTF("held by a local reference");
        _standIn.sendHeld(held);
        // Shows that a leak would be noticed: the string counts as uncollected while its local
        // reference exists and no longer once that is deleted.
        EXPECT_EQ(_standIn.countUncollected(), 1);
        _standIn.sendHeld(held);
        _standIn.env()->DeleteLocalRef(held);
        EXPECT_EQ(_standIn.countUncollected(), 0);
    }
    _standIn.takeCalls();
    // Local references made from native code with no Java caller are not freed on return, so a
    // forgotten one would remain and be counted below.
    for (int i = 0; i < 20; ++i) {
        NativeCodeLauncher::setLocalNotification("text " + std::to_string(i), i, i);
        NativeCodeLauncher::showReview("com.coinkeep.game");
        NativeCodeLauncher::sendView("opening");
        NativeCodeLauncher::isInstalled("com.example.installed");
        NativeCodeLauncher::openShareDialog("share", "/sdcard/shot.png");
        NativeCodeLauncher::getExternalPath();
    }
    // Six recorded calls in each of 20 rounds.
    EXPECT_EQ(_standIn.takeCalls().size(), 120u);
    EXPECT_EQ(_standIn.countUncollected(), 0);
}

TEST_F(JniHostTest, MissingOrMismatchedMethodsAnswerDefaults) {
    for (const char* classPath :
         {"com/coinkeep/game/BareHost", "com/coinkeep/game/WrongHost", "com/coinkeep/game/Absent"}) {
        JniPlatformHost host(javaVm(), javaEnv(), classPath);
        // A failed class or method lookup throws in Java, so the constructor has to clear that
        // itself.
        EXPECT_FALSE(javaEnv()->ExceptionCheck()) << classPath;
        PlatformHost::setInstance(&host);
        NativeCodeLauncher::setLocalNotification("text", 1, 2);
        NativeCodeLauncher::cancelLocalNotification(2);
        NativeCodeLauncher::showReview("com.coinkeep.game");
        NativeCodeLauncher::sendView("loading");
        NativeCodeLauncher::showAdmobInterstitial();
        EXPECT_FALSE(NativeCodeLauncher::isInstalled("com.example.installed")) << classPath;
        NativeCodeLauncher::initMovie();
        EXPECT_FALSE(NativeCodeLauncher::isPreparedMovie()) << classPath;
        NativeCodeLauncher::playMovie({});
        NativeCodeLauncher::openShareDialog("share", "/sdcard/shot.png");
        EXPECT_EQ(NativeCodeLauncher::getExternalPath(), "") << classPath;
        NativeCodeLauncher::didCompleteShowMovie();
        EXPECT_FALSE(javaEnv()->ExceptionCheck()) << classPath;
        // Must come before the end of the pass, where the local host is destroyed while the shared
        // pointer would still name it.
        PlatformHost::setInstance(&_host);
    }
    // A method with the right name but another signature must not be called at all.
    EXPECT_EQ(StandIn("com/coinkeep/game/WrongHost").callStaticInt("getCalled"), 0);
    EXPECT_EQ(_standIn.takeCalls(), Lines{});
    EXPECT_TRUE(JniPlatformHost(javaVm(), javaEnv(), "com/coinkeep/game/WrongHost").isCompletionRegistered());
    EXPECT_FALSE(JniPlatformHost(javaVm(), javaEnv(), "com/coinkeep/game/BareHost").isCompletionRegistered());
    EXPECT_FALSE(JniPlatformHost(javaVm(), javaEnv(), "com/coinkeep/game/Absent").hasHostClass());
}

TEST_F(JniHostTest, AHostMethodThatThrowsAnswersTheDefaultAndLeavesJniUsable) {
    struct Case {
        const char* method;
        std::function<void()> call;
    } cases[] = {
        {"isInstalled", [] { EXPECT_FALSE(NativeCodeLauncher::isInstalled("com.example.installed")); }},
        {"isPreparedMovie", [] { EXPECT_FALSE(NativeCodeLauncher::isPreparedMovie()); }},
        {"getExternalPath", [] { EXPECT_EQ(NativeCodeLauncher::getExternalPath(), ""); }},
        {"sendScreen", [] { NativeCodeLauncher::sendView("loading"); }},
        {"showLocalNotification", [] { NativeCodeLauncher::setLocalNotification("t", 1, 1); }},
    };
    // Together with the installed identifier and the path from SetUp, this makes the real answers
    // differ from the defaults, so a default can come only from the exception.
    _standIn.withBool("setPrepared", true);
    for (const auto& c : cases) {
        _standIn.withString("setThrowFrom", c.method);
        c.call();
        EXPECT_FALSE(javaEnv()->ExceptionCheck()) << c.method;
        EXPECT_EQ(_standIn.takeCalls().size(), 1u) << c.method;
    }
    // The last case left a different method throwing, so this one has to give its real answer
    // again.
    EXPECT_TRUE(NativeCodeLauncher::isInstalled("com.example.installed"));
    EXPECT_EQ(_standIn.countUncollected(), 0);
}

TEST_F(JniHostTest, ACompletionReachesTheGameOnlyOnTheMainThread) {
    std::vector<std::string> logged;
    engine::log::setLevel(engine::log::Level::Debug);
    // The sink refers to a local list, so it is taken out again before the test returns.
    engine::log::setSink([&](engine::log::Level, std::string_view tag, std::string_view message) {
        if (tag == "main") {
            logged.emplace_back(message);
        }
    });
    const auto mainThread = std::this_thread::get_id();
    std::vector<std::thread::id> ranOn;
    NativeCodeLauncher::playMovie([&] { ranOn.push_back(std::this_thread::get_id()); });
    EXPECT_EQ(_standIn.takeCalls(), Lines{"playMovie"});

    // The host reports on its own thread: nothing runs there.
    _standIn.call("completeFromAnotherThread");
    EXPECT_TRUE(ranOn.empty());
    // The report waits as a single task. It runs when this thread calls runPending(), which
    // returns the number of tasks it ran.
    EXPECT_EQ(MainThreadQueue::getInstance().getPendingCount(), 1u);
    EXPECT_EQ(_standIn.takeCalls(), Lines{});
    EXPECT_EQ(MainThreadQueue::getInstance().runPending(), 1u);
    EXPECT_EQ(ranOn, std::vector<std::thread::id>{mainThread});
    // Delivering a completion also asks for the next video, in the same runPending().
    EXPECT_EQ(_standIn.takeCalls(), Lines{"loadRewardedVideoAd"});
    EXPECT_EQ(logged.size(), 1u);

    // A host that reports from inside playMovie, on the game's thread, waits for the frame as well.
    _standIn.withBool("setCompleteOnPlay", true);
    NativeCodeLauncher::playMovie([&] { ranOn.push_back(std::this_thread::get_id()); });
    // The count is still the one from the first movie, so the second callback did not run inside
    // playMovie.
    EXPECT_EQ(ranOn.size(), 1u);
    MainThreadQueue::getInstance().runPending();
    EXPECT_EQ(ranOn.size(), 2u);
    EXPECT_EQ(_standIn.takeCalls(), (Lines{"playMovie", "loadRewardedVideoAd"}));
    engine::log::setSink({});
    engine::log::setLevel(engine::log::Level::Info);
}

TEST_F(JniHostTest, MovieCallbackEdgeCases) {
    // No pending callback: the completion only asks for the next video.
    _standIn.call("completeFromAnotherThread");
    MainThreadQueue::getInstance().runPending();
    // The request for a new video does not depend on anyone waiting for the result.
    EXPECT_EQ(_standIn.takeCalls(), Lines{"loadRewardedVideoAd"});

    // Two plays before a completion: only the second callback runs, once.
    std::vector<std::string> ran;
    NativeCodeLauncher::playMovie([&] { ran.push_back("first"); });
    NativeCodeLauncher::playMovie([&] { ran.push_back("second"); });
    _standIn.call("completeFromAnotherThread");
    MainThreadQueue::getInstance().runPending();
    // There is one slot for the callback, and the second play overwrites the first.
    EXPECT_EQ(ran, std::vector<std::string>{"second"});
    EXPECT_FALSE(NativeCodeLauncher::hasPendingMovieCallback());

    // A second completion runs nothing and asks for a video again.
    _standIn.call("completeFromAnotherThread");
    MainThreadQueue::getInstance().runPending();
    EXPECT_EQ(ran, std::vector<std::string>{"second"});
    // Two plays and two completions: each completion asked for a video, although only the first
    // found a callback.
    EXPECT_EQ(_standIn.takeCalls(),
              (Lines{"playMovie", "playMovie", "loadRewardedVideoAd", "loadRewardedVideoAd"}));
}

TEST_F(JniHostTest, OpenUrlGoesToTheDeviceServiceNotTheHostClass) {
    std::vector<std::string> opened;
    engine::platform::Device::setOpenURLHandler([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    NativeCodeLauncher::openUrl("market://details?id=com.example.other");
    // The handler refers to a local list and would outlive it in the shared Device setting.
    engine::platform::Device::setOpenURLHandler({});
    EXPECT_EQ(opened, std::vector<std::string>{"market://details?id=com.example.other"});
    // The address reached the handler, so the host class must have recorded nothing.
    EXPECT_EQ(_standIn.takeCalls(), Lines{});
}
