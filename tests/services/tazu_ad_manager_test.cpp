/*
 * Drives TazuAdManager through whole downloads without a network: a fake sender queues the
 * requests, and a test hands back an answer whenever it chooses. A typical test builds a manager,
 * asks for the promotion info, answers it with JSON, then reads the ads, popup, settings and cache
 * folder that result. Picture requests raised by that answer stay queued until the test answers
 * them too, so a picture is on disk only after its own answer or when the test put it there.
 * Managers made within one test share the fixture's save data, settings and cache folder, which
 * lets a second manager stand for the next launch.
 */
#include "services/tazu_ad_manager.h"

#include <gtest/gtest.h>
#include <picojson.h>

#include <climits>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/render/texture.h"
#include "engine/render/texture_cache.h"
#include "tazu_ad_fixture.h"

using engine::platform::HttpClient;
using engine::platform::HttpRequest;
using engine::platform::HttpResponse;
using tazu_test::bytesOf;
using tazu_test::readBytes;

namespace {

// answer() compares addresses as exact strings, so this must equal the address that the fixture's
// environment gives the manager; the first test checks that it does.
const std::string INFO_URL = "https://promo.coinkeep.example/coinkeep/info.php";

// Keeps every request instead of sending it; a test answers them one by one.
class FakeHttp {
  public:
    // One queued request with the handler that waits for its answer. `answered` keeps repeated
    // requests for one address apart: each answer goes to the oldest one still open.
    struct Sent {
        HttpRequest request;
        HttpClient::Handler handler;
        bool answered = false;
    };

    // The returned function holds a pointer to this object, so the FakeHttp has to outlive every
    // manager that was given it.
    TazuAdManager::Sender sender() {
        return [this](HttpRequest request, HttpClient::Handler handler) {
            sent.push_back({std::move(request), std::move(handler)});
        };
    }

    // Addresses in the order they were sent, answered or not, with duplicates kept. Tests compare
    // the whole list, so an unexpected extra request fails them as surely as a missing one.
    std::vector<std::string> urls() const {
        std::vector<std::string> out;
        for (const Sent& request : sent) {
            out.push_back(request.request.url);
        }
        return out;
    }

    // Runs the handler of the first unanswered request for `url` with a 200 (or a refused connection).
    void answer(const std::string& url, std::vector<uint8_t> body, bool succeeded = true) {
        // Iterates by reference so that the `answered` mark lands in the stored entry and not in a
        // copy.
        for (Sent& request : sent) {
            if (request.request.url == url && !request.answered) {
                request.answered = true;
                HttpResponse response;
                response.succeeded = succeeded;
                response.responseCode = succeeded ? 200 : 0;
                // The body is passed on even for a refused connection. That lets a test show that
                // a failed request is ignored although its body would have been valid.
                response.body = std::move(body);
                response.error = succeeded ? "" : "connection refused";
                response.url = url;
                request.handler(response);
                return;
            }
        }
        // Records a failure and lets the test go on, so a mistyped address shows up here and not
        // just as a puzzling later check.
        ADD_FAILURE() << "no request for " << url;
    }

    std::vector<Sent> sent;
};

// Adds the fake network to the shared ad fixture. Save data, settings and the list of installed
// apps belong to the fixture, so they carry over from one manager to the next within a test, and
// table tests reset them for each case.
class TazuAdManagerTest : public tazu_test::TazuAdTest {
  protected:
    // Takes the fixture's environment and swaps in just the sender. Nothing is requested until
    // requestInfo() is called, so a test can still change the address first.
    std::unique_ptr<TazuAdManager> makeManager() {
        TazuAdManager::Environment env = environment();
        env.send = _http.sender();
        return std::make_unique<TazuAdManager>(std::move(env));
    }

    // A manager that asked for the promotion info and got `json` as the answer.
    std::unique_ptr<TazuAdManager> receive(const std::string& json) {
        // The answer is handled before this returns, so ads and popup can be read at once while
        // picture requests still wait in _http.sent. The oldest open info request gets the answer,
        // so an earlier manager's request must not be left open.
        auto manager = makeManager();
        manager->requestInfo();
        _http.answer(INFO_URL, bytesOf(json));
        return manager;
    }

    // Lists the ads in the manager's current order. That is the order of the answer until the
    // first checkTazuAd(), which shuffles it.
    std::vector<std::string> storeIds(const TazuAdManager& manager) {
        std::vector<std::string> ids;
        for (const TazuAd& ad : manager.getTazuAds()) {
            ids.push_back(ad.storeId);
        }
        return ids;
    }

