// coinkeep: the game on the desktop, in a window where there is a display, headless otherwise.

#include <SDL.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>

#include "desktop/data_lock.h"
#include "desktop/game_setup.h"
#include "desktop/options.h"
#include "desktop/script.h"
#include "desktop/script_runner.h"
#include "desktop/session.h"
#include "desktop/stop_signals.h"
#include "desktop/window_loop.h"
#include "desktop/window_presenter.h"
#include "engine/base/log.h"
#include "engine/base/missing_assets.h"
#include "engine/render/sdl/sdl_renderer.h"
#include "engine/scene/director.h"
#include "state/data_manager.h"
#include "state/save_text.h"
#include "state/save_transfer.h"
#include "state/utils.h"

namespace {

// These differ from 1, the status of other failures, so a calling script can tell them apart.
constexpr int EXIT_BAD_USAGE = 64;
constexpr int EXIT_MISSING_ASSETS = 3;
constexpr int EXIT_DATA_IN_USE = 75;
constexpr int DESIGN_WIDTH = 640;
constexpr int DESIGN_HEIGHT = 1136;

// Writes `text` to standard output and flushes it; false with the reason (a full device, a closed
// pipe) when it did not all get there.
bool writeOut(std::string_view text, std::string& error) {
    std::cout.flush();
    errno = 0;
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0) {
        error = errno != 0 ? std::strerror(errno) : "write error";
        return false;
    }
    return true;
}

// Prints --help or --version; a help that could not be written is a failure.
int printInfo(const desktop::HostOptions& options) {
    const std::string text =
        options.help ? std::string(desktop::usageText()) : std::string("coinkeep ") + COINKEEP_VERSION + "\n";
    std::string error;
    if (!writeOut(text, error)) {
        std::cerr << "coinkeep: cannot write to standard output: " << error << '\n';
        return 1;
    }
    return 0;
}

std::string asDirectory(std::string directory) {
    if (directory.back() != '/') {
        directory += '/';
    }
    return directory;
}

// Reads the text form of a save from `path` ("-": standard input), refusing more than any save's text.
bool readSaveText(const std::string& path, std::string& text, std::string& error) {
    if (path != "-") {
        switch (engine::platform::readRegularFile(path, save_text::MAX_TEXT_BYTES, text, error)) {
            case engine::platform::ReadResult::Read:
                return true;
            case engine::platform::ReadResult::Missing:
                error = "there is no file " + path;
                return false;
            case engine::platform::ReadResult::Failed:
                return false;
        }
    }
    text.clear();
    char chunk[4096];
    while (std::cin.read(chunk, sizeof chunk) || std::cin.gcount() > 0) {
        text.append(chunk, static_cast<size_t>(std::cin.gcount()));
        if (text.size() > save_text::MAX_TEXT_BYTES) {
            error = "the text on standard input is longer than any save";
            return false;
        }
    }
    if (std::cin.bad()) {
        error = "cannot read standard input";
        return false;
    }
    return true;
}

// The summary an import prints.
std::string describe(const std::string& source, const save_transfer::Summary& summary) {
    return "imported " + source + ": " + Utils::formatNumber(summary.coins) + " coins, castle level " +
           std::to_string(summary.castleLevel) + ", " + std::to_string(summary.openedAreas) +
           " areas open, " + std::to_string(summary.medals) + " medals\n";
}

int exportSave(const desktop::HostOptions& options, const std::string& directory) {
    std::string error;
    if (!options.exportSave.empty()) {
        if (!save_transfer::exportSave(directory, options.exportSave, error)) {
            std::cerr << "coinkeep: cannot export the save: " << error << '\n';
            return 1;
        }
        std::cout << "exported the save of " << directory << " to " << options.exportSave << '\n';
        return 0;
    }
    std::string text;
    if (!save_text::exportText(directory, text, error)) {
        std::cerr << "coinkeep: cannot export the save: " << error << '\n';
        return 1;
    }
    text += '\n';
    if (options.exportSaveText == "-") {
        if (!writeOut(text, error)) {
            std::cerr << "coinkeep: cannot export the save: standard output: " << error << '\n';
            return 1;
        }
        return 0;
    }
    if (!save_transfer::checkExportTarget(options.exportSaveText, error) ||
        !engine::platform::writeFileAtomically(options.exportSaveText, text, error)) {
        std::cerr << "coinkeep: cannot export the save: " << error << '\n';
        return 1;
    }
    std::cout << "exported the save of " << directory << " as text to " << options.exportSaveText << '\n';
    return 0;
}

