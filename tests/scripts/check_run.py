#!/usr/bin/env python3
"""Runs coinkeep headless on a script and checks what the run left behind.

The expectations file is JSON:
  "args":        extra command-line arguments (a list)
  "shots":       screenshot names that must exist as PNG files of the right size
  "calls":       host calls that must appear in host.log, in this order (other calls may come between);
                 each is [name] or [name, arg0, arg1, ...] (arguments compared as given)
  "no_calls":    host calls that must not appear
  "call_counts": {name: n}: how many times each named host call must appear in host.log
  "dump":        for each printed state (one per `dump` line, in order), keys and the values they must hold
  "files":       files that must exist in the data directory afterwards
  "texts":       for each `texts` print (in order), the labels it must hold: a text that some label shows,
                 or {"text": ..., "x": ..., "y": ..., "count": n} for labels of that text (at that
                 bottom-left corner, when x and y are given), exactly n of them when count is given
                 (0: none), at least one otherwise; or {"has": [...], "lacks": [...]}: parts of texts
                 that some label must contain, and that no label may contain
  "differences": numeric changes between two printed states: [key, from dump, to dump, min, max]
                 (dumps counted from 1; counters printed as strings are read as integers)
  "repeatable":  true to play the script a second time on a fresh data directory and require the same
                 screenshots, pixel for pixel, and the same printed states: a headless run depends only on its
                 script, --now and --seed
  "kept":        for each `keep NAME` of the script, in the script's order, what the records copied then
                 held: "settings" (keys of settings.plist and their values, null for an absent key),
                 "notifications" (the ids pending in notifications.json, in any order),
                 "notification_texts" (id: the text pending under it), "save" (keys of the save file
                 and their values), "save_unchanged" (true: the save file is the one of the keep listed
                 before it, byte for byte), "calls" and "no_calls" (as above, but only the host calls
                 made since the keep listed before it)
  "data_files":  files copied into the fresh data directory before the run: {name there: path relative
                 to the script's folder}, e.g. a save file for a player who has finished the tutorial
  "promo_server": files served over HTTP on 127.0.0.1 for the run: {path there: path relative to the
                 script's folder}; "{promo}" in "args" and in a served .json or .php file stands for the
                 server's address ("http://127.0.0.1:PORT")
"""
import argparse
import http.server
import json
import os
import plistlib
import shutil
import struct
import subprocess
import sys
import threading


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n":
        return None
    return struct.unpack(">II", head[16:24])


class PromoServer:
    """Serves the files of "promo_server" on 127.0.0.1 at a free port while the runs play."""

    def __init__(self, files, folder):
        served = {}
        self.address = ""
        self.server = None
        if not files:
            return
        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), self.handler(served))
        self.address = f"http://127.0.0.1:{self.server.server_address[1]}"
        for path, source in files.items():
            with open(os.path.join(folder, source), "rb") as f:
                body = f.read()
            if source.endswith((".json", ".php")):
                body = body.replace(b"{promo}", self.address.encode())
            served[path] = body
        threading.Thread(target=self.server.serve_forever, daemon=True).start()

    @staticmethod
    def handler(served):
        class Handler(http.server.BaseHTTPRequestHandler):
            def do_GET(self):
                body = served.get(self.path.split("?")[0])
                self.send_response(200 if body is not None else 404)
                self.send_header("Content-Length", str(len(body or b"")))
                self.end_headers()
                self.wfile.write(body or b"")

            def log_message(self, *args):
                pass

        return Handler

    def close(self):
        if self.server:
            self.server.shutdown()
            self.server.server_close()


def play(options, expect, work, promo=""):
    """Runs the script once on a fresh data directory below `work`."""
    data_dir = os.path.join(work, "data")
    shots_dir = os.path.join(work, "shots")
    os.makedirs(data_dir)
    for name, source in expect.get("data_files", {}).items():
        os.makedirs(os.path.dirname(os.path.join(data_dir, name)), exist_ok=True)
        shutil.copyfile(os.path.join(os.path.dirname(os.path.abspath(options.script)), source),
                        os.path.join(data_dir, name))
    command = [options.binary, "--headless", "--strict-assets", "--data-dir", data_dir, "--assets",
               options.assets, "--screenshot-dir", shots_dir, "--script", options.script]
    command += [arg.replace("{promo}", promo) for arg in expect.get("args", [])]
    env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
    run = subprocess.run(command, capture_output=True, text=True, env=env, timeout=240)
    return run, data_dir, shots_dir