    FakeHttp _http;
};

using Texts = std::vector<std::string>;

TEST_F(TazuAdManagerTest, AnAnswerFillsTheAdsAndThePopupSkippingWronglyTypedKeys) {
    // Must be set before the answer arrives, because installed apps are filtered out while the ads
    // are read.
    _installed = {"com.example.installed"};
    auto manager = receive(R"({
        "review_version": 4, "footer_banner": 0,
        "popup": {"urlschemes": "com.example.popup", "iosurl": "https://x.example/p", "text": "Hi\\nthere",
                  "yes": "Yes", "no": "No", "version": 3.9},
        "tazuad": [
            {"iosurlschemes": "com.example.one", "iosurl": "https://x.example/one",
             "imageurl1": "https://img.example/a/one_0.png", "imageurl2": 7,
             "imageurl3": "https://img.example/a/one_2.png", "imageurl5": "https://img.example/a/one_4.jpg"},
            "not an object", 5,
            {"iosurlschemes": "com.example.installed", "imageurl1": "https://img.example/a/inst.png"},
            {"iosurlschemes": "com.example.bare", "iosurl": 12}
        ]})");

    // Stops the test before sent[0] is read from an empty list.
    ASSERT_FALSE(_http.sent.empty());
    const HttpRequest& info = _http.sent[0].request;
    EXPECT_EQ(info.url, INFO_URL);
    EXPECT_EQ(info.method, HttpRequest::Method::Get);
    EXPECT_EQ(info.headers, Texts{"Content-Type: application/json; charset=utf-8"});
    EXPECT_EQ(info.maxBodyBytes, TazuAdManager::MAX_INFO_BYTES);

    EXPECT_EQ(storeIds(*manager), (Texts{"com.example.one", "com.example.bare"}));
    const TazuAd& one = manager->getTazuAds()[0];
    EXPECT_EQ(one.link, "https://x.example/one");
    // The number given for imageurl2 and the missing imageurl4 leave no gaps: pictures 1, 3 and 5
    // become entries 0, 1 and 2, and imageFiles runs parallel to imageUrls.
    EXPECT_EQ(one.imageUrls, (Texts{"https://img.example/a/one_0.png", "https://img.example/a/one_2.png",
                                    "https://img.example/a/one_4.jpg"}));
    EXPECT_EQ(one.imageFiles,
              (Texts{cacheDir() + "one_0.png", cacheDir() + "one_2.png", cacheDir() + "one_4.jpg"}));
    const TazuAd& bare = manager->getTazuAds()[1];
    // The link was the number 12, which counts as no link; the ad itself is kept.
    EXPECT_EQ(bare.link, "");
    EXPECT_TRUE(bare.imageUrls.empty());
    EXPECT_TRUE(bare.imageFiles.empty());

    const TazuPopup popup = manager->getTazuPopup();
    EXPECT_TRUE(popup.present);
    EXPECT_EQ(popup.storeId, "com.example.popup");
    EXPECT_EQ(popup.link, "https://x.example/p");
    // The JSON holds an escaped backslash followed by n, so the popup text keeps those two
    // characters and no line break is made of them here.
    EXPECT_EQ(popup.text, "Hi\\nthere");
    EXPECT_EQ(popup.yes, "Yes");
    EXPECT_EQ(popup.no, "No");
    EXPECT_EQ(popup.version, 3);

    EXPECT_EQ(_data->getReviewVersion(), 4);
    // The default of -1 tells a stored 0 from a setting that was never written.
    EXPECT_EQ(_settings.getInteger("footer", -1), 0);
    EXPECT_EQ(_settings.getFlushCount(), 1);

    // The pictures of the installed app are not fetched; the others are, each capped at 4 MiB.
    EXPECT_EQ(_http.urls(), (Texts{INFO_URL, "https://img.example/a/one_0.png",
                                   "https://img.example/a/one_2.png", "https://img.example/a/one_4.jpg"}));
    // Starts at 1 because entry 0 is the info request, which has its own byte cap.
    for (size_t i = 1; i < _http.sent.size(); ++i) {
        EXPECT_EQ(_http.sent[i].request.headers, Texts{"Content-Type: application/json; charset=utf-8"});
        EXPECT_EQ(_http.sent[i].request.maxBodyBytes, TazuAdManager::MAX_PICTURE_BYTES);
    }

    // Without its pictures on disk the first ad is not ready; the ad without pictures always is.
    std::set<std::string> seenFirst;
    // Each check shuffles the two ads and reports on the one that comes first. Forty rounds make
    // it all but certain that both have been first, which the set below confirms.
    for (int i = 0; i < 40; ++i) {
        const bool ready = manager->checkTazuAd();
        const std::string first = manager->getTazuAd().storeId;
        EXPECT_EQ(ready, first == "com.example.bare") << first;
        seenFirst.insert(first);
    }
    EXPECT_EQ(seenFirst, (std::set<std::string>{"com.example.one", "com.example.bare"}));
}

std::string repeated(std::string_view piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) {
        out += piece;
    }
    return out;
}

