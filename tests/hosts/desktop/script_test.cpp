/*
 * Tests how script text becomes commands, whole through parseScript or one at a time through
 * ScriptReader, and how command-line arguments become a HostOptions with its default data
 * directory. Most cases sit in tables that one loop runs, so a new case is usually a new row.
 * Errors are compared by their start: error.rfind(message, 0) is 0 only when the error begins with
 * the message, which leaves the rest of the wording free. TrickleBuffer sits under the stream
 * given to a ScriptReader and counts the characters consumed, which shows how far the reader has
 * gone.
 */
#include <gtest/gtest.h>

#include <istream>
#include <sstream>
#include <streambuf>

#include "desktop/options.h"
#include "desktop/script.h"

namespace desktop {
namespace {

using Kind = ScriptCommand::Kind;

TEST(ScriptTest, ParsesEveryCommand) {
    const char* text =
        "# a tour\n"
        "wait 1.5\n"
        "tap 320 600   # the castle\n"
        "\n"
        "drag 320 400 320 800 0.5\n"
        "key back\nbackground\nforeground\nsleep 3600\nvideo-ready off\nshot castle_1\nkeep "
        "after_tap\ndump\ntexts\nquit\n";
    std::vector<ScriptCommand> commands;
    std::string error;
    ASSERT_TRUE(parseScript(text, commands, error)) << error;
    // Comparing the kinds as one list checks the number and the order of the commands together.
    std::vector<Kind> kinds;
    for (const auto& c : commands) {
        kinds.push_back(c.kind);
    }
    EXPECT_EQ(kinds, (std::vector<Kind>{Kind::Wait, Kind::Tap, Kind::Drag, Kind::KeyBack, Kind::Background,
                                        Kind::Foreground, Kind::Sleep, Kind::VideoReady, Kind::Shot,
                                        Kind::Keep, Kind::Dump, Kind::Texts, Kind::Quit}));
    EXPECT_DOUBLE_EQ(commands[0].seconds, 1.5);
    EXPECT_EQ(commands[1].from, engine::Vec2(320, 600));
    EXPECT_EQ(commands[1].line, 3);
    EXPECT_EQ(commands[2].to, engine::Vec2(320, 800));
    EXPECT_DOUBLE_EQ(commands[2].seconds, 0.5);
    // Indices follow the list of kinds above: 7 is "video-ready off", 8 the shot and 9 the keep,
    // whose name was on the next source literal but the same script line.
    EXPECT_FALSE(commands[7].flag);
    EXPECT_EQ(commands[8].name, "castle_1");
    EXPECT_EQ(commands[9].name, "after_tap");
}

TEST(ScriptTest, RefusesMalformedLinesWithTheirNumber) {
    struct Case {
        const char* text;
        const char* message;
    };
    // The "wait 1\ntap 3" row shows that the number is that of the bad line, not of the first. The
    // "wait nan" row needs its own check in the parser, because NaN compares false with any bound
    // and a test for "below zero" alone would let it through.
    const Case cases[] = {
        {"wait\n", "line 1: wait takes"},
        {"wait -1\n", "line 1: wait takes"},
        {"wait 1\ntap 3\n", "line 2: tap takes"},
        {"tap 1 y\n", "line 1: tap takes"},
        {"drag 1 2 3 4\n", "line 1: drag takes"},
        {"key home\n", "line 1: the only key"},
        {"shot ../../etc/x\n", "line 1: shot takes"},
        {"shot\n", "line 1: shot takes"},
        {"keep ../data\n", "line 1: keep takes"},
        {"keep a b\n", "line 1: keep takes"},
        {"video-ready maybe\n", "line 1: video-ready takes"},
        {"dance\n", "line 1: unknown command"},
        {"quit now\n", "line 1: quit takes no"},
        {"texts all\n", "line 1: texts takes no"},
        {"wait nan\n", "line 1: wait takes"},
    };
    for (const Case& c : cases) {
        std::vector<ScriptCommand> commands;
        std::string error;
        EXPECT_FALSE(parseScript(c.text, commands, error)) << c.text;
        EXPECT_EQ(error.rfind(c.message, 0), 0u) << c.text << " gave " << error;
        // In the row with a good wait before a bad tap, this means that a failed parse hands back
        // none of the commands before the error.
        EXPECT_TRUE(commands.empty());
    }
}

// A stream that hands out its text one character at a time and counts what was taken, as a pipe
// whose writer is still writing would.
class TrickleBuffer : public std::streambuf {
  public:
    explicit TrickleBuffer(std::string text) : _text(std::move(text)) {}
    size_t taken() const { return _next; }

