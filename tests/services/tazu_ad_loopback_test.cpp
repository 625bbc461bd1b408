/*
 * Runs the promotion manager end to end over real HTTP, with a Python server started as a child
 * process for each test. SetUp creates the served folder and an empty request log, then spawns the
 * server and learns its port from the child's standard output. A test writes files to serve,
 * builds a manager whose requests go through the fixture's client, and calls pump() to have the
 * answers handled. It then compares the log, the cache folder and the manager's state with what it
 * expects.
 */
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/http_client.h"
#include "services/tazu_ad_manager.h"
#include "tazu_ad_fixture.h"

extern char** environ;

using engine::platform::HttpClient;
using tazu_test::bytesOf;
using tazu_test::readBytes;
using tazu_test::writeBytes;

namespace {

using Names = std::set<std::string>;

// Lists files and subfolders by bare name, without descending. The set hides the directory order,
// which is unspecified.
Names listFolder(const std::string& dir) {
    Names names;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

// The promotion manager over the engine's real HTTP client, against a server on loopback that serves
// the files of a folder and logs every path asked for.
class TazuAdLoopbackTest : public tazu_test::TazuAdTest {
  protected:
    void SetUp() override {
        TazuAdTest::SetUp();
        _root = _dir + "server/";
        std::filesystem::create_directories(_root + "pics");
        _requestLog = _dir + "requests.log";
        // Leaves an empty log behind, so the file exists even before the first request.
        std::ofstream(_requestLog).close();
        startServer();
    }

    void TearDown() override {
        // The check matters because kill with process id 0 would signal the whole process group,
        // this test included. The child is also waited for before the base class deletes the
        // folder it serves from.
        if (_server > 0) {
            kill(_server, SIGTERM);
            waitpid(_server, nullptr, 0);
        }
        TazuAdTest::TearDown();
    }

    // The read of the port blocks until the child prints a number or its end of the pipe closes,
    // so no test runs before the port is known.
    void startServer() {
        int out[2];
        ASSERT_EQ(pipe(out), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        const std::string script = std::string(COINKEEP_TEST_DIR) + "/promo_server.py";
        std::vector<std::string> args = {"/usr/bin/python3", script, _root, _requestLog};
        std::vector<char*> argv;
        // argv points into the strings of `args`, so `args` must stay alive and unchanged until
        // the spawn; the list ends with a null pointer.
        for (std::string& arg : args) {
            argv.push_back(arg.data());
        }
        argv.push_back(nullptr);
        ASSERT_EQ(posix_spawn(&_server, argv[0], &actions, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        // With the parent's copy of the write end closed, a child that dies early gives end of
        // file here. Left open, it would make the read below wait forever.
        close(out[1]);
        FILE* stream = fdopen(out[0], "r");
        ASSERT_NE(stream, nullptr);
        ASSERT_EQ(fscanf(stream, "%d", &_port), 1) << "the loopback server did not start";
        fclose(stream);
    }

    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(_port) + path;
    }

    std::unique_ptr<TazuAdManager> makeManager(const std::string& infoUrl, long timeoutMs = 5000) {
        TazuAdManager::Environment env = environment();
        env.infoUrl = infoUrl;
        env.timeoutMs = timeoutMs;
        env.send = [this](engine::platform::HttpRequest request, HttpClient::Handler handler) {
            _client.send(std::move(request), std::move(handler));
        };
        return std::make_unique<TazuAdManager>(std::move(env));
    }

    // Runs the answers on this thread until no request is left; the bound only stops a hung test.
    void pump() {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        // The info answer starts the picture requests from inside poll(), so the pending count is
        // asked again each round and one pump() covers both stages.
        while (_client.getPendingCount() > 0 && std::chrono::steady_clock::now() < giveUp) {
            _client.poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ASSERT_EQ(_client.getPendingCount(), 0u);
    }

    // The log is never emptied during a test, so a later call returns the earlier paths first and
    // the new ones after them.
    std::vector<std::string> requested() const {
        std::ifstream in(_requestLog);
        std::vector<std::string> paths;
        for (std::string line; std::getline(in, line);) {
            paths.push_back(line);
        }
        return paths;
    }

    std::string _root;
    std::string _requestLog;
    pid_t _server = 0;
    int _port = 0;
    HttpClient _client;
};

TEST_F(TazuAdLoopbackTest, AnswerAndPicturesArriveOverHttpAndHostileEntriesReachNoFile) {
    _installed = {"com.example.two"};
    writeBytes(_root + "pics/one_0.png", picture(6, 4));
    const std::vector<uint8_t> jpeg = picture(8, 8, true);
    writeBytes(_root + "pics/one_1.jpg", jpeg);
    writeBytes(_root + "pics/page.png", bytesOf("<html><body>Moved</body></html>"));
    // Shares its name with the save file in the writable folder. The fourth ad's address ends in
    // it, so storing that download under its last path segment would threaten the player's save.
    writeBytes(_root + "data.plist", bytesOf("not a save file"));
    std::ofstream(_root + "info.json") << R"({"footer_banner": 1, "review_version": 3,
        "popup": {"urlschemes": "com.example.popup", "text": "New!", "version": 5},
        "tazuad": [
          {"iosurlschemes": "com.example.one", "imageurl1": ")" +
                                              url("/pics/one_0.png") + R"(",
           "imageurl2": ")" + url("/pics/one_1.jpg") +
                                              R"("},
          {"iosurlschemes": "com.example.two", "imageurl1": ")" +
                                              url("/pics/two.png") + R"("},
          {"iosurlschemes": "com.example.three", "imageurl1": ")" +
                                              url("/pics/page.png") + R"("},
          {"iosurlschemes": "com.example.four", "imageurl1": ")" +
                                              url("/.../x/../data.plist") + R"("}
        ]})";
    // Saving first gives known bytes to compare after the download.
    _data->save();
    const std::vector<uint8_t> save = readBytes(_dir + DataManager::SAVE_FILE_NAME);
    ASSERT_FALSE(save.empty());

    auto manager = makeManager(url("/info.json"));
    manager->requestInfo();
    pump();

    const std::vector<std::string> paths = requested();
    // The picture of the installed app and data.plist are missing here: neither was even asked
    // for. page.png was fetched, but its HTML body keeps it out of the cache below.
    EXPECT_EQ(Names(paths.begin(), paths.end()),
              (Names{"/info.json", "/pics/one_0.png", "/pics/one_1.jpg", "/pics/page.png"}));
    EXPECT_EQ(listFolder(cacheDir()), (Names{"one_0.png", "one_1.jpg"}));
    EXPECT_EQ(readBytes(cacheDir() + "one_1.jpg"), jpeg);
    EXPECT_EQ(listFolder(_dir), (Names{"backups", "data.plist", "requests.log", "server", "tazuad"}));
    EXPECT_EQ(readBytes(_dir + DataManager::SAVE_FILE_NAME), save);

    EXPECT_EQ(_settings.getInteger("footer", -1), 1);
    EXPECT_EQ(_data->getReviewVersion(), 3);
    // Version 5 is offered by the first check, which also uses it up for the second.
    EXPECT_TRUE(manager->checkTazuPopup());
    EXPECT_FALSE(manager->checkTazuPopup());

    Names firsts;
    // Two ads remain, and only com.example.one has all its pictures on disk. Forty shuffles bring
    // each of them to the front at least once.
    for (int i = 0; i < 40; ++i) {
        const bool ready = manager->checkTazuAd();
        const std::string first = manager->getTazuAd().storeId;
        EXPECT_EQ(ready, first == "com.example.one") << first;
        firsts.insert(first);
    }
    EXPECT_EQ(firsts, (Names{"com.example.one", "com.example.three"}));

    // The next launch fetches only what is still missing.
    auto next = makeManager(url("/info.json"));
    next->requestInfo();
    pump();
    const std::vector<std::string> again = requested();
    // Skips the paths logged by the first manager. Both pictures of com.example.one are now on
    // disk, while the refused page.png is not and is tried again.
    EXPECT_EQ(std::vector<std::string>(again.begin() + static_cast<long>(paths.size()), again.end()),
              (std::vector<std::string>{"/info.json", "/pics/page.png"}));
}

TEST_F(TazuAdLoopbackTest, AServerThatMisbehavesLeavesTheManagerEmpty) {
    std::ofstream(_root + "notjson.txt") << "hello";
    std::ofstream(_root + "list.json") << R"([{"tazuad": []}])";
    struct Case {
        std::string infoUrl;
        long timeoutMs;
    };
    // The hanging address gets 300 ms instead of 5000, so the case ends quickly. The last address
    // goes to port 1 rather than to the server, which is why its path is absent from the log
    // compared at the end.
    const std::vector<Case> cases = {
        {url("/big"), 5000},
        {url("/big-unsized"), 5000},
        {url("/hang"), 300},
        {url("/missing.json"), 5000},
        {url("/notjson.txt"), 5000},
        {url("/list.json"), 5000},
        {"http://127.0.0.1:1/info.json", 5000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.infoUrl);
        auto manager = makeManager(c.infoUrl, c.timeoutMs);
        manager->requestInfo();
        pump();
        EXPECT_TRUE(manager->getTazuAds().empty());
        EXPECT_FALSE(manager->checkTazuAd());
        EXPECT_FALSE(manager->checkTazuPopup());
        // The settings are shared by the whole loop, so a flush in one case would also show in the
        // ones after it.
        EXPECT_EQ(_settings.getFlushCount(), 0);
    }
    const std::vector<std::string> paths = requested();
    EXPECT_EQ(Names(paths.begin(), paths.end()),
              (Names{"/big", "/big-unsized", "/hang", "/missing.json", "/notjson.txt", "/list.json"}));
}

}  // namespace
