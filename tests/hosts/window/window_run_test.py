#!/usr/bin/env python3
"""Plays coinkeep in a real window on a private X server (Xvfb), as a player would with a mouse.

For each window shape (the size it opens at, portrait, landscape, square) the window is resized; a
dump of the window must show the whole picture centred with black bars beside it; clicks in a bar
must not touch the game and clicks on the castle, where it is drawn, must pay coins. Hiding the
window is the background, which saves: the save file tells the coins after each step. Exits 77
(skipped) with the reason when Xvfb, xdotool or xwd is missing.

    window_run_test.py --binary coinkeep --assets DIR --save FIXTURE.plist --work DIR
"""
import argparse
import os
import re
import shutil
import signal
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(os.path.dirname(HERE)))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(ROOT, "tools"))
import measure_window  # noqa: E402  (Xvfb, the save's dates, where the castle is drawn)
import xwd_image  # noqa: E402

SKIP = 77
DESIGN = (640, 1136)
SHAPES = [None, (400, 1000), (700, 500), (600, 600)]  # None: the size the window opens at
STEP_TIMEOUT = 10


class Failure(Exception):
    pass


def wait_for(what, check, timeout=STEP_TIMEOUT):
    deadline = time.monotonic() + timeout
    while True:
        value = check()
        if value:
            return value
        if time.monotonic() > deadline:
            raise Failure(f"timed out waiting for {what}")
        time.sleep(0.05)


class Window:
    def __init__(self, display):
        self.env = dict(os.environ, DISPLAY=display)
        found = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name", "Coin Keep"],
                               env=self.env, capture_output=True, text=True, timeout=30)
        if not found.stdout.split():
            raise Failure("the window did not open")
        self.id = found.stdout.split()[0]

    def run(self, *args):
        subprocess.run(["xdotool", *args], env=self.env, check=True, timeout=STEP_TIMEOUT)

    def size(self):
        _, _, width, height = measure_window.window_geometry(self.env["DISPLAY"], self.id)
        return width, height

    def resize(self, width, height):
        # At the screen's corner, so that the whole window can be dumped.
        self.run("windowmove", "--sync", self.id, "0", "0")
        self.run("windowsize", self.id, str(width), str(height))
        wait_for(f"the window at {width}x{height}", lambda: self.size() == (width, height))

    def click(self, x, y, times):
        self.run("mousemove", "--window", self.id, str(x), str(y), "click", "--repeat", str(times),
                 "--delay", "150", "1")

    def dump(self):
        data = subprocess.run(["xwd", "-silent", "-id", self.id], env=self.env, capture_output=True,
                              check=True, timeout=STEP_TIMEOUT).stdout
        return xwd_image.read_xwd(data)


def coins(save):
    with open(save, encoding="utf-8") as f:
        found = re.search(r"<key>_coinNum</key>\s*<string>(\d+)</string>", f.read())
    return int(found.group(1)) if found else 0


def saved_coins(window, save):
    """Hides the window (the background, which saves), reads the save, shows the window again."""
    before = os.stat(save).st_mtime_ns if os.path.exists(save) else 0
    window.run("windowunmap", "--sync", window.id)
    wait_for("the save on hiding the window",
             lambda: os.path.exists(save) and os.stat(save).st_mtime_ns != before)
    value = coins(save)
    window.run("windowmap", "--sync", window.id)
    return value


def keeps_playing_without_focus(window, save):
    """The focus moved to another window: the game is still seen, so it keeps playing (its picture
    moves) and does not go to the background (which would save)."""
    window.run("windowfocus", "--sync", window.id)
    time.sleep(0.3)
    before = os.stat(save).st_mtime_ns
    root = subprocess.run(["xdotool", "search", "--maxdepth", "0", "--name", ""], env=window.env,
                          capture_output=True, text=True, check=True).stdout.split()[0]
    window.run("windowfocus", root)
    time.sleep(0.5)
    first = window.dump().rows
    wait_for("the picture to move without the focus", lambda: time.sleep(0.2) or window.dump().rows != first)
    if os.stat(save).st_mtime_ns != before:
        raise Failure("losing the focus sent the game to the background (it saved)")