  protected:
    // Peeks without moving on. No get area is ever set, so the stream has to come back here or to
    // uflow for each character and cannot buffer ahead unseen. to_int_type keeps a character of
    // value 0xFF distinct from eof.
    int_type underflow() override {
        return _next < _text.size() ? traits_type::to_int_type(_text[_next]) : traits_type::eof();
    }
    // Takes one character. The base class's version advances the get pointer, which this class
    // leaves unset, so this override is needed for reading to move on.
    int_type uflow() override {
        return _next < _text.size() ? traits_type::to_int_type(_text[_next++]) : traits_type::eof();
    }

  private:
    std::string _text;
    // Index of the next character to hand out, and so also the number already taken; it stops at
    // the text's size.
    size_t _next = 0;
};

TEST(ScriptReaderTest, ReadsOneCommandAtATimeAndRefusesEndlessLines) {
    // Ends exactly at the newline of the first command: 12 characters of comment, 1 of blank line
    // and 7 of "wait 1", 20 in all, which is what the reader may have taken after one call.
    const std::string first = "# a comment\n\nwait 1\n";
    TrickleBuffer buffer(first + "tap 1 2\nquit");
    std::istream in(&buffer);
    ScriptReader reader(in);
    ScriptCommand command;
    std::string error;
    ASSERT_EQ(reader.next(command, error), ScriptReader::Result::Command) << error;
    EXPECT_EQ(command.kind, ScriptCommand::Kind::Wait);
    EXPECT_EQ(command.line, 3);
    EXPECT_EQ(buffer.taken(), first.size()) << "nothing past the command's line is read";
    ASSERT_EQ(reader.next(command, error), ScriptReader::Result::Command);
    EXPECT_EQ(command.kind, ScriptCommand::Kind::Tap);
    ASSERT_EQ(reader.next(command, error), ScriptReader::Result::Command) << "a last line without a newline";
    EXPECT_EQ(command.kind, ScriptCommand::Kind::Quit);
    EXPECT_EQ(reader.next(command, error), ScriptReader::Result::End);

    struct Case {
        std::string text;
        const char* message;
    };
    // The first row has a good line before the long one, to show that the length is counted per
    // line. In the second, zero bytes count towards the length like other characters. Neither long
    // line ends in a newline, so the reader has to give up by length.
    const Case refused[] = {
        {"wait 1\n" + std::string(MAX_SCRIPT_LINE_BYTES + 1, 'x'), "line 2: longer than 4096 bytes"},
        {std::string(MAX_SCRIPT_LINE_BYTES + 1, '\0'), "line 1: longer than 4096 bytes"},
        {"wait 1\nfly\n", "line 2: unknown command"},
    };
    for (const Case& c : refused) {
        TrickleBuffer endless(c.text);
        std::istream input(&endless);
        ScriptReader lines(input);
        ScriptReader::Result result;
        // Skips the good commands before the bad line; the loop also stops at End, which the check
        // below tells apart from Error.
        while ((result = lines.next(command, error)) == ScriptReader::Result::Command) {
        }
        EXPECT_EQ(result, ScriptReader::Result::Error);
        EXPECT_EQ(error.rfind(c.message, 0), 0u) << error;
        EXPECT_LE(endless.taken(), c.text.size());
    }
    // A line of exactly the longest length is taken.
    std::istringstream longest("tap 1 2" + std::string(MAX_SCRIPT_LINE_BYTES - 7, ' ') + "\n");
    // "tap 1 2" is 7 characters and the padding 4089, so the line is 4096 long without its
    // newline: the newline does not count towards the limit.
    ScriptReader atCap(longest);
    EXPECT_EQ(atCap.next(command, error), ScriptReader::Result::Command) << error;
}

TEST(OptionsTest, ParsesAndChecksValues) {
    HostOptions o;
    std::string error;
    ASSERT_TRUE(
        parseOptions({"--headless", "--data-dir", "/tmp/d", "--now", "1700000000", "--seed", "7", "--lang",
                      "zh-tw", "--installed", "a.b,c.d", "--video-ready", "off", "--strict-assets"},
                     o, error))
        << error;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.dataDir, "/tmp/d");
    // No screenshot directory was given, so it takes the data directory.
    EXPECT_EQ(o.screenshotDir, "/tmp/d");
    EXPECT_EQ(o.now, 1700000000);
    EXPECT_EQ(o.seed, 7u);
    EXPECT_EQ(o.lang, "zh-tw");
    EXPECT_EQ(o.installed, (std::vector<std::string>{"a.b", "c.d"}));
    EXPECT_FALSE(o.videoReady);
    EXPECT_TRUE(o.strictAssets);

