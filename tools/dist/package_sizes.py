#!/usr/bin/env python3
"""How much disk the package sets of tools/deps.sh take on a fresh Debian 12: each set with every
package it depends on (recommendations left out, as the scripts install), counted by dpkg's installed
size, leaving out the packages a minimal system has already (priority required or important). Only
installed packages are counted, so run it where the sets are installed.

    tools/dist/package_sizes.py
"""

import os
import subprocess
import sys

DEPS = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "deps.sh")


def package_set(name):
    script = f'source "{DEPS}"; declare -n set={name}; printf "%s\\n" "${{set[@]}}"'
    return subprocess.run(["bash", "-c", script], capture_output=True, text=True, check=True).stdout.split()


def closure(packages):
    out = subprocess.run(["apt-cache", "depends", "--recurse", "--installed", "--no-recommends", "--no-suggests",
                          "--no-conflicts", "--no-breaks", "--no-replaces", "--no-enhances", *packages],
                         capture_output=True, text=True, check=True).stdout
    return {line.strip().strip("<>").split(":")[0] for line in out.splitlines() if not line.startswith(" ")}


def installed():
    out = subprocess.run(["dpkg-query", "-W", "-f=${Package}\t${Installed-Size}\t${Priority}\t${Status}\n"],
                         capture_output=True, text=True, check=True).stdout
    sizes = {}
    for line in out.splitlines():
        name, size, priority, status = line.split("\t")
        if status.endswith(" installed") and priority not in ("required", "important"):
            sizes[name] = int(size or 0)
    return sizes


def main():
    sizes = installed()
    play = closure(package_set("COINKEEP_PLAY_PACKAGES")) & sizes.keys()
    test = closure(package_set("COINKEEP_PLAY_PACKAGES") + package_set("COINKEEP_TEST_PACKAGES")) & sizes.keys()
    run = closure(package_set("COINKEEP_RUNTIME_PACKAGES")) & sizes.keys()
    for label, names in (("play set", play), ("test set, added to the play set", test - play),
                         ("run-time needs", run)):
        print(f"{label}: {len(names)} packages, {sum(sizes[n] for n in names) / 1024:.0f} MiB")
    return 0


if __name__ == "__main__":
    sys.exit(main())