// Each body here must be refused as a whole. Several carry values that would be valid alone, so a
// manager that applied part of an answer before rejecting it would change the footer, the review
// version or the ads.
TEST_F(TazuAdManagerTest, AnAnswerThatIsNotAJsonObjectChangesNothing) {
    struct Case {
        const char* name;
        std::string body;
        bool succeeded;
    };
    const std::string valid =
        R"({"footer_banner": 1, "review_version": 9, "tazuad": [{"iosurlschemes": "a.b"}]})";
    // The truncated case loses its last three characters, the closing brackets. 1e999 lies above
    // the largest double, about 1.8e308. The mixed case is 80 levels deep but has only 40 arrays
    // and 40 objects, so counting each kind separately would see half the depth.
    const std::vector<Case> cases = {
        {"failed request with a body", valid, false},
        {"not JSON", "<html><body>busy</body></html>", true},
        {"array root", "[" + valid + "]", true},
        {"string root", R"("text")", true},
        {"null root", "null", true},
        {"number root", "12", true},
        {"empty", "", true},
        {"truncated", valid.substr(0, valid.size() - 3), true},
        {"text after the document", valid + " trailing", true},
        {"nesting too deep", std::string(5000, '[') + std::string(5000, ']'), true},
        {"a number beyond a double", R"({"footer_banner": 1, "review_version": 1e999})", true},
        {"objects nested too deep", repeated(R"({"a":)", 50000) + "1" + std::string(50000, '}'), true},
        {"mixed nesting too deep", repeated(R"([{"a":)", 40) + "1" + repeated("}]", 40), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A 7 appears in none of the bodies, so finding it afterwards proves that the footer was
        // left alone.
        _settings.setInteger("footer", 7);
        const int flushes = _settings.getFlushCount();
        // Requests pile up over the cases, hence a count relative to this one: the single new
        // request is the info itself, and no picture may follow.
        const size_t requests = _http.sent.size();
        auto manager = makeManager();
        manager->requestInfo();
        _http.answer(INFO_URL, bytesOf(c.body), c.succeeded);
        EXPECT_TRUE(manager->getTazuAds().empty());
        EXPECT_FALSE(manager->checkTazuAd());
        EXPECT_FALSE(manager->getTazuPopup().present);
        EXPECT_FALSE(manager->checkTazuPopup());
        EXPECT_EQ(_data->getReviewVersion(), 1);
        EXPECT_EQ(_settings.getInteger("footer", -1), 7);
        // A refused answer does not flush the settings, whereas an accepted object does even when
        // it carries no footer.
        EXPECT_EQ(_settings.getFlushCount(), flushes);
        EXPECT_EQ(_http.sent.size(), requests + 1);
    }
}

TEST_F(TazuAdManagerTest, TheBodyIsReadUpToItsFirstZeroByte) {
    auto manager = makeManager();
    manager->requestInfo();
    std::vector<uint8_t> body = bytesOf(R"({"footer_banner": 1})");
    // Text after the document makes an answer invalid, as the table above shows, so the footer
    // arrives only if the body is cut at this zero before parsing.
    body.push_back(0);
    for (char c : std::string("garbage")) {
        body.push_back(static_cast<uint8_t>(c));
    }
    _http.answer(INFO_URL, body);
    EXPECT_EQ(_settings.getInteger("footer", -1), 1);
}

TEST_F(TazuAdManagerTest, NumbersBecomeIntegersAndOnlyAHigherReviewVersionIsKept) {
    struct Case {
        std::string json;
        // Expected values after the case, which starts from review version 2 and footer 7; a key
        // that is missing or not a number leaves them so.
        int review;
        int64_t footer;
    };
    // Fractions are cut toward zero: 2.9 becomes 2, which is not higher than the stored 2, and
    // -3.7 becomes -3. Values outside the int range stop at its ends: 4294967297 is 2^32 + 1 and
    // would wrap to 1 if it were merely narrowed, but INT_MAX is expected.
    const std::vector<Case> cases = {
        {"{}", 2, 7},
        {R"({"review_version": 5, "footer_banner": 1})", 5, 1},
        {R"({"review_version": 1})", 2, 7},
        {R"({"review_version": 2.9, "footer_banner": -3.7})", 2, -3},
        {R"({"review_version": 3.9, "footer_banner": 0})", 3, 0},
        {R"({"review_version": 1e300, "footer_banner": -1e300})", INT_MAX, INT_MIN},
        {R"({"review_version": 9223372036854775807, "footer_banner": 4294967297})", INT_MAX, INT_MAX},
        {R"({"review_version": "9", "footer_banner": "1"})", 2, 7},
        {R"({"review_version": true, "footer_banner": null, "popup": 1, "tazuad": {}})", 2, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        // Has to be put back for each case, since answers only ever raise it; the INT_MAX of one
        // case would otherwise mask the ones after it.
        _data->setReviewVersion(2);
        _settings.setInteger("footer", 7);
        const int flushes = _settings.getFlushCount();
        auto manager = receive(c.json);
        EXPECT_EQ(_data->getReviewVersion(), c.review);
        EXPECT_EQ(_settings.getInteger("footer", -1), c.footer);
        // Flushed whether or not the answer carried the setting.
        EXPECT_EQ(_settings.getFlushCount(), flushes + 1);
    }
}

// Two rules with different effects: a picture address that fails drops its whole ad, while a store
// identifier that fails only keeps the ad from being looked up as installed or getting a store
// address.
TEST_F(TazuAdManagerTest, AdsWithUnsafePictureNamesAreRefusedAndOddStoreIdentifiersAreKeptUnasked) {
    struct Case {
        std::string imageUrl;
        std::string storeId;
        bool accepted;
        // Whether the installed check may be asked about the identifier.
        bool asked = true;
    };
    const std::string ok = "https://img.example/banner.png";
    const std::vector<Case> cases = {
        {"https://img.example/dir/banner-1_a.png", "com.example.app", true},
        {"http://img.example/Banner.JPEG", "com.example_app2", true},
        {"https://img.example/../../data.png", "com.example.app", true},
        {"https://img.example/.../x/../data.plist", "com.example.app", false},
        {"https://img.example/pic.gif", "com.example.app", false},
        {"https://img.example/", "com.example.app", false},
        {"https://img.example/.png", "com.example.app", false},
        {"https://img.example/a.png?v=2", "com.example.app", false},
        {"https://img.example/a%2f..%2fb.png", "com.example.app", false},
        {"https://img.example/a\\..\\b.png", "com.example.app", false},
        {"https://img.example/a b.png", "com.example.app", false},
        {"ftp://img.example/a.png", "com.example.app", false},
        {"file:///tmp/a.png", "com.example.app", false},
        {"javascript:a.png", "com.example.app", false},
        {"a.png", "com.example.app", false},
        {"https://img.example/" + std::string(TazuAdManager::MAX_ADDRESS_LENGTH, 'a') + ".png",
         "com.example.app", false},
        // Only the uses of an identifier that is not a package name are refused, not the ad.
        {ok, "", true, false},
        {ok, "com.example app", true, false},
        {ok, "com.example/app", true, false},
        {ok, "com.example.app&referrer=x", true, false},
        {ok, "com.example.app\n", true, false},
        {ok, std::string(TazuAdManager::MAX_STORE_ID_LENGTH + 1, 'a'), true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.imageUrl + " / " + c.storeId);
        const size_t requests = _http.sent.size();
        _installedAsked.clear();
        // Built with picojson instead of pasted into a string, so that backslashes and line breaks
        // in the cases are escaped and reach the manager unchanged.
        picojson::object ad;
        ad["iosurlschemes"] = picojson::value(c.storeId);
        ad["imageurl1"] = picojson::value(c.imageUrl);
        picojson::object info;
        info["tazuad"] = picojson::value(picojson::array{picojson::value(ad)});
        auto manager = receive(picojson::value(info).serialize());
        // An assertion that stops the test, because the code below reads the first ad.
        ASSERT_EQ(manager->getTazuAds().size(), c.accepted ? 1u : 0u);
        if (c.accepted) {
            EXPECT_EQ(manager->getTazuAds()[0].imageFiles,
                      Texts{cacheDir() + TazuAdManager::getFileName(c.imageUrl)});
        }
        // An accepted ad costs two requests, info and picture; a refused one costs the info alone.
        // The pictures are never answered, so the address shared by the later cases is never
        // cached and is asked for each time.
        EXPECT_EQ(_http.sent.size(), requests + (c.accepted ? 2 : 1));
        // The installed check must not see an identifier of the wrong form, nor one from an ad
        // that was refused.
        EXPECT_EQ(_installedAsked, c.accepted && c.asked ? Texts{c.storeId} : Texts{});
        if (c.accepted) {
            EXPECT_EQ(TazuAdManager::getStoreAddress(c.storeId).empty(), !c.asked);
        }
    }
}

// A popup is offered when its version is higher than the stored one, and offering it stores that
// version. With 3 stored, version 4 gives true and then false, and 4 is what remains.
TEST_F(TazuAdManagerTest, EachPopupVersionIsOfferedOnceInTheLifeOfTheSave) {
    struct Case {
        const char* name;
        std::string popup;
        // Expected results of checks made one after another on the same manager; the length also
        // sets how many checks are made.
        std::vector<bool> answers;
        int storedAfter;
    };
    const std::vector<Case> cases = {
        {"same version", R"({"urlschemes": "com.example.p", "version": 3})", {false}, 3},
        {"newer version", R"({"urlschemes": "com.example.p", "version": 4})", {true, false}, 4},
        {"no version", R"({"urlschemes": "com.example.p"})", {false}, 3},
        // Kept and offered once; only its store page is refused (by the window).
        {"unsafe store identifier",
         R"j({"urlschemes": "javascript:alert(1)", "version": 9})j",
         {true, false},
         9},
        {"no store identifier", R"({"version": 9})", {true, false}, 9},
        {"not an object", R"(["com.example.p", 9])", {false}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Written to the save file as well, so that the reading from disk at the end starts from 3
        // in every case and not from what the last case stored.
        _data->setPopupVersion(3);
        _data->save();
        auto manager = receive(R"({"popup": )" + c.popup + "}");
        std::vector<bool> answers;
        for (size_t i = 0; i < c.answers.size(); ++i) {
            answers.push_back(manager->checkTazuPopup());
        }
        EXPECT_EQ(answers, c.answers);
        EXPECT_EQ(_data->getPopupVersion(), c.storedAfter);
        // The version that let the popup through is in the save file.
        EXPECT_EQ(DataManager(stateEnvironment()).getPopupVersion(), c.storedAfter);
    }
}

TEST_F(TazuAdManagerTest, APictureIsCachedOnlyWhenItDecodes) {
    // Keeps the first 33 bytes of a PNG: the 8-byte signature and the 25-byte header chunk. Width
    // sits at bytes 16 to 19 and height at 20 to 23, high byte first, so 00 01 86 a0 is 100000.
    // Decoded at four bytes a pixel, such a picture would need 40 GB, so it has to be refused from
    // its header.
    std::vector<uint8_t> hugeHeader = picture(1, 1);
    hugeHeader.resize(33);
    hugeHeader[16] = 0x00, hugeHeader[17] = 0x01, hugeHeader[18] = 0x86,
    hugeHeader[19] = 0xa0;  // 100000 wide
    hugeHeader[20] = 0x00, hugeHeader[21] = 0x01, hugeHeader[22] = 0x86,
    hugeHeader[23] = 0xa0;  // 100000 high
    const std::vector<uint8_t> jpeg = picture(8, 8, true);
    std::vector<uint8_t> truncated = picture(64, 64);
    // Leaves the header whole and cuts what follows, so the size looks fine and only decoding
    // reveals the damage.
    truncated.resize(60);
    struct Case {
        std::string name;
        std::vector<uint8_t> body;
        bool succeeded;
        int width;  // of the stored picture; 0 when nothing may be stored
    };
    // The pair edge.png and wide.png pins the side limit: exactly MAX_PICTURE_SIDE is stored, one
    // pixel more is not. In other cases name and content disagree on purpose, and the name decides
    // the format on disk.
    const std::vector<Case> cases = {
        {"good.png", picture(4, 3), true, 4},
        {"photo.jpg", jpeg, true, 8},
        {"Photo.JPEG", jpeg, true, 8},
        {"fromjpeg.png", jpeg, true, 8},
        {"edge.png", picture(TazuAdManager::MAX_PICTURE_SIDE, 1), true, TazuAdManager::MAX_PICTURE_SIDE},
        {"wide.png", picture(TazuAdManager::MAX_PICTURE_SIDE + 1, 1), true, 0},
        {"pngnamedjpeg.jpeg", picture(4, 3), true, 4},
        {"pngnamedjpg.JPG", picture(5, 2), true, 5},
        {"page.png", bytesOf("<!DOCTYPE html><html><body>Not found</body></html>"), true, 0},
        {"huge.png", hugeHeader, true, 0},
        {"truncated.png", truncated, true, 0},
        {"empty.jpg", {}, true, 0},
        {"failed.png", picture(4, 3), false, 0},
    };
    picojson::array ads;
    for (size_t i = 0; i < cases.size(); ++i) {
        picojson::object ad;
        ad["iosurlschemes"] = picojson::value("com.example.p" + std::to_string(i));
        ad["imageurl1"] = picojson::value("https://img.example/" + cases[i].name);
        ads.push_back(picojson::value(ad));
    }
    picojson::object info;
    info["tazuad"] = picojson::value(ads);
    auto manager = receive(picojson::value(info).serialize());
    // If the ad limit were below the number of cases, the later ads would be dropped and their
    // pictures never requested, so the loop below would have nothing to answer.
    ASSERT_EQ(manager->getTazuAds().size(), cases.size());

    std::set<std::string> expectedFiles;
    for (const Case& c : cases) {
        _http.answer("https://img.example/" + c.name, c.body, c.succeeded);
        const std::string path = cacheDir() + c.name;
        SCOPED_TRACE(c.name);
        // The file can be checked straight away because the fake runs the handler inside answer().
        ASSERT_EQ(std::filesystem::exists(path), c.width > 0);
        if (c.width == 0) {
            continue;
        }
        expectedFiles.insert(c.name);
        engine::render::RgbaImage stored;
        std::string error;
        ASSERT_TRUE(engine::render::decodeImage(readBytes(path), stored, error)) << error;
        // Widths differ between most cases, so this also shows that the right body went into the
        // file.
        EXPECT_EQ(stored.width, c.width);
        const std::vector<uint8_t> bytes = readBytes(path);
        // Stored in the format its name says: a JPEG as it came, anything else encoded again.
        if (c.name.ends_with(".png")) {
            EXPECT_TRUE(bytes.size() > 4 && bytes[1] == 'P' && bytes[2] == 'N' && bytes[3] == 'G');
        } else {
            EXPECT_TRUE(bytes.size() > 3 && bytes[0] == 0xff && bytes[1] == 0xd8 && bytes[2] == 0xff);
            // A body starting with 0xff is one of the JPEGs and must be stored byte for byte. The
            // PNG bodies under JPEG names are encoded anew, so their bytes cannot match.
            if (c.body.size() > 3 && c.body[0] == 0xff) {
                EXPECT_EQ(bytes, c.body);
            }
        }
    }
    // Nothing else was left in the cache: no refused picture, no half-written file.
    std::set<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(cacheDir())) {
        files.insert(entry.path().filename().string());
    }
    // Comparing the whole folder also catches leftovers under names that no case mentions.
    EXPECT_EQ(files, expectedFiles);
}

TEST_F(TazuAdManagerTest, SharedExistingAndFailedPicturesAreNotFetchedAgainUntilTheNextLaunch) {
    std::filesystem::create_directories(cacheDir());
    // Placed before the answer comes in, so the manager finds it cached and does not request it.
    tazu_test::writeBytes(cacheDir() + "old.png", picture(2, 2));
    const std::string answer = R"({"tazuad": [
        {"iosurlschemes": "com.example.one", "imageurl1": "https://img.example/a/shared.png",
         "imageurl2": "https://img.example/old.png"},
        {"iosurlschemes": "com.example.two", "imageurl1": "https://other.example/b/shared.png"}]})";

    auto first = receive(answer);
    // Both shared.png addresses lead to the same cache file, so only the first is fetched even
    // though the hosts differ, and old.png is already there.
    EXPECT_EQ(_http.urls(), (Texts{INFO_URL, "https://img.example/a/shared.png"}));
    for (const TazuAd& ad : first->getTazuAds()) {
        EXPECT_EQ(ad.imageFiles[0], cacheDir() + "shared.png");
    }
    _http.answer("https://img.example/a/shared.png", {}, false);
    // Asks for missing pictures again within the same launch; the failed one must not be sent a
    // second time.
    first->cachingTazuAdImg();
    EXPECT_EQ(_http.sent.size(), 2u);
    // Both ads need shared.png, so neither is ready, whichever the shuffle puts first.
    EXPECT_FALSE(first->checkTazuAd());
    EXPECT_FALSE(first->checkTazuAd());

    // The next launch asks again for the missing file, and only for it.
    auto second = receive(answer);
    EXPECT_EQ(_http.urls(), (Texts{INFO_URL, "https://img.example/a/shared.png", INFO_URL,
                                   "https://img.example/a/shared.png"}));
    _http.answer("https://img.example/a/shared.png", picture(3, 3));
    // Repeated so that both ads are likely to come first; each must be ready now that the shared
    // file exists.
    for (int i = 0; i < 10; ++i) {
        EXPECT_TRUE(second->checkTazuAd());
    }
}

