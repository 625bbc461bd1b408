#!/usr/bin/env python3
"""Plays the game in a real window on a private X server (Xvfb) for a given time on a given save and
prints the frames a second that reach the window, the CPU share of one core and the peak memory.

    tools/measure_window.py [--binary build/hosts/desktop/coinkeep] [--assets build/assets]
                            [--save tools/measure/busy_castle.plist] [--seconds 10] [--warmup 3]
                            [--size WxH] [--no-taps] [--software]

The save is copied into a fresh data directory with its dates moved to the present, so that no
login bonus or time-away window covers the castle. While measuring, the castle is clicked ten times
a second (a running tap combo). Frames are counted by a small library loaded into the game that
counts the presents of the window's renderer and the updates of the window's own surface (a frame
whose picture did not change sends none); CPU time is the process's (all its threads) from
/proc over the measured seconds; peak memory is its maximum resident set. --software asks SDL for
its software renderer in the window as well.
"""
import argparse
import datetime
import os
import re
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DESIGN_WIDTH, DESIGN_HEIGHT = 640, 1136
CASTLE = (320, 860)  # design units, from the bottom left


def free_display():
    for number in range(90, 190):
        if not os.path.exists(f"/tmp/.X11-unix/X{number}") and not os.path.exists(f"/tmp/.X{number}-lock"):
            return number
    raise RuntimeError("no free X display number")


def start_xvfb(workdir, screen="1280x1024"):
    number = free_display()
    log = open(os.path.join(workdir, "xvfb.log"), "w")
    server = subprocess.Popen(["Xvfb", f":{number}", "-screen", "0", f"{screen}x24", "-nolisten", "tcp"],
                              stdout=log, stderr=log)
    deadline = time.monotonic() + 10
    while not os.path.exists(f"/tmp/.X11-unix/X{number}"):
        if server.poll() is not None or time.monotonic() > deadline:
            raise RuntimeError("Xvfb did not start")
        time.sleep(0.05)
    return server, f":{number}"


def build_counter(workdir):
    library = os.path.join(workdir, "present_counter.so")
    subprocess.run(["cc", "-O2", "-shared", "-fPIC", "-o", library,
                    os.path.join(ROOT, "tools/measure/present_counter.c"), "-ldl"], check=True)
    return library


def refresh_dates(text):
    """The save's clock fields moved to now: no login bonus, no time away, no visitor soon."""
    now = int(time.time())
    today = int(datetime.date.today().strftime("%Y%m%d"))
    values = {"_lastSaveTime": now, "_lastLoginBonusDate": today, "_startGameDate": today,
              "_nextPrincessTime": now + 10**6, "_nextOwlTime": now + 10**6}
    for key, value in values.items():
        text = re.sub(rf"(<key>{key}</key>\s*<integer>)-?\d+(</integer>)", rf"\g<1>{value}\g<2>", text)
    return text


def window_geometry(display, window):
    out = subprocess.run(["xdotool", "getwindowgeometry", "--shell", window], env=dict(os.environ, DISPLAY=display),
                         capture_output=True, text=True, check=True).stdout
    fields = dict(line.split("=", 1) for line in out.split())
    return int(fields["X"]), int(fields["Y"]), int(fields["WIDTH"]), int(fields["HEIGHT"])


def castle_in_window(width, height):
    """Where the castle is drawn in a window of this size: the picture scaled to fit and centred."""
    scale = min(width / DESIGN_WIDTH, height / DESIGN_HEIGHT)
    left = (width - DESIGN_WIDTH * scale) / 2
    top = (height - DESIGN_HEIGHT * scale) / 2
    return int(left + CASTLE[0] * scale), int(top + (DESIGN_HEIGHT - CASTLE[1]) * scale)


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def peak_memory_kib(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    return 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--binary", default=os.path.join(ROOT, "build/hosts/desktop/coinkeep"))
    parser.add_argument("--assets", default=os.path.join(ROOT, "build/assets"))
    parser.add_argument("--save", default=os.path.join(ROOT, "tools/measure/busy_castle.plist"))
    parser.add_argument("--seconds", type=float, default=10)
    parser.add_argument("--warmup", type=float, default=3)
    parser.add_argument("--size", help="resize the window to WxH before measuring")
    parser.add_argument("--no-taps", action="store_true", help="do not click the castle")
    parser.add_argument("--software", action="store_true", help="SDL's software renderer in the window")
    options = parser.parse_args()
    for tool in ("Xvfb", "xdotool", "cc"):
        if not shutil.which(tool):
            sys.exit(f"measure_window: {tool} is needed")

    with tempfile.TemporaryDirectory(prefix="coinkeep-measure-") as workdir:
        server, display = start_xvfb(workdir)
        game = None
        try:
            library = build_counter(workdir)
            counter = os.path.join(workdir, "presents")
            with open(counter, "wb") as out:
                out.write(bytes(8))
            data = os.path.join(workdir, "data")
            os.makedirs(data)
            with open(options.save, encoding="utf-8") as src, open(os.path.join(data, "data.plist"), "w",
                                                                  encoding="utf-8") as dst:
                dst.write(refresh_dates(src.read()))
            env = dict(os.environ, DISPLAY=display, SDL_AUDIODRIVER="dummy", LD_PRELOAD=library,
                       COINKEEP_PRESENT_COUNTER=counter, XDG_DATA_HOME=workdir)
            env.pop("WAYLAND_DISPLAY", None)
            if options.software:
                env["SDL_RENDER_DRIVER"] = "software"
            log = open(os.path.join(workdir, "game.log"), "w")
            game = subprocess.Popen([options.binary, "--data-dir", data, "--assets", options.assets,
                                     "--promo-url", "none"], env=env, stdout=log, stderr=log)
            xenv = dict(os.environ, DISPLAY=display)
            found = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name", "Coin Keep"],
                                   env=xenv, capture_output=True, text=True, timeout=30)
            window = found.stdout.split()[0]
            if options.size:
                width, height = (int(v) for v in options.size.lower().split("x"))
                subprocess.run(["xdotool", "windowsize", window, str(width), str(height)], env=xenv, check=True)
            time.sleep(options.warmup)
            _, _, width, height = window_geometry(display, window)
            castle = castle_in_window(width, height)

            def presents():
                with open(counter, "rb") as f:
                    return struct.unpack("<Q", f.read(8))[0]

            start_wall, start_cpu, start_frames = time.monotonic(), cpu_seconds(game.pid), presents()
            end = start_wall + options.seconds
            while time.monotonic() < end:
                if not options.no_taps:
                    subprocess.run(["xdotool", "mousemove", "--window", window, str(castle[0]), str(castle[1]),
                                    "click", "1"], env=xenv, check=True)
                time.sleep(0.1)
                if game.poll() is not None:
                    raise RuntimeError("the game ended while being measured")
            wall = time.monotonic() - start_wall
            cpu = cpu_seconds(game.pid) - start_cpu
            frames = presents() - start_frames
            peak = peak_memory_kib(game.pid)
            game.send_signal(signal.SIGTERM)
            game.wait(timeout=30)
            game = None
        except Exception as error:
            if game is not None:
                game.kill()
                game.wait()
            log_path = os.path.join(workdir, "game.log")
            if os.path.exists(log_path):
                sys.stderr.write(open(log_path).read()[-4000:])
            sys.exit(f"measure_window: {error}")
        finally:
            server.terminate()
            server.wait()
    print(f"window {width}x{height}: {frames / wall:.1f} frames a second, {100 * cpu / wall:.0f} % of one core, "
          f"peak memory {peak / 1024:.1f} MiB (over {wall:.1f} s)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