int importSave(const desktop::HostOptions& options, const std::string& directory) {
    // A game running on the directory would write its own state over the imported save.
    std::string error;
    std::error_code ec;
    std::filesystem::create_directories(directory, ec);
    desktop::DataDirectoryLock lock;
    if (!lock.acquire(options.dataDir, error)) {
        std::cerr << "coinkeep: cannot import the save: " << error << '\n';
        return lock.heldElsewhere() ? EXIT_DATA_IN_USE : 1;
    }
    save_transfer::Summary summary;
    const int64_t now = options.now.value_or(static_cast<int64_t>(std::time(nullptr)));
    const bool fromText = !options.importSaveText.empty();
    const std::string source = fromText ? options.importSaveText : options.importSave;
    bool imported = false;
    if (fromText) {
        std::string text;
        imported =
            readSaveText(source, text, error) && save_text::importText(directory, text, now, summary, error);
    } else {
        imported = save_transfer::importSave(directory, source, now, summary, error);
    }
    if (!imported) {
        std::cerr << "coinkeep: cannot import the save: " << error << '\n';
        return 1;
    }
    std::cout << describe(source == "-" ? "the text on standard input" : source, summary);
    return 0;
}

// --export-save, --import-save and their text forms: the save moves, and nothing else runs.
int transferSave(const desktop::HostOptions& options) {
    const std::string directory = asDirectory(options.dataDir);
    if (!options.exportSave.empty() || !options.exportSaveText.empty()) {
        return exportSave(options, directory);
    }
    return importSave(options, directory);
}

// Opens the script; a script is then read a line at a time as it is played.
std::unique_ptr<std::istream> openScript(const std::string& path, std::string& error) {
    if (path == "-") {
        return std::make_unique<std::istream>(std::cin.rdbuf());
    }
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
        error = "is a directory, not a script";
        return nullptr;
    }
    auto in = std::make_unique<std::ifstream>(path, std::ios::binary);
    if (!*in) {
        error = "cannot read the script " + path;
        return nullptr;
    }
    return in;
}

// Either X11 or Wayland is enough. A variable set to the empty string counts as no display.
bool hasDisplay() {
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wayland && *wayland);
}

// Starts SDL's video and events (audio starts on its own with the game's audio engine, so that no
// audio means silence). A window run takes only a real display: SDL's offscreen and dummy drivers would
// run the game invisibly, holding the data directory.
bool startSdl(bool headless, std::string& error) {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if (!headless && (asked == nullptr || *asked == '\0')) {
        const char* wayland = std::getenv("WAYLAND_DISPLAY");
        SDL_SetHint(SDL_HINT_VIDEODRIVER, wayland && *wayland ? "wayland,x11" : "x11");
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        const char* display = std::getenv("DISPLAY");
        error = headless ? std::string("cannot start SDL: ") + SDL_GetError()
                         : std::string("cannot open the display") + (display && *display ? " " : "") +
                               (display ? display : "") + ": " + SDL_GetError() +
                               " (--headless plays without one)";
        return false;
    }
    return true;
}

// One run of the game: its setup, the picture it is drawn into, a window where there is one, and then
// the script or the window's loop. Answers the exit status; `saved` tells whether the game's last save
// was written (a new player's state is saved only once the tutorial is over).
int play(const desktop::HostOptions& options, bool headless, std::istream* scriptInput, bool& saved) {
    std::string error;
    desktop::GameSetup game(options, headless);
    if (!game.prepare(error)) {
        std::cerr << "coinkeep: " << error << '\n';
        return 1;
    }
    // The game is composited at its design resolution in memory, headless or not; a window shows that
    // picture letterboxed.
    std::unique_ptr<engine::render::SdlRenderer> renderer =
        engine::render::SdlRenderer::createHeadless(DESIGN_WIDTH, DESIGN_HEIGHT, error);
    std::unique_ptr<desktop::WindowPresenter> presenter;
    if (renderer && !headless) {
        presenter = desktop::WindowPresenter::create("Coin Keep", DESIGN_WIDTH, DESIGN_HEIGHT, error);
        if (!presenter) {
            renderer.reset();
        }
    }
    if (!renderer) {
        std::cerr << "coinkeep: " << error << '\n';
        return 1;
    }
    engine::Director::getInstance()->setFrameSize(static_cast<float>(renderer->getPixelWidth()),
                                                  static_cast<float>(renderer->getPixelHeight()));

    int status = 0;
    desktop::Session session(game.sessionParts(renderer.get()));
    std::unique_ptr<desktop::WindowInput> input;
    if (presenter) {
        input = std::make_unique<desktop::WindowInput>(session, *presenter, game.getOverlay());
        session.setAfterDrawnFrame([&input, &presenter, &renderer] {
            presenter->show(*renderer->getSurface());
            input->paceAndPoll();
        });
    }
    const bool started = session.start();
    if (!started) {
        std::cerr << "coinkeep: the game did not start\n";
        status = 1;
    } else if (scriptInput) {
        desktop::ScriptReader script(*scriptInput);
        std::string scriptError;
        status = desktop::runScript(session, script, std::cout, scriptError);
        if (status == desktop::EXIT_BAD_SCRIPT) {
            std::cerr << "coinkeep: " << options.scriptPath << ": " << scriptError << '\n';
        }
    } else {
        desktop::runWindowLoop(session, *input);
    }
    game.finish();
    if (started) {
        DataManager* data = DataManager::getInstance();
        saved = data->getTutorialState() >= DataManager::TUTORIAL_FINISHED && data->getSaveError().empty();
        if (!data->getSaveError().empty()) {
            std::cerr << "coinkeep: the game could not be saved: " << data->getSaveError() << '\n';
            status = status == 0 ? 1 : status;
        }
    }
    engine::Director::destroyInstance();
    return status;
}