TEST_F(TazuAdManagerTest, EachCheckShufflesIntoEveryOrderEquallyOften) {
    auto manager = receive(R"({"tazuad": [{"iosurlschemes": "a.one"}, {"iosurlschemes": "a.two"},
                                          {"iosurlschemes": "a.three"}]})");
    // Each check reshuffles the order the last one left, so what must be uniform is the move from one
    // order to the next: each of the six rearrangements about equally often.
    std::map<std::string, int> moves;
    Texts before = storeIds(*manager);
    // With six equally likely moves, 6000 checks give about 1000 of each. The standard deviation
    // is near 29, so the margin of 90 is roughly three of them.
    for (int i = 0; i < 6000; ++i) {
        ASSERT_TRUE(manager->checkTazuAd());
        const Texts after = storeIds(*manager);
        ASSERT_EQ(manager->getTazuAd().storeId, after[0]);
        // Spells the move as the old position of each ad in its new order. From one, two, three to
        // three, one, two gives "201"; an unchanged order gives "012".
        std::string move;
        for (const std::string& id : after) {
            const auto at = std::find(before.begin(), before.end(), id);
            ASSERT_NE(at, before.end()) << id;
            move += std::to_string(at - before.begin());
        }
        ++moves[move];
        before = after;
    }
    // Needed beside the loop below, which sees only moves that happened and would not notice one
    // that never did.
    ASSERT_EQ(moves.size(), 6u);
    for (const auto& [move, count] : moves) {
        EXPECT_NEAR(count, 1000, 90) << move;
    }
}

