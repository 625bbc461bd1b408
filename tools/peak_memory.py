#!/usr/bin/env python3
"""Plays a script headless on a fresh data directory and prints the run's peak memory (maximum
resident set size) and its wall time.

    tools/peak_memory.py [--binary build/hosts/desktop/coinkeep] [--assets build/assets] SCRIPT [ARGS...]
"""
import argparse
import os
import resource
import subprocess
import sys
import tempfile
import time


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    parser = argparse.ArgumentParser()
    parser.add_argument("--binary", default=os.path.join(root, "build/hosts/desktop/coinkeep"))
    parser.add_argument("--assets", default=os.path.join(root, "build/assets"))
    parser.add_argument("script")
    parser.add_argument("args", nargs=argparse.REMAINDER)
    options = parser.parse_args()
    with tempfile.TemporaryDirectory() as data_dir:
        command = [options.binary, "--headless", "--data-dir", data_dir, "--assets", options.assets,
                   "--screenshot-dir", os.path.join(data_dir, "shots"), "--promo-url", "none",
                   "--script", options.script] + options.args
        env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
        started = time.monotonic()
        run = subprocess.run(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        seconds = time.monotonic() - started
    if run.returncode != 0:
        sys.stderr.write(run.stderr)
        return run.returncode
    peak_kib = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss
    print(f"peak memory {peak_kib / 1024:.1f} MiB, wall time {seconds:.2f} s")
    return 0


if __name__ == "__main__":
    sys.exit(main())