// The data directory, made when missing and locked for the run: two coinkeeps on one directory would
// write the same save at the same time. What a stopped run left half-written is swept away.
int lockDataDirectory(const std::string& directory, desktop::DataDirectoryLock& lock) {
    std::error_code madeDirectory;
    std::filesystem::create_directories(directory, madeDirectory);
    std::string error;
    if (!lock.acquire(directory, error)) {
        std::cerr << "coinkeep: " << error << '\n';
        return lock.heldElsewhere() ? EXIT_DATA_IN_USE : 1;
    }
    if (int removed = engine::platform::removeLeftTemporaries(directory); removed > 0) {
        engine::log::info("removed %d temporary files left by a run that was stopped", removed);
    }
    return 0;
}

// The exit status of a run that played: a stop signal's, or the missing assets' under --strict-assets.
int finalStatus(int status, bool saved) {
    if (const int signal = desktop::stopSignal(); signal != 0) {
        std::cerr << "coinkeep: stopped by signal " << signal
                  << (saved ? " (the game was saved first)\n" : " (the game was not saved)\n");
        return 128 + signal;
    }
    if (status == 0 && engine::isStrictAssets() && engine::getMissingAssetCount() > 0) {
        std::cerr << "coinkeep: " << engine::getMissingAssetCount() << " missing assets\n";
        return EXIT_MISSING_ASSETS;
    }
    return status;
}

// A run of the game, headless from a script or in a window.
int run(const desktop::HostOptions& options) {
    std::string error;
    std::unique_ptr<std::istream> script;
    if (!options.scriptPath.empty()) {
        script = openScript(options.scriptPath, error);
        if (!script) {
            std::cerr << "coinkeep: " << options.scriptPath << ": " << error << '\n';
            return EXIT_BAD_USAGE;
        }
    }
    const bool headless = options.headless || !hasDisplay();
    if (headless && !script) {
        std::cerr
            << "coinkeep: a headless run plays a script: pass --script FILE (or - for standard input)\n";
        return EXIT_BAD_USAGE;
    }
    if (headless) {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
    }
    desktop::DataDirectoryLock lock;
    if (const int status = lockDataDirectory(options.dataDir, lock); status != 0) {
        return status;
    }
    desktop::catchStopSignals();
    if (!startSdl(headless, error)) {
        std::cerr << "coinkeep: " << error << '\n';
        return 1;
    }
    bool saved = false;
    const int status = play(options, headless, script.get(), saved);
    SDL_Quit();
    return finalStatus(status, saved);
}

}  // namespace

int main(int argc, char** argv) {
    desktop::ignoreBrokenPipes();
    desktop::HostOptions options;
    std::string error;
    if (!desktop::parseOptions(std::vector<std::string>(argv + 1, argv + argc), options, error)) {
        std::cerr << "coinkeep: " << error << "\n\n" << desktop::usageText();
        return EXIT_BAD_USAGE;
    }
    if (options.help || options.version) {
        return printInfo(options);
    }
    engine::log::setLevel(options.verbose ? engine::log::Level::Debug : engine::log::Level::Info);
    engine::setStrictAssets(options.strictAssets);
    if (options.dataDir.empty()) {
        std::cerr << "coinkeep: there is no home directory to keep the save in (HOME is unset and the user "
                     "has none): pass --data-dir DIR\n";
        return 1;
    }
    if (!options.exportSave.empty() || !options.importSave.empty() || !options.exportSaveText.empty() ||
        !options.importSaveText.empty()) {
        return transferSave(options);
    }
    return run(options);
}
