#!/usr/bin/env python3
"""Installs the build into a fresh prefix and starts the installed program from there: it must find
its own assets with no option (and not the build tree's), print its version and play a script
headless, asking for no promotion information; the desktop entry and the icon must be installed where desktops look for them.
The tree must hold only the program, its assets (those of the build's asset tree, nothing CMake made),
its metadata and its licences, and the program no path of the build.

    install_test.py --build BUILD_DIR --cmake CMAKE --script SCRIPT --work DIR
"""
import argparse
import os
import shutil
import subprocess
import sys


def fail(message):
    print(f"FAILED: {message}")
    sys.exit(1)


# What may be installed, by folder below the prefix; anything else is a fault.
INSTALLED_FOLDERS = ("bin/", "share/coinkeep/assets/", "share/applications/", "share/icons/hicolor/",
                     "share/metainfo/", "share/man/man6/", "share/licenses/coinkeep/")
# The files that must be among them beside the program and the assets.
REQUIRED_FILES = ("share/metainfo/io.github.coinkeep.CoinKeep.metainfo.xml", "share/man/man6/coinkeep.6",
                  "share/licenses/coinkeep/MIT.txt", "share/licenses/coinkeep/CC-BY-4.0.txt")


def files_below(top):
    found = set()
    for folder, _, names in os.walk(top):
        for name in names:
            found.add(os.path.relpath(os.path.join(folder, name), top).replace(os.sep, "/"))
    return found


def check_tree(prefix, build):
    installed = files_below(prefix)
    for path in sorted(installed):
        if not path.startswith(INSTALLED_FOLDERS) or path.startswith("bin/") and path != "bin/coinkeep":
            fail(f"{path} is installed, but it is no part of the program, its assets, metadata or licences")
    for path in REQUIRED_FILES:
        if path not in installed:
            fail(f"{path} is not installed")
    # The built asset tree may also hold what CMake kept there in an older build; only the assets go.
    cmake_own = ("CMakeFiles/", "Makefile", "cmake_install.cmake", "CTestTestfile.cmake")
    built = {p for p in files_below(os.path.join(build, "assets")) if not p.startswith(cmake_own)}
    assets = {p[len("share/coinkeep/assets/"):] for p in installed if p.startswith("share/coinkeep/assets/")}
    if assets != built:
        fail(f"the installed assets differ from the built ones: missing {sorted(built - assets)[:5]}, "
             f"more {sorted(assets - built)[:5]}")
    for name in ("fonts/logotypegothic_LICENSE.txt",):
        if name not in assets:
            fail(f"the font licence {name} is not installed with its font")
    # The program itself, without the debugging information a build with it records its paths in
    # (packagers strip it or map its paths).
    stripped = os.path.join(os.path.dirname(prefix), "coinkeep.stripped")
    subprocess.run(["objcopy", "--strip-debug", os.path.join(prefix, "bin", "coinkeep"), stripped], check=True)
    with open(stripped, "rb") as f:
        program = f.read()
    for path in {os.path.realpath(build), os.path.abspath(build)}:
        if path.encode() in program:
            fail(f"the installed program holds the build's path {path}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    parser.add_argument("--cmake", required=True)
    parser.add_argument("--script", required=True)
    parser.add_argument("--work", required=True)
    options = parser.parse_args()
    shutil.rmtree(options.work, ignore_errors=True)
    prefix = os.path.join(options.work, "prefix")
    os.makedirs(prefix)
    subprocess.run([options.cmake, "--install", options.build, "--prefix", prefix], check=True,
                   stdout=subprocess.DEVNULL)

    check_tree(prefix, options.build)
    program = os.path.join(prefix, "bin", "coinkeep")
    assets = os.path.join(prefix, "share", "coinkeep", "assets")
    icons = [os.path.join(prefix, "share", "icons", "hicolor", f"{size}x{size}", "apps", "coinkeep.png")
             for size in (16, 22, 24, 32, 48, 64, 128, 256)]
    for path in (program, assets, os.path.join(prefix, "share", "applications", "coinkeep.desktop"),
                 os.path.join(prefix, "share", "icons", "hicolor", "scalable", "apps", "coinkeep.svg"), *icons):
        if not os.path.exists(path):
            fail(f"{os.path.relpath(path, prefix)} is not installed")
    entry = open(os.path.join(prefix, "share", "applications", "coinkeep.desktop"), encoding="utf-8").read()
    for line in ("Exec=coinkeep", "Icon=coinkeep", "Type=Application"):
        if line not in entry.splitlines():
            fail(f"the desktop entry has no line {line}")

    version = subprocess.run([program, "--version"], capture_output=True, text=True)
    if version.returncode != 0 or not version.stdout.startswith("coinkeep "):
        fail(f"--version printed {version.stdout!r} with status {version.returncode}")

    data = os.path.join(options.work, "data")
    shots = os.path.join(options.work, "shots")
    # Run from elsewhere, so that nothing is found relative to the working directory.
    run = subprocess.run([program, "--headless", "--strict-assets", "--verbose", "--data-dir", data,
                          "--screenshot-dir", shots, "--script", os.path.abspath(options.script)],
                         cwd=options.work, capture_output=True, text=True, timeout=240)
    if run.returncode != 0:
        sys.stderr.write(run.stderr[-3000:])
        fail(f"the installed program exited with status {run.returncode}")
    used = [line for line in run.stderr.splitlines() if "assets: " in line]
    if not used or os.path.realpath(used[0].split("assets: ", 1)[1]) != os.path.realpath(assets):
        fail(f"the installed program did not use the installed assets: {used}")
    # A desktop build has no promotion address unless one is set: nothing is requested.
    if "no promotion address; nothing requested" not in run.stderr or "tazuad: requesting" in run.stderr:
        fail("the installed program requested promotion information with no address given")
    if not any(name.endswith(".png") for name in os.listdir(shots)):
        fail("the installed program wrote no screenshot")
    print(f"ok: installed into {prefix}, played {os.path.basename(options.script)} from there")
    return 0


if __name__ == "__main__":
    sys.exit(main())