TEST_F(TazuAdManagerTest, WithoutACacheFolderNoPictureIsFetchedAndNoBannerIsReady) {
    // A file where the cache folder belongs makes the folder impossible to create.
    tazu_test::writeBytes(_dir + "tazuad", bytesOf("in the way"));
    auto manager =
        receive(R"({"tazuad": [{"iosurlschemes": "a.one", "imageurl1": "https://img.example/a.png"}]})");
    // Without a folder to store it in, the picture is not even requested, and an ad whose picture
    // is missing is not ready.
    EXPECT_EQ(_http.urls(), Texts{INFO_URL});
    EXPECT_FALSE(manager->checkTazuAd());
}

TEST_F(TazuAdManagerTest, AnswersBeyondTheAdLimitAreDropped) {
    picojson::array ads;
    // Four more than the limit. The last identifier kept ends in MAX_ADS - 1, which shows that the
    // surplus is cut from the end and the order is kept.
    for (size_t i = 0; i < TazuAdManager::MAX_ADS + 4; ++i) {
        picojson::object ad;
        ad["iosurlschemes"] = picojson::value("com.example.a" + std::to_string(i));
        ads.push_back(picojson::value(ad));
    }
    picojson::object info;
    info["tazuad"] = picojson::value(ads);
    auto manager = receive(picojson::value(info).serialize());
    const Texts ids = storeIds(*manager);
    ASSERT_EQ(ids.size(), TazuAdManager::MAX_ADS);
    EXPECT_EQ(ids.back(), "com.example.a" + std::to_string(TazuAdManager::MAX_ADS - 1));
}

TEST_F(TazuAdManagerTest, TheRequestIsSentOnceAndOnlyToAWebAddress) {
    // The count is for two calls of requestInfo(): a web address is asked once, and an empty, ftp
    // or relative one not at all.
    const std::vector<std::pair<std::string, size_t>> cases = {
        {"", 0}, {"ftp://promo.coinkeep.example/info.php", 0}, {"info.php", 0}, {INFO_URL, 1}};
    for (const auto& [url, requests] : cases) {
        SCOPED_TRACE(url);
        _http.sent.clear();
        auto manager = makeManager();
        // Has to come before requestInfo(), which uses the address set at that moment.
        manager->setInfoUrl(url);
        manager->requestInfo();
        manager->requestInfo();
        EXPECT_EQ(_http.sent.size(), requests);
        EXPECT_FALSE(manager->checkTazuAd());
        EXPECT_FALSE(manager->checkTazuPopup());
    }
}

TEST_F(TazuAdManagerTest, AnAnswerArrivingAfterTheManagerIsGoneIsDropped) {
    auto manager = makeManager();
    manager->requestInfo();
    manager.reset();
    // The handler lives on in the fake after its manager is destroyed, so it has to notice this
    // and leave the shared save data and settings untouched.
    _http.answer(INFO_URL, bytesOf(R"({"review_version": 8, "footer_banner": 1})"));
    EXPECT_EQ(_data->getReviewVersion(), 1);
    EXPECT_EQ(_settings.getInteger("footer", -1), -1);
}

// tazuad/ as a link to a folder elsewhere: no picture is fetched, and nothing is written there.
TEST_F(TazuAdManagerTest, ALinkedCacheFolderIsRefusedAndNothingIsWrittenThroughIt) {
    // mkdtemp() writes the chosen name over the X characters, so it needs a writable array and not
    // a string literal.
    char pattern[] = "/tmp/ck_tazuad_elsewhere_XXXXXX";
    const std::string elsewhere = mkdtemp(pattern);
    std::filesystem::create_directory_symlink(elsewhere, _dir + "tazuad");
    auto manager =
        receive(R"({"tazuad": [{"iosurlschemes": "a.one", "imageurl1": "https://img.example/one.png"}]})");
    // No picture request is expected. Should one be sent, it gets a valid picture, so that a write
    // through the link would really happen and be caught by the check for an empty folder.
    for (const std::string& url : _http.urls()) {
        if (url != INFO_URL) {
            _http.answer(url, picture(4, 4));
        }
    }
    EXPECT_EQ(_http.urls(), Texts{INFO_URL});
    EXPECT_FALSE(manager->checkTazuAd());
    EXPECT_TRUE(std::filesystem::is_empty(elsewhere));
    // Lies outside the fixture's own folder, so it is removed here.
    std::filesystem::remove_all(elsewhere);
}

// What lies in the cache is held to what a download must pass: the byte cap, the pixel cap, a
// picture's header and a plain file. A file that fails is no banner, and is fetched again.
TEST_F(TazuAdManagerTest, ACachedPictureIsCheckedLikeADownloadBeforeItIsShown) {
    std::filesystem::create_directories(cacheDir());
    std::vector<uint8_t> big = picture(4, 4);
    // The added zeros follow a complete PNG, so the size on disk, one byte over the cap, is what
    // rules it out.
    big.resize(TazuAdManager::MAX_PICTURE_BYTES + 1);
    std::vector<uint8_t> huge = picture(1, 1);
    // Width is stored high byte first in bytes 16 to 19; 00 00 00 01 becomes 00 01 00 01, which is
    // 65536 + 1.
    huge[17] = 0x01;  // 65,537 wide
    tazu_test::writeBytes(_dir + "elsewhere.png", picture(2, 2));
    // Points to a perfectly good picture, so it can be refused only for being a link.
    std::filesystem::create_symlink(_dir + "elsewhere.png", cacheDir() + "linked.png");
    const struct {
        std::string name;
        std::vector<uint8_t> bytes;  // none: the file is the link planted above
        bool shown;
    } cases[] = {
        {"good.png", picture(3, 2), true}, {"big.png", big, false},
        {"huge.png", huge, false},         {"page.png", bytesOf("<html>moved</html>"), false},
        {"linked.png", {}, false},
    };
    for (const auto& c : cases) {
        // Writing to the linked name would go through the link and change its target.
        if (!c.bytes.empty()) {
            tazu_test::writeBytes(cacheDir() + c.name, c.bytes);
        }
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared so that the count below covers this case alone: one request for the info, and a
        // second only when the cached file was refused.
        _http.sent.clear();
        auto manager =
            receive(R"({"tazuad": [{"iosurlschemes": "a.one", "imageurl1": "https://img.example/)" + c.name +
                    R"("}]})");
        EXPECT_EQ(manager->checkTazuAd(), c.shown);
        engine::render::Texture* texture = manager->loadCachedPicture(cacheDir() + c.name);
        EXPECT_EQ(texture != nullptr, c.shown);
        if (texture) {
            EXPECT_EQ(texture->getPixelsWide(), 3);
        }
        // A refused file is gone and asked for again; a good one is not.
        EXPECT_EQ(_http.urls().size(), c.shown ? 1u : 2u);
        // symlink_status() looks at the link itself; a plain exists() would follow it and report
        // on the target.
        EXPECT_EQ(std::filesystem::exists(std::filesystem::symlink_status(cacheDir() + c.name)), c.shown);
    }
    // Refusing the link removes the link and leaves the file it points to.
    EXPECT_TRUE(std::filesystem::exists(_dir + "elsewhere.png"));
    auto manager = receive(R"({"tazuad": [{"iosurlschemes": "a.one"}]})");
    // A readable picture outside the cache folder, named by no ad, gives no texture.
    EXPECT_EQ(manager->loadCachedPicture(_dir + "elsewhere.png"), nullptr);
    // The texture cache is shared by the whole process, so it is dropped here to keep this test's
    // textures out of later ones.
    engine::render::TextureCache::resetInstance();
}