    const std::vector<std::vector<std::string>> bad = {{"--now", "soon"}, {"--seed", "-1"},
                                                       {"--lang", "en"},  {"--video-ready", "yes"},
                                                       {"--data-dir"},    {"--fly"}};
    for (const auto& args : bad) {
        HostOptions other;
        EXPECT_FALSE(parseOptions(args, other, error)) << args[0];
        EXPECT_FALSE(error.empty());
    }
}

TEST(OptionsTest, TakesTheGnuForms) {
    struct Case {
        std::vector<std::string> args;
        bool accepted;
        const char* dataDir;  // when accepted
        const char* message;  // the start of the error otherwise
    };
    // "--data" is accepted as a shortened "--data-dir". After "--" an argument is no longer read
    // as an option, so "--data-dir=/not/an/option" is refused as a stray argument. "--headless"
    // takes no value, so giving it one makes it an unknown option.
    const Case cases[] = {
        {{"--data-dir=/tmp/x"}, true, "/tmp/x", ""},
        {{"--data-dir", "/tmp/x", "--"}, true, "/tmp/x", ""},
        {{"--data=/tmp/abbreviated"}, true, "/tmp/abbreviated", ""},
        {{"--headless", "--", "--data-dir=/not/an/option"},
         false,
         "",
         "unexpected argument \"--data-dir=/not"},
        {{"extra"}, false, "", "unexpected argument \"extra\""},
        {{"--data-dir="}, false, "", "--data-dir needs a value, not an empty one"},
        {{"--data-dir"}, false, "", "--data-dir needs a value"},
        {{"--seed=x"}, false, "", "--seed takes a number"},
        {{"--headless=yes"}, false, "", "unknown option"},
        {{"--fly"}, false, "", "unknown option \"--fly\""},
        {{"-x"}, false, "", "unknown option \"-x\""},
        {{"--export-save", "a", "--import-save-text", "-"}, false, "", "--export-save, --import-save"},
    };
    for (const Case& c : cases) {
        HostOptions o;
        std::string error;
        EXPECT_EQ(parseOptions(c.args, o, error), c.accepted) << c.args[0] << ": " << error;
        if (c.accepted) {
            EXPECT_EQ(o.dataDir, c.dataDir) << c.args[0];
        } else {
            EXPECT_EQ(error.rfind(c.message, 0), 0u) << c.args[0] << " gave " << error;
        }
    }
}

TEST(OptionsTest, TheDefaultDataDirectoryFollowsTheBaseDirectoryRules) {
    struct Case {
        const char* xdg;
        const char* home;
        const char* account;
        std::string expected;
    };
    // The first absolute path wins, in the order xdg, home, account. With "relative/data" and
    // "/home/a" the first is passed over and the result is /home/a/.local/share/coinkeep; the
    // .local/share part is added only to a home, not to an xdg path. Unset, empty and relative
    // values are treated alike, and with none usable the result is empty.
    const Case cases[] = {
        {"/x/data", "/home/a", "/home/b", "/x/data/coinkeep"},
        {"relative/data", "/home/a", "/home/b", "/home/a/.local/share/coinkeep"},
        {"", "/home/a", "/home/b", "/home/a/.local/share/coinkeep"},
        {nullptr, nullptr, "/home/b", "/home/b/.local/share/coinkeep"},
        {nullptr, "", "/home/b", "/home/b/.local/share/coinkeep"},
        {nullptr, "relative", "/home/b", "/home/b/.local/share/coinkeep"},
        {nullptr, nullptr, nullptr, ""},
        {"rel", "rel", "", ""},
    };
    for (const Case& c : cases) {
        // A null pointer must not be streamed as text, so unset values are printed as a word.
        EXPECT_EQ(defaultDataDir(c.xdg, c.home, c.account), c.expected)
            << (c.xdg ? c.xdg : "(unset)") << " " << (c.home ? c.home : "(unset)");
    }
}

}  // namespace
}  // namespace desktop
