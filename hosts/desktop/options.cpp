/*
 * Turns the command line into a filled HostOptions, or into one message for the user. The
 * arguments are walked once from left to right: a flag sets its field directly, while an option
 * with a value pulls in the next argument through a shared helper and may then check it. Conflicts
 * between options and the defaults of directories still empty are settled after the walk, since
 * both depend on the whole line having been read. The help text and the default save location come
 * from here too.
 */
#include "desktop/options.h"

#include <charconv>
#include <cstdlib>

#include "state/data_manager.h"

namespace desktop {
namespace {

// Accepts a number only when it fills the whole text. "12x" stops from_chars at the x, so ptr is
// not end, and "+5" or " 5" fail because from_chars takes neither a plus sign nor leading space. A
// number too large for int64_t is reported in ec and does not wrap.
bool parseInt64(const std::string& text, int64_t& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end && !text.empty();
}

// Empty pieces are dropped: "a,,b," gives a and b, and "," alone gives an empty list.
std::vector<std::string> splitComma(const std::string& text) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= text.size()) {
        size_t comma = text.find(',', start);
        if (comma == std::string::npos) {
            // The last piece runs to the end of the text. start then becomes size + 1, which is
            // what ends the loop.
            comma = text.size();
        }
        if (comma > start) {
            parts.push_back(text.substr(start, comma - start));
        }
        start = comma + 1;
    }
    return parts;
}

}  // namespace

// The neighbouring literals join into one static string, so the caller has nothing to free. The
// defaults named here are only text: seed 1 and the ready video are set in HostOptions, the
// directories in this file, and a change there has to be repeated here.
const char* usageText() {
    return "usage: coinkeep [OPTION]...\n"
           "Plays Coin Keep in a window, or headless (no display, or --headless) from a script.\n"
           "\n"
           "  --data-dir DIR        save file, settings and host records (default $XDG_DATA_HOME/coinkeep)\n"
           "  --assets DIR          the built assets (default: those installed beside the program)\n"
           "  --headless            no window even where there is a display; needs --script\n"
           "  --script FILE|-       play the commands of FILE (- reads standard input), then quit\n"
           "  --screenshot-dir DIR  where a script's shots are written (default: the data directory)\n"
           "  --now UNIX            headless start time in Unix seconds (default: the real time)\n"
           "  --seed N              seed of the game's random numbers, 0 to 4294967295 (default 1)\n"
           "  --lang ja|zh-tw       the language of a new player\n"
           "  --promo-url URL|none  where promotion information is fetched (none: no request)\n"
           "  --installed ID,ID...  identifiers of the apps that count as installed\n"
           "  --video-ready on|off  whether a rewarded video is ready (default on)\n"
           "  --strict-assets       a missing asset ends the run with a failure\n"
           "  --verbose             log debugging detail\n"
           "  --export-save FILE    write the save to FILE and exit\n"
           "  --import-save FILE    check FILE, back up the save, install FILE as the save and exit\n"
           "  --help, -h            print this help and exit\n"
           "  --version             print the version and exit\n";
}

// A variable that is set but empty counts as unset, since an empty HOME would otherwise give a
// path starting at the root. With neither variable the result is relative to the working
// directory. Nothing is created here.
std::string defaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg != '\0') {
        return std::string(xdg) + "/coinkeep";
    }
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        return std::string(home) + "/.local/share/coinkeep";
    }
    return ".coinkeep";
}

// On failure `out` keeps what earlier arguments had already set, so use it only after true. A
// repeated option takes its last value, and --help does not end the walk: a wrong option after it
// still fails.
bool parseOptions(const std::vector<std::string>& args, HostOptions& out, std::string& error) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Steps i onto the value, so the loop's own ++i then reaches the next option. arg stays
        // bound to the option's element, which is why later messages can still name the option.
        auto value = [&](std::string& into) {
            if (i + 1 >= args.size()) {
                error = arg + " needs a value";
                return false;
            }
            // An empty value would fall back to a default (the player's own data directory, say).
            if (args[i + 1].empty()) {
                error = arg + " needs a value, not an empty one";
                return false;
            }
            into = args[++i];
            return true;
        };
        std::string v;
        if (arg == "--headless") {
            out.headless = true;
        } else if (arg == "--strict-assets") {
            out.strictAssets = true;
        } else if (arg == "--verbose") {
            out.verbose = true;
        } else if (arg == "--help" || arg == "-h") {
            out.help = true;
        } else if (arg == "--version") {
            out.version = true;
        } else if (arg == "--data-dir") {
            if (!value(out.dataDir))
                return false;
        } else if (arg == "--assets") {
            if (!value(out.assetsDir))
                return false;
        } else if (arg == "--script") {
            if (!value(out.scriptPath))
                return false;
        } else if (arg == "--screenshot-dir") {
            if (!value(out.screenshotDir))
                return false;
        } else if (arg == "--export-save" || arg == "--import-save") {
            if (!value(arg == "--export-save" ? out.exportSave : out.importSave))
                return false;
            if ((arg == "--export-save" ? out.exportSave : out.importSave).empty()) {
                error = arg + " needs a file name";
                return false;
            }
        } else if (arg == "--promo-url") {
            // promoUrl can end in three states: no value when the option is absent, an empty
            // string for "none", and otherwise the URL as given.
            if (!value(v))
                return false;
            // "none": no promotion request at all.
            out.promoUrl = v == "none" ? std::string() : v;
        } else if (arg == "--installed") {
            if (!value(v))
                return false;
            out.installed = splitComma(v);
        } else if (arg == "--now") {
            int64_t now = 0;
            if (!value(v))
                return false;
            if (!parseInt64(v, now) || now < 0 || now > DataManager::LATEST_TIME) {
                error = "--now takes Unix seconds from 0 to " + std::to_string(DataManager::LATEST_TIME) +
                        " (9999-12-31), not \"" + v + "\"";
                return false;
            }
            out.now = now;
        } else if (arg == "--seed") {
            int64_t seed = 0;
            if (!value(v))
                return false;
            // The seed is read as 64 bits so that 4294967296 is seen to be out of range; read
            // straight into 32 bits it could not be told apart from a wrong number, and the cast
            // below would turn it into 0.
            if (!parseInt64(v, seed) || seed < 0 || seed > 0xffffffffLL) {
                error = "--seed takes a number from 0 to 4294967295, not \"" + v + "\"";
                return false;
            }
            out.seed = static_cast<uint32_t>(seed);
        } else if (arg == "--lang") {
            if (!value(v))
                return false;
            if (v != "ja" && v != "zh-tw") {
                error = "--lang takes ja or zh-tw, not \"" + v + "\"";
                return false;
            }
            out.lang = v;
        } else if (arg == "--video-ready") {
            if (!value(v))
                return false;
            if (v != "on" && v != "off") {
                error = "--video-ready takes on or off, not \"" + v + "\"";
                return false;
            }
            out.videoReady = v == "on";
        } else {
            error = "unknown option \"" + arg + "\"";
            return false;
        }
    }
    // Checked after the loop so that the order of the two options does not matter.
    if (!out.exportSave.empty() && !out.importSave.empty()) {
        error = "--export-save and --import-save cannot be used together";
        return false;
    }
    if (out.dataDir.empty()) {
        out.dataDir = defaultDataDir();
    }
    // Has to follow the dataDir default, because it copies the settled value: with only
    // "--data-dir /tmp/a" given, shots go to /tmp/a too.
    if (out.screenshotDir.empty()) {
        out.screenshotDir = out.dataDir;
    }
    return true;
}

}  // namespace desktop
