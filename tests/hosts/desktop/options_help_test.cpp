/*
 * Compares the help text with the option parser in both directions: the option names are gathered
 * from the help lines, each sample command line must parse and have its option among them, and
 * equal totals rule out extras.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "desktop/options.h"

namespace desktop {
namespace {

// Every option the program accepts is described on a line of its own in --help, and the help
// describes no option that does not exist.
TEST(OptionsHelpTest, DescribesEveryAcceptedOptionOnOneLine) {
    // Each row is a complete argument list, the option first and then a valid value if it takes
    // one. A new option needs a row here as well as its help line, or the totals differ.
    const std::vector<std::vector<std::string>> accepted = {
        {"--data-dir", "d"},
        {"--assets", "a"},
        {"--headless"},
        {"--script", "-"},
        {"--screenshot-dir", "s"},
        {"--now", "1"},
        {"--seed", "2"},
        {"--lang", "ja"},
        {"--promo-url", "none"},
        {"--export-save", "f"},
        {"--import-save", "f"},
        {"--export-save-text", "-"},
        {"--import-save-text", "f"},
        {"--installed", "a.b"},
        {"--video-ready", "on"},
        {"--strict-assets"},
        {"--verbose"},
        {"--help"},
        {"-h"},
        {"--version"},
    };
    std::vector<std::string> described;
    std::istringstream help(usageText());
    for (std::string line; std::getline(help, line);) {
        const size_t start = line.find_first_not_of(' ');
        // Only lines whose first visible character is a dash introduce an option; headings and
        // blank lines are passed over.
        if (start == std::string::npos || line.compare(start, 1, "-") != 0) {
            continue;
        }
        EXPECT_LE(line.size(), 100u) << line;
        // "--help, -h  ..." describes two spellings.
        std::istringstream words(line.substr(start));
        // Collects leading words until one lacks a dash, so "--help, -h" yields two names, the
        // first without its comma.
        for (std::string word; words >> word && word[0] == '-';) {
            if (word.back() == ',') {
                word.pop_back();
            }
            described.push_back(word);
        }
        EXPECT_GT(line.find("  ", start), start) << "no description: " << line;
    }
    for (const auto& args : accepted) {
        HostOptions options;
        std::string error;
        EXPECT_TRUE(parseOptions(args, options, error)) << args[0] << ": " << error;
        EXPECT_NE(std::find(described.begin(), described.end(), args[0]), described.end())
            << args[0] << " is not in the help";
    }
    // The rows are distinct and each was found, so equal sizes leave no room for an unknown or
    // repeated name.
    EXPECT_EQ(described.size(), accepted.size());

    HostOptions version;
    std::string error;
    ASSERT_TRUE(parseOptions({"--version"}, version, error));
    EXPECT_TRUE(version.version);
    EXPECT_FALSE(version.help);
}

}  // namespace
}  // namespace desktop
