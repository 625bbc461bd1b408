// coinkeep in the browser: the page (page/index.html, page/coinkeep_page.js) holds the one-tab lock,
// mounts the saved files and then runs main with the options of its address; main starts the game and
// the browser's frames drive it. The page reaches the game through the ck_* functions below.

#include <SDL.h>
#include <emscripten.h>

#include <cstdlib>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <picojson.h>

#include "desktop/letterbox.h"
#include "engine/base/log.h"
#include "state/save_text.h"
#include "state/save_transfer.h"
#include "web/web_game.h"

namespace {

// Where the page mounts the saved files (IndexedDB) and the packed assets.
constexpr const char* DATA_DIR = "/data";
constexpr const char* ASSET_DIR = "/assets";

std::unique_ptr<web::WebGame> game;
double lastFrameAt = 0;
std::string answer;

web::WebOptions parseArguments(const std::vector<std::string>& args) {
    web::WebOptions options;
    for (size_t i = 0; i + 1 < args.size(); i += 2) {
        const std::string& name = args[i];
        const std::string& value = args[i + 1];
        char* end = nullptr;
        if (name == "--lang" && (value == "ja" || value == "zh-tw")) {
            options.lang = value;
        } else if (name == "--now") {
            const long long now = std::strtoll(value.c_str(), &end, 10);
            if (end && *end == '\0' && now >= 0) {
                options.now = now;
            }
        } else if (name == "--seed") {
            const unsigned long seed = std::strtoul(value.c_str(), &end, 10);
            if (end && *end == '\0') {
                options.seed = static_cast<uint32_t>(seed);
            }
        } else if (name == "--promo-url") {
            options.promoUrl = value;
        } else if (name == "--pause-at") {
            const long frames = std::strtol(value.c_str(), &end, 10);
            if (end && *end == '\0' && frames > 0 && frames < 100000000) {
                options.pauseAt = static_cast<int>(frames);
            }
        }
    }
    return options;
}

void runFrame() {
    const double now = emscripten_get_now();
    const double dt = lastFrameAt > 0 ? (now - lastFrameAt) / 1000.0 : web::WebGame::FIXED_FRAME_SECONDS;
    lastFrameAt = now;
    game->frame(dt);
    // clang-format off
    EM_ASM({ if (Module.ckAfterFrame) Module.ckAfterFrame(); });
    // clang-format on
}

// The answer of an import: a JSON summary on success (the game then stops, so that nothing writes the
// old state over the new save, and the page reloads), otherwise {"error": why} with the game playing on.
const char* importWith(const std::function<bool(int64_t, save_transfer::Summary&, std::string&)>& import) {
    save_transfer::Summary summary;
    std::string error;
    const int64_t now = game ? game->now() : static_cast<int64_t>(std::time(nullptr));
    if (game) {
        game->background();
    }
    picojson::object out;
    if (import(now, summary, error)) {
        if (game) {
            game->stop();
        }
        out["coins"] = picojson::value(static_cast<int64_t>(summary.coins));
        out["castleLevel"] = picojson::value(static_cast<int64_t>(summary.castleLevel));
        out["openedAreas"] = picojson::value(static_cast<int64_t>(summary.openedAreas));
        out["medals"] = picojson::value(static_cast<int64_t>(summary.medals));
    } else {
        out["error"] = picojson::value(error);
        if (game) {
            game->foreground();
        }
    }
    answer = picojson::value(out).serialize();
    return answer.c_str();
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE void ck_touch(int phase, int id, double x, double y, double width, double height) {
    if (game) {
        game->touch(phase, id, x, y, width, height);
    }
}

// Where the picture goes on a canvas of `width` x `height` pixels: {x, y, width, height}, the same
// rectangle that touches are mapped back through.
EMSCRIPTEN_KEEPALIVE const int* ck_letterbox(int width, int height) {
    static int rect[4];
    const desktop::Letterbox box(web::WebGame::WIDTH, web::WebGame::HEIGHT, width, height);
    rect[0] = box.getX();
    rect[1] = box.getY();
    rect[2] = box.getWidth();
    rect[3] = box.getHeight();
    return rect;
}

EMSCRIPTEN_KEEPALIVE void ck_back() {
    if (game) {
        game->keyBack();
    }
}

// 1: the page was hidden (the game goes to the background and saves); 0: it is seen again.
EMSCRIPTEN_KEEPALIVE void ck_visibility(int hidden) {
    if (!game) {
        return;
    }
    if (hidden) {
        game->background();
    } else {
        lastFrameAt = 0;
        game->foreground();
    }
}

EMSCRIPTEN_KEEPALIVE int ck_is_ended() {
    return game && game->isEnded() ? 1 : 0;
}

// The player state as one JSON object, for the page's tests.
EMSCRIPTEN_KEEPALIVE const char* ck_dump() {
    answer = game ? game->dump() : "{}";
    return answer.c_str();
}

// For the benchmark of the busy castle: spends a fever point of the save on a fever, as the shop does.
// 1 when a fever started.
EMSCRIPTEN_KEEPALIVE int ck_start_fever() {
    return game && game->startFever() ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE int ck_frames_run() {
    return game ? game->getFramesRun() : 0;
}

EMSCRIPTEN_KEEPALIVE double ck_last_frame_ms() {
    return game ? game->getLastFrameMs() : 0;
}

// Writes the save to `target` for a download: "" on success, otherwise why not.
EMSCRIPTEN_KEEPALIVE const char* ck_export_save(const char* target) {
    answer.clear();
    if (game) {
        // What is played so far goes with it.
        game->background();
        game->foreground();
    }
    std::string error;
    if (!save_transfer::exportSave(std::string(DATA_DIR) + "/", target, error)) {
        answer = error.empty() ? "the save could not be written" : error;
    }
    return answer.c_str();
}

// Installs the file `source` as the save, with the desktop's checks (see importWith).
EMSCRIPTEN_KEEPALIVE const char* ck_import_save(const char* source) {
    return importWith([source](int64_t now, save_transfer::Summary& summary, std::string& error) {
        return save_transfer::importSave(std::string(DATA_DIR) + "/", source, now, summary, error);
    });
}

// Installs the save a pasted text holds, with the same checks (see importWith).
EMSCRIPTEN_KEEPALIVE const char* ck_import_text(const char* text) {
    return importWith([text](int64_t now, save_transfer::Summary& summary, std::string& error) {
        return save_text::importText(std::string(DATA_DIR) + "/", text, now, summary, error);
    });
}

// The save as a text to copy: {"text": ...} or {"error": why}.
EMSCRIPTEN_KEEPALIVE const char* ck_export_text() {
    if (game) {
        game->background();
        game->foreground();
    }
    std::string text;
    std::string error;
    picojson::object out;
    if (save_text::exportText(std::string(DATA_DIR) + "/", text, error)) {
        out["text"] = picojson::value(text);
    } else {
        out["error"] = picojson::value(error.empty() ? "the save could not be read" : error);
    }
    answer = picojson::value(out).serialize();
    return answer.c_str();
}

}  // extern "C"

int main(int argc, char** argv) {
    engine::log::setLevel(engine::log::Level::Info);
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_Init(SDL_INIT_AUDIO | SDL_INIT_EVENTS) != 0) {
        engine::log::error("web: cannot start SDL: %s", SDL_GetError());
        return 1;
    }
    const web::WebOptions options = parseArguments(std::vector<std::string>(argv + 1, argv + argc));
    game = std::make_unique<web::WebGame>(options, DATA_DIR, ASSET_DIR);
    std::string error;
    if (!game->start(error)) {
        engine::log::error("web: %s", error.c_str());
        // clang-format off
        EM_ASM({ if (Module.ckFailed) Module.ckFailed(UTF8ToString($0)); }, error.c_str());
        // clang-format on
        return 1;
    }
    // clang-format off
    EM_ASM({ if (Module.ckStarted) Module.ckStarted(); });
    // clang-format on
    emscripten_set_main_loop(runFrame, 0, 0);
    return 0;
}