// getFileName() only cuts at the last slash and judges nothing: a trailing slash gives an empty
// name and ".." comes back as it is. Refusing such names happens when the ads are read.
TEST(TazuAdNames, TheFileNameIsTheLastPathSegment) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"https://img.example/a/b/c.png", "c.png"},
        {"https://img.example/", ""},
        {"c.png", "c.png"},
        {"https://img.example/a/../..", ".."},
    };
    for (const auto& [address, name] : cases) {
        EXPECT_EQ(TazuAdManager::getFileName(address), name) << address;
    }
}

TEST_F(TazuAdManagerTest, ThePopupsTextsAreCutToWhatAWindowShows) {
    // Three bytes a character: the cut falls between characters, never inside one.
    const std::string longText = repeated("あ", 100000);
    auto manager = receive(R"({"popup": {"urlschemes": "com.example.popup", "text": ")" + longText + R"(",
                                          "yes": ")" +
                           longText + R"(", "no": "No", "version": 2}})");
    const TazuPopup popup = manager->getTazuPopup();
    ASSERT_TRUE(popup.present);
    // The limit counts characters, not bytes: the result is three times MAX_TEXT_CHARACTERS bytes
    // long. Texts and button labels share the limit, and the short "No" passes unchanged.
    EXPECT_EQ(popup.text, repeated("あ", TazuAdManager::MAX_TEXT_CHARACTERS));
    EXPECT_EQ(popup.yes, repeated("あ", TazuAdManager::MAX_TEXT_CHARACTERS));
    EXPECT_EQ(popup.no, "No");
}

}  // namespace