def press(window, key):
    window.run("windowfocus", "--sync", window.id)
    window.run("key", "--clearmodifiers", key)


def toggles_fullscreen(window, log):
    """F11 and Alt+Enter each turn fullscreen on and off. Xvfb has no window manager to make a window
    fill the screen, so the game's own record of each change (its --verbose log) is what is checked."""
    def changes():
        with open(log) as f:
            return [line.split("window: ")[1].strip() for line in f
                    if "window: fullscreen" in line or "window: windowed" in line]

    expected = []
    for key in ("F11", "alt+Return"):
        for state in ("fullscreen", "windowed"):
            press(window, key)
            expected.append(state)
            wait_for(f"{key}: {state}", lambda: changes() == expected)


def wheel_scrolls_the_list(window, shots):
    """The mouse wheel over the castle screen's list of areas scrolls it."""
    width, height = window.size()
    x, y, w, h = picture_rect(width, height)
    # The middle of the list, in window pixels.
    over_list = (x + w // 2, y + h * 55 // 100)

    def list_rows():
        image = window.dump()
        top, bottom = y + h * 40 // 100, y + h * 80 // 100
        return [image.rows[row][x * 3:(x + w) * 3] for row in range(top, bottom, 7)]

    before = list_rows()
    window.run("mousemove", "--window", window.id, str(over_list[0]), str(over_list[1]), "click", "--repeat", "3",
               "--delay", "80", "5")
    wait_for("the list to scroll with the wheel", lambda: time.sleep(0.2) or list_rows() != before)
    window.dump().save_png(os.path.join(shots, "wheel_scrolled.png"))
    # Back up again.
    window.run("mousemove", "--window", window.id, str(over_list[0]), str(over_list[1]), "click", "--repeat", "3",
               "--delay", "80", "4")
    time.sleep(0.5)


def escape_asks_first(window, game, shots):
    """On the castle screen one Escape only asks, with a notice for two seconds; the game plays on."""
    press(window, "Escape")
    time.sleep(0.5)
    window.dump().save_png(os.path.join(shots, "escape_notice.png"))
    if game.poll() is not None:
        raise Failure(f"one Escape ended the game (status {game.returncode})")
    time.sleep(2.5)
    if game.poll() is not None:
        raise Failure(f"the game ended after one Escape (status {game.returncode})")


def two_escapes_quit(window, game):
    """A second Escape within two seconds of the first quits, saving, with status 0."""
    press(window, "Escape")
    time.sleep(0.3)
    press(window, "Escape")
    status = game.wait(timeout=STEP_TIMEOUT)
    if status != 0:
        raise Failure(f"two Escapes ended the game with status {status}")


def picture_rect(width, height):
    scale = min(width / DESIGN[0], height / DESIGN[1])
    w, h = round(DESIGN[0] * scale), round(DESIGN[1] * scale)
    return (width - w) // 2, (height - h) // 2, w, h


def check_picture(image, name):
    """Black bars beside the picture, and the picture itself drawn from edge to edge; what is wrong,
    or None."""
    x, y, w, h = picture_rect(image.width, image.height)
    # A pixel of margin at the picture's edges, which scaling may blend.
    bars = [(0, 0, x - 1, image.height), (x + w + 1, 0, image.width, image.height),
            (0, 0, image.width, y - 1), (0, y + h + 1, image.width, image.height)]
    for x0, y0, x1, y1 in bars:
        if x1 > x0 and y1 > y0 and not image.is_black(x0, y0, x1, y1):
            return f"{name}: the bar {x0},{y0}-{x1},{y1} is not black"
    # The header at the top and the bar at the bottom are drawn: the rows just inside the picture's
    # top and bottom edges are not black.
    for row in (y + 2, y + h - 3):
        if image.is_black(x + 2, row, x + w - 2, row + 1):
            return f"{name}: the picture's row {row} is black (cut off)"
    return None


def play(options, display):
    data = os.path.join(options.work, "data")
    shots = os.path.join(options.work, "shots")
    os.makedirs(data)
    os.makedirs(shots)
    save = os.path.join(data, "data.plist")
    with open(options.save, encoding="utf-8") as src, open(save, "w", encoding="utf-8") as dst:
        dst.write(measure_window.refresh_dates(src.read()))
    log = open(os.path.join(options.work, "game.log"), "w")
    env = dict(os.environ, DISPLAY=display, SDL_AUDIODRIVER="dummy", XDG_DATA_HOME=options.work)
    env.pop("WAYLAND_DISPLAY", None)
    env.pop("SDL_VIDEODRIVER", None)
    game = subprocess.Popen([options.binary, "--data-dir", data, "--assets", options.assets, "--promo-url", "none",
                             "--verbose"], env=env, stdout=log, stderr=log)
    try:
        window = Window(display)
        # The castle screen is up (after the splash and the loading screen) once a click on the castle
        # pays.
        width, height = window.size()
        castle = measure_window.castle_in_window(width, height)
        deadline = time.monotonic() + 40
        total = 0
        while total == 0:
            if time.monotonic() > deadline:
                raise Failure("the castle screen did not come up, or its castle does not pay")
            window.click(*castle, 1)
            time.sleep(0.5)
            total = saved_coins(window, save)
        keeps_playing_without_focus(window, save)
        for shape in SHAPES:
            if shape:
                window.resize(*shape)
            width, height = window.size()
            name = f"{width}x{height}"
            # The picture is checked once the game has drawn a few frames at the new size; a picture
            # still wrong after that fails with what is wrong in it.
            problems = []

            def picture_right():
                time.sleep(0.25)
                image = window.dump()
                image.save_png(os.path.join(shots, f"{name}.png"))
                problem = check_picture(image, name)
                problems.append(problem)
                return problem is None

            try:
                wait_for(f"{name}: the picture", picture_right, timeout=3)
            except Failure:
                raise Failure(problems[-1]) from None
            x, y, w, h = picture_rect(width, height)
            bar = (x // 2, height // 2) if x > 0 else (width // 2, y // 2) if y > 0 else None
            if bar:
                window.click(*bar, 3)
                time.sleep(0.3)
                after = saved_coins(window, save)
                if after != total:
                    raise Failure(f"{name}: clicks in the bar at {bar} changed the coins {total} -> {after}")
            castle = measure_window.castle_in_window(width, height)
            window.click(*castle, 4)
            time.sleep(0.3)
            after = saved_coins(window, save)
            if after <= total:
                raise Failure(f"{name}: clicks on the castle at {castle} paid nothing ({total} -> {after})")
            total = after
        if game.poll() is not None:
            raise Failure(f"the game ended by itself with status {game.returncode}")
        wheel_scrolls_the_list(window, shots)
        escape_asks_first(window, game, shots)
        log.flush()
        toggles_fullscreen(window, log.name)
        two_escapes_quit(window, game)
        print(f"ok: coins {total} after the clicks at {len(SHAPES)} window shapes, fullscreen and back, "
              f"quit by a second Escape; pictures in {shots}")
    finally:
        if game.poll() is None:
            game.kill()
            game.wait()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--binary", required=True)
    parser.add_argument("--assets", required=True)
    parser.add_argument("--save", required=True)
    parser.add_argument("--work", required=True)
    options = parser.parse_args()
    for tool in ("Xvfb", "xdotool", "xwd"):
        if not shutil.which(tool):
            print(f"skipped: {tool} is not installed")
            return SKIP
    shutil.rmtree(options.work, ignore_errors=True)
    os.makedirs(options.work)
    server, display = measure_window.start_xvfb(options.work, "1600x1600")
    try:
        play(options, display)
    except (Failure, subprocess.SubprocessError, OSError) as error:
        log = os.path.join(options.work, "game.log")
        if os.path.exists(log):
            sys.stderr.write(open(log).read()[-3000:])
        print(f"FAILED: {error}")
        return 1
    finally:
        server.terminate()
        server.wait()
    return 0


if __name__ == "__main__":
    sys.exit(main())
