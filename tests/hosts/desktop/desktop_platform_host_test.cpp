/*
 * These tests drive the desktop implementation of the platform services inside a temporary
 * directory and check what it leaves there: host.log, notifications.json and the shares folder.
 * The video tests go through NativeCodeLauncher, which reaches the host by way of
 * PlatformHost::setInstance, so the host is installed before the launcher is used. Time moves in
 * two separate ways: _clock supplies the stamps in the log and the due times of notifications,
 * while host.update carries a playing video towards its end.
 */
#include <gtest/gtest.h>
#include <picojson.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "desktop/desktop_platform_host.h"
#include "engine/platform/audio/null/null_audio_engine.h"
#include "engine/platform/settings_store.h"
#include "services/audio_manager.h"
#include "services/native_code_launcher.h"

namespace desktop {
namespace {

namespace fs = std::filesystem;

class DesktopPlatformHostTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id and the test's name together keep tests that run side by side out of each
        // other's directories.
        _dir = fs::temp_directory_path() / ("coinkeep-host-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A host starts from the files it finds, so leftovers under the same name would leak into
        // this run.
        fs::remove_all(_dir);
        fs::create_directories(_dir);
    }
    void TearDown() override {
        // The hosts are locals of the test bodies and are already destroyed here, so the global
        // pointer must not outlive the test.
        PlatformHost::setInstance(nullptr);
        fs::remove_all(_dir);
    }
    // Reads the log as one JSON value per line. A line that does not parse fails the test but
    // reading goes on, and a missing file gives an empty list.
    std::vector<picojson::value> hostLog() const {
        std::ifstream in(_dir / "host.log");
        std::vector<picojson::value> lines;
        for (std::string line; std::getline(in, line);) {
            picojson::value v;
            EXPECT_EQ(picojson::parse(v, line), "") << line;
            lines.push_back(v);
        }
        return lines;
    }
    picojson::value readJson(const fs::path& path) const {
        std::ifstream in(path);
        std::stringstream s;
        s << in.rdbuf();
        picojson::value v;
        EXPECT_EQ(picojson::parse(v, s.str()), "");
        return v;
    }
    DesktopPlatformHost::Config config() const {
        DesktopPlatformHost::Config c;
        c.dataDir = _dir.string();
        c.installed = {"com.example.other"};
        return c;
    }
    fs::path _dir;
    engine::VirtualClock _clock{1'800'000'000};
};

TEST_F(DesktopPlatformHostTest, NotificationsAreAddedReplacedAndCancelledById) {
    {
        DesktopPlatformHost host(config(), _clock);
        host.showLocalNotification("first", 60, 10);
        host.showLocalNotification("second", 120, 11);
        _clock.advance(5);
        host.showLocalNotification("again", 30, 10);
        host.cancelLocalNotification(11);
        // Nothing was scheduled under 99: the list is unaffected, yet the call is still logged.
        host.cancelLocalNotification(99);
    }
    picojson::value list = readJson(_dir / "notifications.json");
    ASSERT_TRUE(list.is<picojson::array>());
    ASSERT_EQ(list.get<picojson::array>().size(), 1u);
    picojson::value n = list.get<picojson::array>()[0];
    EXPECT_EQ(n.get("id").get<int64_t>(), 10);
    EXPECT_EQ(n.get("text").get<std::string>(), "again");
    // The due time counts from the clock at the moment of the call: 1'800'000'000 + 5 + 30.
    EXPECT_EQ(n.get("at").get<int64_t>(), 1'800'000'035);

    // A later run starts from the file.
    DesktopPlatformHost again(config(), _clock);
    ASSERT_EQ(again.getNotifications().size(), 1u);
    EXPECT_EQ(again.getNotifications()[0].text, "again");

    auto log = hostLog();
    // Three shows and two cancels make five records; starting a second host on the directory
    // neither clears the log nor adds to it.
    ASSERT_EQ(log.size(), 5u);
    EXPECT_EQ(log[0].get("call").get<std::string>(), "showLocalNotification");
    EXPECT_EQ(log[0].get("time").get<int64_t>(), 1'800'000'000);
    EXPECT_EQ(log[0].get("args").serialize(), "[\"first\",60,10]");
    EXPECT_EQ(log[4].get("args").serialize(), "[99]");
}

TEST_F(DesktopPlatformHostTest, VideoCompletesOnceAfterItsGameTime) {
    DesktopPlatformHost host(config(), _clock);
    PlatformHost::setInstance(&host);
    int rewards = 0;
    ASSERT_TRUE(NativeCodeLauncher::isPreparedMovie());
    NativeCodeLauncher::playMovie([&] { ++rewards; });
    EXPECT_FALSE(NativeCodeLauncher::isPreparedMovie());  // one video at a time
    host.update(0.5);
    EXPECT_EQ(rewards, 0);
    // The two halves add up to the one second the video lasts, so the reward comes with this
    // update.
    host.update(0.5);
    EXPECT_EQ(rewards, 1);
    host.update(5);
    EXPECT_EQ(rewards, 1);
    EXPECT_FALSE(NativeCodeLauncher::hasPendingMovieCallback());

    std::vector<std::string> calls;
    for (const auto& line : hostLog()) {
        calls.push_back(line.get("call").get<std::string>());
    }
    EXPECT_EQ(calls, (std::vector<std::string>{"isPreparedMovie", "playMovie", "isPreparedMovie",
                                               "didCompleteShowMovie", "loadRewardedVideoAd"}));
}

TEST_F(DesktopPlatformHostTest, TheMusicStoppedForAVideoPlaysAgainWhenItEnds) {
    // A phone goes to the background while a video covers the game and its music comes back with
    // the return; the stand-in video here leaves the game running, so its end brings the music back.
    engine::platform::NullAudioEngine engine(nullptr);
    engine::platform::MemorySettingsStore settings;
    AudioManager audio(engine, settings, [] { return false; });
    AudioManager::setInstance(&audio);
    DesktopPlatformHost host(config(), _clock);
    PlatformHost::setInstance(&host);
    audio.playBGM("bgm.mp3");
    audio.stopBGM();
    NativeCodeLauncher::playMovie([] {});
    // Forgets what playBGM and stopBGM recorded, so that whatever is listed later comes from the
    // video.
    engine.clearCalls();
    host.update(0.5);
    EXPECT_TRUE(engine.getCalls().empty());
    host.update(0.5);
    ASSERT_EQ(engine.getCalls().size(), 1u);
    EXPECT_EQ(engine.getCalls()[0].operation, "playBackgroundMusic");
    EXPECT_EQ(engine.getCalls()[0].file, "bgm.mp3");
    // The audio manager is a local too, and TearDown resets only the platform host.
    AudioManager::setInstance(nullptr);
}

TEST_F(DesktopPlatformHostTest, NoVideoReadyMeansNoCompletion) {
    DesktopPlatformHost::Config c = config();
    c.videoReady = false;
    DesktopPlatformHost host(c, _clock);
    PlatformHost::setInstance(&host);
    int rewards = 0;
    EXPECT_FALSE(NativeCodeLauncher::isPreparedMovie());
    NativeCodeLauncher::playMovie([&] { ++rewards; });
    // Ten seconds is well past the length of a video, so a completion that was merely late would
    // show up here.
    host.update(10);
    EXPECT_EQ(rewards, 0);
}

TEST_F(DesktopPlatformHostTest, InstalledSharesAndUrls) {
    std::vector<std::string> opened;
    DesktopPlatformHost::Config c = config();
    // Collects the addresses in place of opening them.
    c.urlOpener = [&](const std::string& url) { opened.push_back(url); };
    DesktopPlatformHost host(c, _clock);
    EXPECT_TRUE(host.isInstalled("com.example.other"));
    EXPECT_FALSE(host.isInstalled("com.example.none"));

    std::string external = host.getExternalPath();
    // File names are appended straight to this path, so it has to end with the separator.
    ASSERT_EQ(external.back(), '/');
    { std::ofstream(external + "shot.png") << "png bytes"; }
    host.openShareDialog("I earned 100 coins", external + "shot.png");
    int pictures = 0, texts = 0;
    for (const auto& entry : fs::directory_iterator(_dir / "shares")) {
        pictures += entry.path().extension() == ".png";
        texts += entry.path().extension() == ".txt";
    }
    EXPECT_EQ(pictures, 1);
    EXPECT_EQ(texts, 1);

    host.openUrl("https://example.com/apps");
    host.openUrl("market://details?id=com.example.other");
    host.openUrl("file:///etc/passwd");
    // Of the three addresses only the https one reaches the opener; the market and file ones are
    // dropped.
    EXPECT_EQ(opened, (std::vector<std::string>{"https://example.com/apps"}));
}

// A long play-through writes host.log for months: it is rotated at its bound, keeping the newest
// records whole, and one left too large by an earlier run is rotated at its first new record.
TEST_F(DesktopPlatformHostTest, TheHostLogIsRotatedAtItsBound) {
    DesktopPlatformHost::Config c = config();
    c.maxLogBytes = 400;
    {
        // The oversized leftover is not JSON, so any of it surviving in either file would fail the
        // parsing in hostLog.
        std::ofstream(_dir / "host.log") << std::string(5000, 'x') << '\n';
        DesktopPlatformHost host(c, _clock);
        for (int i = 0; i < 60; ++i) {
            host.sendScreen("screen" + std::to_string(i));
        }
    }
    const std::vector<picojson::value> newer = hostLog();
    // hostLog reads only host.log, so the older part is moved into its place. The newer part must
    // have been read by then, because the rename replaces it; the size check below therefore
    // measures the older file.
    fs::rename(_dir / "host.log.1", _dir / "host.log");
    const std::vector<picojson::value> older = hostLog();
    EXPECT_LE(fs::file_size(_dir / "host.log"), 400u);
    ASSERT_FALSE(newer.empty());
    ASSERT_FALSE(older.empty());
    // The two files hold the latest records, in order and whole.
    std::vector<std::string> screens;
    for (const auto* part : {&older, &newer}) {
        for (const picojson::value& line : *part) {
            ASSERT_TRUE(line.is<picojson::object>());
            screens.push_back(line.get("args").get(0).get<std::string>());
        }
    }
    // The kept records must end at screen59 without a gap: if ten remain, the first is screen50
    // and the last screen59.
    for (size_t i = 0; i < screens.size(); ++i) {
        EXPECT_EQ(screens[i], "screen" + std::to_string(60 - screens.size() + i));
    }
    EXPECT_GT(screens.size(), 4u);
}

}  // namespace
}  // namespace desktop
