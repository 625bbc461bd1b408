// coinkeep: the game on the desktop, in a window where there is a display, headless otherwise.

#include <SDL.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

#include "app/app_delegate.h"
#include "desktop/data_lock.h"
#include "desktop/desktop_platform_host.h"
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
#include "state/save_transfer.h"
#include "state/utils.h"

namespace {

constexpr int EXIT_BAD_USAGE = 64;
constexpr int EXIT_MISSING_ASSETS = 3;
constexpr int EXIT_DATA_IN_USE = 75;
constexpr int DESIGN_WIDTH = 640;
constexpr int DESIGN_HEIGHT = 1136;

bool readScript(const std::string& path, std::string& text, std::string& error) {
    if (path == "-") {
        text.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
        return true;
    }
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
        error = "is a directory, not a script";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read the script " + path;
        return false;
    }
    std::ostringstream content;
    content << in.rdbuf();
    if (in.bad()) {
        error = "cannot read the script " + path;
        return false;
    }
    text = content.str();
    return true;
}

// --export-save and --import-save: the save moves through a file, and nothing else runs.
int transferSave(const desktop::HostOptions& options) {
    std::string directory = options.dataDir;
    if (directory.back() != '/') {
        directory += '/';
    }
    std::string error;
    if (!options.exportSave.empty()) {
        if (!save_transfer::exportSave(directory, options.exportSave, error)) {
            std::cerr << "coinkeep: cannot export the save: " << error << '\n';
            return 1;
        }
        std::cout << "exported the save of " << directory << " to " << options.exportSave << '\n';
        return 0;
    }
    // A game running on the directory would write its own state over the imported save.
    std::error_code ec;
    std::filesystem::create_directories(directory, ec);
    desktop::DataDirectoryLock lock;
    if (!lock.acquire(options.dataDir, error)) {
        std::cerr << "coinkeep: cannot import the save: " << error << '\n';
        return lock.heldElsewhere() ? EXIT_DATA_IN_USE : 1;
    }
    save_transfer::Summary summary;
    const int64_t now = options.now.value_or(static_cast<int64_t>(std::time(nullptr)));
    if (!save_transfer::importSave(directory, options.importSave, now, summary, error)) {
        std::cerr << "coinkeep: cannot import the save: " << error << '\n';
        return 1;
    }
    std::cout << "imported " << options.importSave << ": " << Utils::formatNumber(summary.coins)
              << " coins, castle level " << summary.castleLevel << ", " << summary.openedAreas
              << " areas open, " << summary.medals << " medals\n";
    return 0;
}

bool hasDisplay() {
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wayland && *wayland);
}

}  // namespace

int main(int argc, char** argv) {
    desktop::HostOptions options;
    std::string error;
    if (!desktop::parseOptions(std::vector<std::string>(argv + 1, argv + argc), options, error)) {
        std::cerr << "coinkeep: " << error << "\n\n" << desktop::usageText();
        return EXIT_BAD_USAGE;
    }
    if (options.help) {
        std::cout << desktop::usageText();
        return 0;
    }
    if (options.version) {
        std::cout << "coinkeep " << COINKEEP_VERSION << '\n';
        return 0;
    }
    engine::log::setLevel(options.verbose ? engine::log::Level::Debug : engine::log::Level::Info);
    engine::setStrictAssets(options.strictAssets);
    if (!options.exportSave.empty() || !options.importSave.empty()) {
        return transferSave(options);
    }

    std::vector<desktop::ScriptCommand> script;
    if (!options.scriptPath.empty()) {
        std::string text;
        if (!readScript(options.scriptPath, text, error) || !desktop::parseScript(text, script, error)) {
            std::cerr << "coinkeep: " << options.scriptPath << ": " << error << '\n';
            return EXIT_BAD_USAGE;
        }
    }

    const bool headless = options.headless || !hasDisplay();
    if (headless && options.scriptPath.empty()) {
        std::cerr
            << "coinkeep: a headless run plays a script: pass --script FILE (or - for standard input)\n";
        return EXIT_BAD_USAGE;
    }
    if (headless) {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
    }

    // One coinkeep a data directory: two would write the same save at the same time.
    std::error_code madeDirectory;
    std::filesystem::create_directories(options.dataDir, madeDirectory);
    desktop::DataDirectoryLock lock;
    if (!lock.acquire(options.dataDir, error)) {
        std::cerr << "coinkeep: " << error << '\n';
        return lock.heldElsewhere() ? EXIT_DATA_IN_USE : 1;
    }
    desktop::catchStopSignals();
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO | SDL_INIT_EVENTS) != 0) {
        std::cerr << "coinkeep: cannot start SDL: " << SDL_GetError() << '\n';
        return 1;
    }

    int status = 0;
    {
        desktop::GameSetup game(options, headless);
        if (!game.prepare(error)) {
            std::cerr << "coinkeep: " << error << '\n';
            SDL_Quit();
            return 1;
        }
        // The game is composited at its design resolution in memory, headless or not; a window shows
        // that picture letterboxed.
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
            SDL_Quit();
            return 1;
        }
        engine::Director::getInstance()->setFrameSize(static_cast<float>(renderer->getPixelWidth()),
                                                      static_cast<float>(renderer->getPixelHeight()));

        desktop::Session session(game.sessionParts(renderer.get()));
        std::unique_ptr<desktop::WindowInput> input;
        if (presenter) {
            input = std::make_unique<desktop::WindowInput>(session, *presenter);
            session.setAfterDrawnFrame([&input, &presenter, &renderer] {
                presenter->show(*renderer->getSurface());
                input->paceAndPoll();
            });
        }
        const bool started = session.start();
        if (!started) {
            std::cerr << "coinkeep: the game did not start\n";
            status = 1;
        } else if (!script.empty() || !options.scriptPath.empty()) {
            status = desktop::runScript(session, script, std::cout);
        } else {
            desktop::runWindowLoop(session, *input);
        }
        game.finish();
        if (started && !DataManager::getInstance()->getSaveError().empty()) {
            std::cerr << "coinkeep: the game could not be saved: "
                      << DataManager::getInstance()->getSaveError() << '\n';
            status = 1;
        }
        engine::Director::destroyInstance();
    }
    SDL_Quit();
    if (const int signal = desktop::stopSignal(); signal != 0) {
        std::cerr << "coinkeep: stopped by signal " << signal << " (the game was saved first)\n";
        return 128 + signal;
    }
    if (status == 0 && engine::isStrictAssets() && engine::getMissingAssetCount() > 0) {
        std::cerr << "coinkeep: " << engine::getMissingAssetCount() << " missing assets\n";
        status = EXIT_MISSING_ASSETS;
    }
    return status;
}
