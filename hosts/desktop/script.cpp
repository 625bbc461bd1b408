/*
 * Turns script text into checked commands. ScriptReader::next takes one line off the stream and
 * hands it to parseScriptLine, which cuts the comment, splits the rest into words and checks the
 * arguments by the first word. parseScript runs the same reader over a string until End or Error.
 * The reader counts blank and comment lines too, so the numbers in messages match the lines of the
 * script.
 */
#include "desktop/script.h"

#include <cmath>
#include <cstdlib>
#include <istream>
#include <optional>
#include <sstream>

#include "state/data_manager.h"

namespace desktop {
namespace {

// The whole word must be a number: "3s" leaves the "s" unread and fails. Infinity and NaN are
// refused, and so is a number too large for a double, which strtod turns into infinity.
bool toNumber(const std::string& word, double& out) {
    if (word.empty()) {
        return false;
    }
    char* end = nullptr;
    out = std::strtod(word.c_str(), &end);
    return end == word.c_str() + word.size() && std::isfinite(out);
}

// The name becomes one file or directory name under the screenshot directory. No path separator is
// among the allowed characters, and "." and ".." are refused, so it cannot lead elsewhere.
bool isSafeShotName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") {
        return false;
    }
    for (char c : name) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                  c == '-' || c == '.';
        if (!ok) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool parseScriptLine(std::string_view line, int lineNo, std::optional<ScriptCommand>& out,
                     std::string& error) {
    out.reset();
    std::string raw(line);
    // A "#" cuts the line even inside a word: "shot a#b" is read as "shot a".
    if (size_t hash = raw.find('#'); hash != std::string::npos) {
        raw.erase(hash);
    }
    std::istringstream words(raw);
    std::vector<std::string> w;
    for (std::string word; words >> word;) {
        w.push_back(word);
    }
    if (w.empty()) {
        return true;
    }
    auto fail = [&](const std::string& why) {
        error = "line " + std::to_string(lineNo) + ": " + why;
        return false;
    };
    // Words that are not numbers are left out of `n`, so a shorter `n` than the argument list
    // means that one was wrong: "tap 10 x" gives one number for two arguments. The checks below
    // test the count before they index `n`, and that order must stay.
    std::vector<double> n;
    for (size_t i = 1; i < w.size(); ++i) {
        double value = 0;
        if (toNumber(w[i], value)) {
            n.push_back(value);
        }
    }
    bool allNumbers = n.size() == w.size() - 1;
    ScriptCommand c;
    c.line = lineNo;
    const std::string& verb = w[0];
    if (verb == "wait" || verb == "sleep") {
        if (!allNumbers || n.size() != 1 || n[0] < 0) {
            return fail(verb + " takes one number of seconds, 0 or more");
        }
        if (verb == "wait" && n[0] > MAX_WAIT_SECONDS) {
            return fail("wait takes at most " + std::to_string(static_cast<int>(MAX_WAIT_SECONDS)) +
                        " seconds of game time (sleep moves the clock further)");
        }
        // This bounds the length of the sleep alone; Session::sleep checks it again when added to
        // the clock's time.
        if (verb == "sleep" && n[0] > static_cast<double>(DataManager::LATEST_TIME)) {
            return fail("sleep takes at most " + std::to_string(DataManager::LATEST_TIME) +
                        " seconds: the game's clock ends in 9999");
        }
        c.kind = verb == "wait" ? ScriptCommand::Kind::Wait : ScriptCommand::Kind::Sleep;
        c.seconds = n[0];
    } else if (verb == "tap") {
        if (!allNumbers || n.size() != 2) {
            return fail("tap takes X Y");
        }
        c.kind = ScriptCommand::Kind::Tap;
        c.from = c.to = {static_cast<float>(n[0]), static_cast<float>(n[1])};
    } else if (verb == "drag") {
        if (!allNumbers || n.size() != 5 || n[4] < 0 || n[4] > MAX_WAIT_SECONDS) {
            return fail("drag takes X1 Y1 X2 Y2 S, S at most " +
                        std::to_string(static_cast<int>(MAX_WAIT_SECONDS)));
        }
        c.kind = ScriptCommand::Kind::Drag;
        c.from = {static_cast<float>(n[0]), static_cast<float>(n[1])};
        c.to = {static_cast<float>(n[2]), static_cast<float>(n[3])};
        c.seconds = n[4];
    } else if (verb == "key") {
        if (w.size() != 2 || w[1] != "back") {
            return fail("the only key is \"back\"");
        }
        c.kind = ScriptCommand::Kind::KeyBack;
    } else if (verb == "background" || verb == "foreground" || verb == "dump" || verb == "texts" ||
               verb == "quit") {
        if (w.size() != 1) {
            return fail(verb + " takes no arguments");
        }
        c.kind = verb == "background"   ? ScriptCommand::Kind::Background
                 : verb == "foreground" ? ScriptCommand::Kind::Foreground
                 : verb == "dump"       ? ScriptCommand::Kind::Dump
                 : verb == "texts"      ? ScriptCommand::Kind::Texts
                                        : ScriptCommand::Kind::Quit;
    } else if (verb == "video-ready") {
        if (w.size() != 2 || (w[1] != "on" && w[1] != "off")) {
            return fail("video-ready takes on or off");
        }
        c.kind = ScriptCommand::Kind::VideoReady;
        c.flag = w[1] == "on";
    } else if (verb == "shot" || verb == "keep") {
        if (w.size() != 2 || !isSafeShotName(w[1])) {
            return fail(verb + " takes one NAME of letters, digits, \"-\", \"_\" and \".\"");
        }
        c.kind = verb == "shot" ? ScriptCommand::Kind::Shot : ScriptCommand::Kind::Keep;
        c.name = w[1];
    } else {
        return fail("unknown command \"" + verb + "\"");
    }
    // Set only after every check has passed; on failure `out` stays empty from the reset at the
    // top.
    out = std::move(c);
    return true;
}

bool parseScript(std::string_view text, std::vector<ScriptCommand>& out, std::string& error) {
    std::vector<ScriptCommand> commands;
    std::istringstream in{std::string(text)};
    ScriptReader reader(in);
    ScriptCommand command;
    while (true) {
        switch (reader.next(command, error)) {
            case ScriptReader::Result::Command:
                commands.push_back(command);
                break;
            case ScriptReader::Result::End:
                // The commands are handed over only once the last line has parsed, so a caller
                // never gets half a script.
                out = std::move(commands);
                return true;
            case ScriptReader::Result::Error:
                out.clear();
                return false;
        }
    }
}

ScriptReader::ScriptReader(std::istream& in) : _in(in) {}

ScriptReader::Result ScriptReader::next(ScriptCommand& command, std::string& error) {
    // Bytes come straight from the stream's buffer. sbumpc gives each as a non-negative int, so a
    // byte 0xFF is not taken for the end of the input.
    std::streambuf* buffer = _in.rdbuf();
    while (true) {
        // One line, read as it comes (a pipe drives the game live), never longer than the cap.
        std::string line;
        // Tells an empty line from the end of the input: a lone newline sets it, so reading goes
        // on. A last line without a newline is still parsed.
        bool read = false;
        for (int c = buffer->sbumpc(); c != std::char_traits<char>::eof(); c = buffer->sbumpc()) {
            read = true;
            if (c == '\n') {
                break;
            }
            // Checked before the byte is added: a line of exactly 4096 bytes passes, and one more
            // byte is an error. The newline is not counted.
            if (line.size() >= MAX_SCRIPT_LINE_BYTES) {
                // The counter still stands at the line before, hence the one added.
                error = "line " + std::to_string(_lineNo + 1) + ": longer than " +
                        std::to_string(MAX_SCRIPT_LINE_BYTES) + " bytes";
                return Result::Error;
            }
            line += static_cast<char>(c);
        }
        if (!read) {
            return Result::End;
        }
        ++_lineNo;
        std::optional<ScriptCommand> parsed;
        if (!parseScriptLine(line, _lineNo, parsed, error)) {
            return Result::Error;
        }
        // A blank or comment line yields no command, so the loop goes on to the next line.
        if (parsed) {
            command = std::move(*parsed);
            return Result::Command;
        }
    }
}

}  // namespace desktop
