/*
 * Takes one command at a time from the reader and turns it into calls on the session, so each has
 * been played before the next line is read. The loop stops at the script's end, when the session
 * has ended, or with an early return at an error that stops the run. All these ways out go through
 * Session::quit, which sends the game to the background.
 */
#include "desktop/script_runner.h"

#include "desktop/session.h"
#include "engine/base/log.h"

namespace desktop {

int runScript(Session& session, ScriptReader& script, std::ostream& out, std::string& scriptError) {
    // A failed shot or keep sets this to 1 and the script plays on; nothing sets it back to 0.
    int status = 0;
    ScriptCommand command;
    while (!session.isEnded()) {
        const ScriptReader::Result read = script.next(command, scriptError);
        if (read == ScriptReader::Result::End) {
            break;
        }
        if (read == ScriptReader::Result::Error) {
            // The commands before the bad line were played; the run ends as a script's end does.
            session.quit();
            return EXIT_BAD_SCRIPT;
        }
        using Kind = ScriptCommand::Kind;
        switch (command.kind) {
            case Kind::Wait:
                // Seconds become frames at 60 a second: "wait 0.5" runs 30, fewer if the session
                // ends meanwhile.
                session.runFrames(Session::framesFor(command.seconds));
                break;
            case Kind::Tap:
                session.tap(command.from);
                break;
            case Kind::Drag:
                session.drag(command.from, command.to, command.seconds);
                break;
            case Kind::KeyBack:
                session.keyBack();
                break;
            case Kind::Background:
                session.background();
                break;
            case Kind::Foreground:
                session.foreground();
                break;
            case Kind::Sleep:
                // The parser limits only the length of a sleep; whether it fits depends on the
                // clock's time now, so it can still fail here.
                if (!session.sleep(command.seconds)) {
                    engine::log::error(
                        "line %d: sleep %.0f takes the clock past the game's last time "
                        "(9999-12-31); the script stops",
                        command.line, command.seconds);
                    session.quit();
                    return 1;
                }
                break;
            case Kind::VideoReady:
                session.setVideoReady(command.flag);
                break;
            case Kind::Shot: {
                std::string error;
                if (!session.shot(command.name, error)) {
                    engine::log::error("line %d: shot %s: %s", command.line, command.name.c_str(),
                                       error.c_str());
                    status = 1;
                }
                break;
            }
            case Kind::Keep: {
                std::string error;
                if (!session.keep(command.name, error)) {
                    engine::log::error("line %d: keep %s: %s", command.line, command.name.c_str(),
                                       error.c_str());
                    status = 1;
                }
                break;
            }
            case Kind::Dump:
                out << session.dump() << '\n';
                // Flushed before the check, since a buffered write may fail only when it is
                // flushed. It also brings the line at once to a program that reads the output
                // through a pipe.
                out.flush();
                if (!out) {
                    engine::log::error(
                        "line %d: dump: the state cannot be written to the output; the script stops",
                        command.line);
                    session.quit();
                    return 1;
                }
                break;
            case Kind::Texts:
                // The leading word tells this line from a dump, which is printed without one.
                out << "texts " << session.texts() << '\n';
                out.flush();
                if (!out) {
                    engine::log::error(
                        "line %d: texts: the labels cannot be written to the output; the script stops",
                        command.line);
                    session.quit();
                    return 1;
                }
                break;
            case Kind::Quit:
                // The loop's condition then ends the run, so commands after this one are not read.
                session.quit();
                break;
        }
    }
    // Reached at the script's end, after a quit command and when the session ended by itself or by
    // a stop signal.
    session.quit();
    return status;
}

}  // namespace desktop
