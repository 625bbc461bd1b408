/*
 * Turns the command line into a HostOptions and supplies the help text. The words go through
 * getopt_long one option at a time; each value is checked and stored as it is met, and the first
 * bad one stops the parse with a message in place of a result. Rules that span several options,
 * and defaults that depend on other values, wait until every word has been read. The data
 * directory falls back to one built from the environment, then to one from the user database, and
 * stays empty when neither gives an absolute path.
 */
#include "desktop/options.h"

#include <getopt.h>
#include <pwd.h>
#include <unistd.h>

#include <charconv>
#include <cstdlib>

#include "state/data_manager.h"

namespace desktop {
namespace {

// The whole text must be one decimal number: std::from_chars skips no blanks and takes no plus
// sign, and the test against `end` refuses a tail, so "12x" and " 12" both fail. A number too
// large for 64 bits also fails and leaves `out` as it was.
bool parseInt64(const std::string& text, int64_t& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end && !text.empty();
}

// Empty pieces are dropped, so "a,,b," gives "a" and "b", and "," gives an empty list.
std::vector<std::string> splitComma(const std::string& text) {
    std::vector<std::string> parts;
    size_t start = 0;
    // `<=` lets the last piece through. With no comma left, `comma` becomes the size and `start`
    // ends one past it, which stops the loop: for "a,b" `start` goes 0, 2, 4.
    while (start <= text.size()) {
        size_t comma = text.find(',', start);
        if (comma == std::string::npos) {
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

// Written by hand, apart from the option table: a new option, default or exit status has to be
// entered here too. The text is a string literal, so the pointer stays valid for the whole run.
const char* usageText() {
    return "usage: coinkeep [OPTION]...\n"
           "Plays Coin Keep in a window, or headless (no display, or --headless) from a script.\n"
           "\n"
           "  --data-dir DIR        save file, settings and host records (default: see Files)\n"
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
           "  --export-save FILE    write the save to FILE (a new or a regular file) and exit\n"
           "  --import-save FILE    check FILE, back up the save, install FILE as the save and exit\n"
           "  --export-save-text FILE|-  write the save as a text to copy (- to standard output)\n"
           "  --import-save-text FILE|-  import the save from its text (- from standard input)\n"
           "  --help, -h            print this help and exit\n"
           "  --version             print the version and exit\n"
           "\n"
           "Options take their values as --name VALUE or --name=VALUE; -- ends the options.\n"
           "\n"
           "Exit status:\n"
           "  0 done; 1 failure (no display, no save written); 3 missing assets (--strict-assets);\n"
           "  64 wrong usage or script; 75 the data directory is in use by another coinkeep;\n"
           "  128+N stopped by signal N.\n"
           "\n"
           "Files:\n"
           "  The save (data.plist), settings and records live in $XDG_DATA_HOME/coinkeep, or in\n"
           "  ~/.local/share/coinkeep (the home from $HOME, else from the user database).\n";
}

// Takes the three candidates as arguments, each of which may be null, so the choice does not
// depend on the real environment. A candidate counts only when it begins with a slash: with
// "data", "" and "/home/u" the answer is "/home/u/.local/share/coinkeep".
std::string defaultDataDir(const char* xdgDataHome, const char* home, const char* accountHome) {
    // A relative XDG_DATA_HOME is invalid and ignored, as the base directory rules say.
    if (xdgDataHome != nullptr && xdgDataHome[0] == '/') {
        return std::string(xdgDataHome) + "/coinkeep";
    }
    for (const char* base : {home, accountHome}) {
        if (base != nullptr && base[0] == '/') {
            return std::string(base) + "/.local/share/coinkeep";
        }
    }
    // Empty means that no candidate was absolute; main() then asks for --data-dir rather than
    // writing to the current directory.
    return {};
}

std::string defaultDataDir() {
    // The record belongs to the C library and a later lookup may overwrite it, so its directory is
    // used at once. It is null when the user has no entry.
    const passwd* account = ::getpwuid(::getuid());
    return defaultDataDir(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"),
                          account != nullptr ? account->pw_dir : nullptr);
}

// On failure `out` may already hold the options read before the bad one, so a caller uses it only
// after true. Apart from the four save transfers, an option given twice keeps its last value.
// getopt_long keeps its position in process-wide variables, so two parses must not overlap.
bool parseOptions(const std::vector<std::string>& args, HostOptions& out, std::string& error) {
    // Codes start at 1000 to stay clear of the characters getopt_long also returns: 'h', '?' and
    // ':'.
    enum Option {
        HEADLESS = 1000,
        STRICT_ASSETS,
        VERBOSE,
        VERSION,
        DATA_DIR,
        ASSETS,
        SCRIPT,
        SCREENSHOT_DIR,
        EXPORT_SAVE,
        IMPORT_SAVE,
        EXPORT_SAVE_TEXT,
        IMPORT_SAVE_TEXT,
        PROMO_URL,
        INSTALLED,
        NOW,
        SEED,
        LANG,
        VIDEO_READY,
    };
    // The null flag in each row makes getopt_long return the code in the last column. The row of
    // zeros marks the end of the table and must stay last.
    static const option LONG_OPTIONS[] = {
        {"headless", no_argument, nullptr, HEADLESS},
        {"strict-assets", no_argument, nullptr, STRICT_ASSETS},
        {"verbose", no_argument, nullptr, VERBOSE},
        {"help", no_argument, nullptr, 'h'},
        {"version", no_argument, nullptr, VERSION},
        {"data-dir", required_argument, nullptr, DATA_DIR},
        {"assets", required_argument, nullptr, ASSETS},
        {"script", required_argument, nullptr, SCRIPT},
        {"screenshot-dir", required_argument, nullptr, SCREENSHOT_DIR},
        {"export-save", required_argument, nullptr, EXPORT_SAVE},
        {"import-save", required_argument, nullptr, IMPORT_SAVE},
        {"export-save-text", required_argument, nullptr, EXPORT_SAVE_TEXT},
        {"import-save-text", required_argument, nullptr, IMPORT_SAVE_TEXT},
        {"promo-url", required_argument, nullptr, PROMO_URL},
        {"installed", required_argument, nullptr, INSTALLED},
        {"now", required_argument, nullptr, NOW},
        {"seed", required_argument, nullptr, SEED},
        {"lang", required_argument, nullptr, LANG},
        {"video-ready", required_argument, nullptr, VIDEO_READY},
        {nullptr, 0, nullptr, 0},
    };
    // getopt_long wants a C-style argv of writable strings whose first entry is the program's
    // name, which it skips. `argv` points into `words`, so `words` must not change once the
    // pointers are taken.
    std::vector<std::string> words;
    words.reserve(args.size() + 1);
    words.emplace_back("coinkeep");
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    const int argc = static_cast<int>(words.size());

    // getopt_long is GNU's: "--name value", "--name=value", unambiguous abbreviations and "--" all
    // work. "+" stops at the first word that is no option (none is taken), ":" reports a missing value.
    optind = 0;
    // Keeps getopt_long from printing messages of its own; the caller prints `error`.
    opterr = 0;
    int transfers = 0;
    int index = -1;
    // getopt_long sets `index` only when it matches a long option, so it goes back to -1 after
    // each round; otherwise -h would be reported under the name of the option before it.
    for (int found; (found = getopt_long(argc, argv.data(), "+:h", LONG_OPTIONS, &index)) != -1; index = -1) {
        // The option as written, for messages: its long name, or the word getopt_long stopped at.
        std::string name = index >= 0                     ? std::string("--") + LONG_OPTIONS[index].name
                           : optind > 0 && optind <= argc ? argv[optind - 1]
                                                          : "";
        // Cuts a value written into the same word, so "--colour=red" is named as "--colour".
        if (const size_t equals = name.find('='); name.rfind("--", 0) == 0 && equals != std::string::npos) {
            name.resize(equals);
        }
        if (found == '?') {
            error = optopt != 0 ? "unknown option \"-" + std::string(1, static_cast<char>(optopt)) + "\""
                                : "unknown option \"" + name + "\"";
            return false;
        }
        if (found == ':') {
            error = name + " needs a value";
            return false;
        }
        // A required value is the next word whatever it looks like: "--script --headless" takes
        // "--headless" as the script's path.
        const std::string v = optarg != nullptr ? optarg : "";
        // An empty value would fall back to a default (the player's own data directory, say).
        if (optarg != nullptr && v.empty()) {
            error = name + " needs a value, not an empty one";
            return false;
        }
        switch (found) {
            case HEADLESS:
                out.headless = true;
                break;
            case STRICT_ASSETS:
                out.strictAssets = true;
                break;
            case VERBOSE:
                out.verbose = true;
                break;
            case 'h':
                out.help = true;
                break;
            case VERSION:
                out.version = true;
                break;
            case DATA_DIR:
                out.dataDir = v;
                break;
            case ASSETS:
                out.assetsDir = v;
                break;
            case SCRIPT:
                out.scriptPath = v;
                break;
            case SCREENSHOT_DIR:
                out.screenshotDir = v;
                break;
            case EXPORT_SAVE:
                out.exportSave = v;
                // Counts uses, not kinds, so --export-save given twice is refused as well.
                ++transfers;
                break;
            case IMPORT_SAVE:
                out.importSave = v;
                ++transfers;
                break;
            case EXPORT_SAVE_TEXT:
                out.exportSaveText = v;
                ++transfers;
                break;
            case IMPORT_SAVE_TEXT:
                out.importSaveText = v;
                ++transfers;
                break;
            case PROMO_URL:
                // "none": no promotion request at all.
                out.promoUrl = v == "none" ? std::string() : v;
                break;
            case INSTALLED:
                // Replaces the list of an earlier --installed rather than adding to it.
                out.installed = splitComma(v);
                break;
            case NOW: {
                int64_t now = 0;
                if (!parseInt64(v, now) || now < 0 || now > DataManager::LATEST_TIME) {
                    error = "--now takes Unix seconds from 0 to " + std::to_string(DataManager::LATEST_TIME) +
                            " (9999-12-31), not \"" + v + "\"";
                    return false;
                }
                out.now = now;
                break;
            }
            case SEED: {
                // Parsed in 64 bits so that -1 and 4294967296 are seen and refused; in 32 bits
                // they would wrap to valid seeds. After the check the cast loses nothing.
                int64_t seed = 0;
                if (!parseInt64(v, seed) || seed < 0 || seed > 0xffffffffLL) {
                    error = "--seed takes a number from 0 to 4294967295, not \"" + v + "\"";
                    return false;
                }
                out.seed = static_cast<uint32_t>(seed);
                break;
            }
            case LANG:
                if (v != "ja" && v != "zh-tw") {
                    error = "--lang takes ja or zh-tw, not \"" + v + "\"";
                    return false;
                }
                out.lang = v;
                break;
            case VIDEO_READY:
                if (v != "on" && v != "off") {
                    error = "--video-ready takes on or off, not \"" + v + "\"";
                    return false;
                }
                out.videoReady = v == "on";
                break;
            // Reached by an option that is in the table but has no case here.
            default:
                error = "unknown option \"" + name + "\"";
                return false;
        }
    }
    // Parsing stopped at the first word that is no option, so in "--verbose foo --seed 3" it is
    // "foo" that is reported and the seed is never read.
    if (optind < argc) {
        error = "unexpected argument \"" + std::string(argv[optind]) + "\" (coinkeep takes options only)";
        return false;
    }
    if (transfers > 1) {
        error =
            "--export-save, --import-save, --export-save-text and --import-save-text are used one at a time";
        return false;
    }
    if (out.dataDir.empty()) {
        // Empty when there is no home at all: the caller refuses to run.
        out.dataDir = defaultDataDir();
    }
    // Must follow the default for the data directory, or shots would get an empty path when
    // neither option is given.
    if (out.screenshotDir.empty()) {
        out.screenshotDir = out.dataDir;
    }
    return true;
}

}  // namespace desktop