def read_calls(path):
    if not os.path.exists(path):
        return []
    with open(path, encoding="utf-8") as f:
        return [json.loads(line) for line in f if line.strip()]


def missing_calls(calls, wanted_calls):
    """The first wanted call not found in `calls` in order (others may come between), or None."""
    position = 0
    for wanted in wanted_calls:
        name, args = wanted[0], wanted[1:]
        while position < len(calls):
            call = calls[position]
            position += 1
            if call["call"] == name and call["args"][: len(args)] == args:
                break
        else:
            return wanted
    return None


def check_kept(shots_dir, kept):
    """Compares the records copied by each `keep NAME` with what the expectations say of them."""
    failures = []
    calls_before = 0
    save_before = None
    for name, wanted in kept.items():
        folder = os.path.join(shots_dir, name)
        if not os.path.isdir(folder):
            failures.append(f"keep {name}: nothing was kept")
            continue
        for record, key in (("settings.plist", "settings"), ("data.plist", "save")):
            values = {}
            path = os.path.join(folder, record)
            if os.path.exists(path):
                with open(path, "rb") as f:
                    values = plistlib.load(f)
            for field, value in wanted.get(key, {}).items():
                if values.get(field) != value:
                    failures.append(f"keep {name}: {record} {field} is {values.get(field)!r}, expected {value!r}")
        save_path = os.path.join(folder, "data.plist")
        save = open(save_path, "rb").read() if os.path.exists(save_path) else None
        if wanted.get("save_unchanged") and save != save_before:
            failures.append(f"keep {name}: the save file was written since the keep before")
        save_before = save
        pending = []
        pending_path = os.path.join(folder, "notifications.json")
        if os.path.exists(pending_path):
            with open(pending_path, encoding="utf-8") as f:
                pending = json.load(f)
        if "notifications" in wanted and sorted(n["id"] for n in pending) != sorted(wanted["notifications"]):
            failures.append(f"keep {name}: pending notifications {[n['id'] for n in pending]}, "
                            f"expected {wanted['notifications']}")
        texts = {str(n["id"]): n["text"] for n in pending}
        for id_text, text in wanted.get("notification_texts", {}).items():
            if texts.get(id_text) != text:
                failures.append(f"keep {name}: notification {id_text} says {texts.get(id_text)!r}, expected {text!r}")
        calls = read_calls(os.path.join(folder, "host.log"))
        new_calls = calls[calls_before:]
        calls_before = len(calls)
        missing = missing_calls(new_calls, wanted.get("calls", []))
        if missing:
            failures.append(f"keep {name}: host call {missing} missing (or out of order)")
        for unwanted in wanted.get("no_calls", []):
            if any(call["call"] == unwanted for call in new_calls):
                failures.append(f"keep {name}: unexpected host call {unwanted}")
    return failures


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--binary", required=True)
    parser.add_argument("--assets", required=True)
    parser.add_argument("--script", required=True)
    parser.add_argument("--expect", required=True)
    parser.add_argument("--work", required=True)
    options = parser.parse_args()

    with open(options.expect, encoding="utf-8") as f:
        expect = json.load(f)

    shutil.rmtree(options.work, ignore_errors=True)
    promo = PromoServer(expect.get("promo_server"), os.path.dirname(os.path.abspath(options.script)))
    try:
        return check(options, expect, promo.address)
    finally:
        promo.close()


