#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace desktop {

// The command line of coinkeep.
struct HostOptions {
    std::string dataDir;         // writable directory; default: defaultDataDir() (empty when none)
    std::string assetsDir;       // where the built assets are
    bool headless = false;       // no window even where there is a display
    std::string scriptPath;      // "-" reads the script from standard input
    std::string screenshotDir;   // where `shot NAME` writes NAME.png; default: the data directory
    std::optional<int64_t> now;  // headless start time (Unix seconds); default: the real time
    uint32_t seed = 1;
    std::string lang;  // "ja" or "zh-tw": the language of a new player
    std::optional<std::string> promoUrl;
    std::vector<std::string> installed;  // identifiers of apps that count as installed
    bool videoReady = true;
    bool strictAssets = false;
    bool verbose = false;
    bool help = false;
    std::string exportSave;      // write the save to this file and exit
    std::string importSave;      // check this file, back up the save, install the file as the save and exit
    std::string exportSaveText;  // write the save's text form to this file ("-": standard output) and exit
    std::string importSaveText;  // import the save's text form from this file ("-": standard input) and exit
    bool version = false;
};

// Parses argv (without the program's name), GNU style. On a wrong option or value returns false with a
// message for the user.
bool parseOptions(const std::vector<std::string>& args, HostOptions& out, std::string& error);

// The usage text printed by --help and after an error: every option, one line each.
const char* usageText();

// $XDG_DATA_HOME/coinkeep when that is an absolute path, else <home>/.local/share/coinkeep with the home
// from $HOME or else from the user database; empty when there is no home at all.
std::string defaultDataDir();
// The same from the three values given (each may be null).
std::string defaultDataDir(const char* xdgDataHome, const char* home, const char* accountHome);

}  // namespace desktop
