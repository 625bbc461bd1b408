/*
 * Checks how Device picks a language from locale names and environment variables, which addresses
 * it accepts as web addresses, and how openURL hands its work to a replaceable handler. An
 * Application is then shown to register itself while it lives and to open addresses through that
 * same handler. The handler and the variables belong to the whole process, so tests that change
 * them reset the handler or unset the variables at their end.
 */
#include "engine/platform/device.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/platform/application.h"

using engine::platform::Application;
using engine::platform::Device;

// The code is the part before the first separator, in lower case, and is accepted with two or
// three letters: "DE_de" gives "de", while "abcd_EF" and "j1_JP" give nothing. "C" and "POSIX"
// name no language.
TEST(Device, LanguageOfLocaleNames) {
    struct Case {
        const char* locale;
        const char* code;
    } cases[] = {
        {"ja_JP.UTF-8", "ja"},
        {"zh_TW.UTF-8", "zh"},
        {"zh-Hant-TW", "zh"},
        {"en", "en"},
        {"DE_de", "de"},
        {"sr@latin", "sr"},
        {"fil_PH", "fil"},
        {"C", ""},
        {"C.UTF-8", ""},
        {"POSIX", ""},
        {"", ""},
        {"abcd_EF", ""},
        {"j1_JP", ""},
        {"_JP", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Device::languageOfLocale(c.locale), c.code) << c.locale;
    }
}

// LC_ALL goes before LC_MESSAGES, and that before LANG. A value of "C" still counts as set: it
// ends the search and gives the default "en", even with LANG at "ja_JP".
TEST(Device, LanguageFollowsTheFirstLocaleVariableThatIsSet) {
    struct Case {
        const char* all;
        const char* messages;
        const char* lang;
        const char* code;
    } cases[] = {
        {nullptr, nullptr, "ja_JP.UTF-8", "ja"},
        {nullptr, "zh_TW.UTF-8", "ja_JP.UTF-8", "zh"},
        {"fr_FR", "zh_TW.UTF-8", "ja_JP.UTF-8", "fr"},
        {"", "", "zh_TW", "zh"},  // empty variables count as unset
        {"C", nullptr, "ja_JP", "en"},
        {nullptr, nullptr, nullptr, "en"},
    };
    // A null value has to remove the variable, or the value from the previous case would still be
    // seen.
    auto set = [](const char* name, const char* value) {
        if (value) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    };
    for (const auto& c : cases) {
        set("LC_ALL", c.all);
        set("LC_MESSAGES", c.messages);
        set("LANG", c.lang);
        // A null char pointer must not be streamed, so unset variables are shown as a dash.
        EXPECT_EQ(Device::getLanguage(), c.code) << (c.all ? c.all : "-") << " " << (c.lang ? c.lang : "-");
    }
    unsetenv("LC_ALL");
    unsetenv("LC_MESSAGES");
    unsetenv("LANG");
}

TEST(Device, WebAddresses) {
    struct Case {
        const char* url;
        bool web;
    } cases[] = {
        {"http://example.com/", true},
        {"HTTPS://example.com/x?y=1", true},
        {"market://details?id=com.example.app", false},
        {"file:///etc/passwd", false},
        {"https://", false},
        {"http:///etc", false},
        {"https://a b", false},
        {"https://a\nb", false},
        {"javascript:alert(1)", false},
        {"", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Device::isWebAddress(c.url), c.web) << c.url;
    }
}

TEST(Device, OpenUrlGoesThroughTheInstalledHandler) {
    std::vector<std::string> opened;
    Device::setOpenURLHandler([&](const std::string& url) {
        opened.push_back(url);
        return url.starts_with("market://");
    });
    EXPECT_TRUE(Device::openURL("market://details?id=com.example.app"));
    EXPECT_FALSE(Device::openURL("https://example.com/"));
    EXPECT_EQ(opened,
              (std::vector<std::string>{"market://details?id=com.example.app", "https://example.com/"}));
    // An empty function brings the default handler back. It also drops the lambda, which refers to
    // the local vector.
    Device::setOpenURLHandler({});
    // The default handler refuses what is not a web address before it reaches the desktop.
    EXPECT_FALSE(Device::openURL("file:///etc/passwd"));
    EXPECT_FALSE(Device::openURL("market://details?id=com.example.app"));
}

namespace {
class RecordingApplication : public Application {
  public:
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
};
}  // namespace

TEST(Application, RegistersWhileItLivesAndOpensUrlsThroughTheDevice) {
    EXPECT_EQ(Application::getInstance(), nullptr);
    std::string opened;
    Device::setOpenURLHandler([&](const std::string& url) {
        opened = url;
        return true;
    });
    {
        // The inner scope ends the application's life, so the check after it can see the
        // registration withdrawn.
        RecordingApplication app;
        EXPECT_EQ(Application::getInstance(), &app);
        EXPECT_TRUE(Application::getInstance()->openURL("https://example.com/dev"));
        EXPECT_EQ(opened, "https://example.com/dev");
    }
    EXPECT_EQ(Application::getInstance(), nullptr);
    Device::setOpenURLHandler({});
}