def check(options, expect, promo):
    run, data_dir, shots_dir = play(options, expect, options.work, promo)
    failures = []
    if run.returncode != 0:
        failures.append(f"exit status {run.returncode}\n{run.stderr[-4000:]}")

    for shot in expect.get("shots", []):
        path = os.path.join(shots_dir, shot + ".png")
        size = png_size(path) if os.path.exists(path) else None
        if not size:
            failures.append(f"no screenshot {shot}.png")
        elif size[0] != 640:
            failures.append(f"{shot}.png is {size[0]}x{size[1]}, not 640 wide")

    calls = read_calls(os.path.join(data_dir, "host.log"))
    missing = missing_calls(calls, expect.get("calls", []))
    if missing:
        failures.append(f"host call {missing} missing (or out of order)")
    failures += check_kept(shots_dir, expect.get("kept", {}))
    for name, count in expect.get("call_counts", {}).items():
        made = sum(1 for call in calls if call["call"] == name)
        if made != count:
            failures.append(f"host call {name} made {made} times, expected {count}")
    for unwanted in expect.get("no_calls", []):
        if any(call["call"] == unwanted for call in calls):
            failures.append(f"unexpected host call {unwanted}")

    dumps = []
    prints = []
    for line in run.stdout.splitlines():
        line = line.strip()
        if line.startswith("{"):
            dumps.append(json.loads(line))
        elif line.startswith("texts {"):
            prints.append(json.loads(line[len("texts "):])["texts"])
    for index, wanted in enumerate(expect.get("texts", [])):
        if index >= len(prints):
            failures.append(f"texts {index + 1} was not printed")
            continue
        if isinstance(wanted, dict):
            drawn = [label["text"] for label in prints[index]]
            for part in wanted.get("has", []):
                if not any(part in text for text in drawn):
                    failures.append(f"texts {index + 1}: no label contains {part!r}; drawn: {drawn!r}")
            for part in wanted.get("lacks", []):
                if any(part in text for text in drawn):
                    failures.append(f"texts {index + 1}: a label contains {part!r}")
            continue
        for item in wanted:
            want = {"text": item} if isinstance(item, str) else item
            found = [label for label in prints[index] if label["text"] == want["text"] and
                     all(label[axis] == want[axis] for axis in ("x", "y") if axis in want)]
            count = want.get("count")
            if (count is None and not found) or (count is not None and len(found) != count):
                shown = [label for label in prints[index] if label["text"] == want["text"]]
                failures.append(f"texts {index + 1}: {want} matched {len(found)} labels; with that text: {shown}")
    for index, wanted in enumerate(expect.get("dump", [])):
        if index >= len(dumps):
            failures.append(f"dump {index + 1} was not printed")
            continue
        for key, value in wanted.items():
            if dumps[index].get(key) != value:
                failures.append(f"dump {index + 1}: {key} is {dumps[index].get(key)!r}, expected {value!r}")

    for key, first, second, low, high in expect.get("differences", []):
        if max(first, second) > len(dumps):
            failures.append(f"difference of {key}: dump {max(first, second)} was not printed")
            continue
        change = int(dumps[second - 1].get(key, 0)) - int(dumps[first - 1].get(key, 0))
        if not low <= change <= high:
            failures.append(f"{key} changed by {change} from dump {first} to dump {second}, "
                            f"expected {low} to {high}")

    for name in expect.get("files", []):
        if not os.path.exists(os.path.join(data_dir, name)):
            failures.append(f"no {name} in the data directory")

    if expect.get("repeatable"):
        again, _, again_shots = play(options, expect, os.path.join(options.work, "again"), promo)
        for shot in expect.get("shots", []):
            first_path = os.path.join(shots_dir, shot + ".png")
            second_path = os.path.join(again_shots, shot + ".png")
            if not os.path.exists(first_path) or not os.path.exists(second_path):
                continue
            with open(first_path, "rb") as first, open(second_path, "rb") as second:
                if first.read() != second.read():
                    failures.append(f"{shot}.png differs between two runs of the same script")
        if [line for line in again.stdout.splitlines() if line.startswith("{")] != \
                [line for line in run.stdout.splitlines() if line.startswith("{")]:
            failures.append("the printed states differ between two runs of the same script")

    if failures:
        print("\n".join(failures))
        return 1
    print(f"{os.path.basename(options.script)}: {len(expect.get('shots', []))} shots, {len(calls)} host calls, "
          f"{len(dumps)} dumps checked")
    return 0


if __name__ == "__main__":
    sys.exit(main())
