// coinkeep: the game on the desktop, in a window where there is a display, headless otherwise.

#include <SDL.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

#include "app/app_delegate.h"
#include "desktop/desktop_platform_host.h"
#include "desktop/game_setup.h"
#include "desktop/options.h"
#include "desktop/script.h"
#include "desktop/script_runner.h"
#include "desktop/session.h"
#include "desktop/window_loop.h"
#include "desktop/window_presenter.h"
#include "engine/base/log.h"
#include "engine/base/missing_assets.h"
#include "engine/render/sdl/sdl_renderer.h"
#include "engine/scene/director.h"

namespace {

constexpr int EXIT_BAD_USAGE = 64;
constexpr int EXIT_MISSING_ASSETS = 3;
constexpr int DESIGN_WIDTH = 640;
constexpr int DESIGN_HEIGHT = 1136;

bool readScript(const std::string& path, std::string& text, std::string& error) {
    if (path == "-") {
        text.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
        return true;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read the script " + path;
        return false;
    }
    std::ostringstream content;
    content << in.rdbuf();
    text = content.str();
    return true;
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
        if (!session.start()) {
            std::cerr << "coinkeep: the game did not start\n";
            status = 1;
        } else if (!script.empty() || !options.scriptPath.empty()) {
            status = desktop::runScript(session, script, std::cout);
        } else {
            desktop::runWindowLoop(session, *input);
        }
        game.finish();
        engine::Director::destroyInstance();
    }
    SDL_Quit();
    if (status == 0 && engine::isStrictAssets() && engine::getMissingAssetCount() > 0) {
        std::cerr << "coinkeep: " << engine::getMissingAssetCount() << " missing assets\n";
        status = EXIT_MISSING_ASSETS;
    }
    return status;
}
