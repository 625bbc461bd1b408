#!/usr/bin/env python3
"""The include-direction check on small trees: upward includes between layers and between engine parts
are found with their lines; includes of the own layer, of the layers below and of outside headers pass."""
import pathlib
import subprocess
import sys
import tempfile
import unittest

CHECKER = pathlib.Path(__file__).resolve().parents[3] / "tools" / "check_includes.py"

LAYERS = "add_subdirectory(engine)\n# state comes next\nadd_subdirectory(state)\nadd_subdirectory(scenes)\n"
ENGINE = "coinkeep_engine_part(base)\ncoinkeep_engine_part(core FOLDERS scene action DEPS ck_engine_base)\n"


def run(files):
    with tempfile.TemporaryDirectory() as root:
        base = pathlib.Path(root)
        tree = {"src/CMakeLists.txt": LAYERS, "src/engine/CMakeLists.txt": ENGINE, **files}
        for name, text in tree.items():
            path = base / name
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_text(text)
        done = subprocess.run([sys.executable, str(CHECKER), root], capture_output=True, text=True)
        return done.returncode, done.stdout


class CheckIncludes(unittest.TestCase):
    def test_downward_and_outside_includes_pass(self):
        code, out = run({
            "src/scenes/screen.cpp": '#include "scenes/screen.h"\n#include "state/rules.h"\n#include "engine/base/vec2.h"\n',
            "src/state/rules.cpp": '#include <vector>\n#include "pugixml.hpp"\n#include "engine/scene/node.h"\n',
            "src/engine/scene/node.cpp": '#include "engine/action/move.h"\n#include "engine/base/vec2.h"\n',
        })
        self.assertEqual(code, 0, out)

    def test_upward_includes_fail_with_their_lines(self):
        code, out = run({
            "src/state/rules.cpp": '#include "state/rules.h"\n\n  #  include "scenes/screen.h"\n',
            "src/engine/base/vec2.h": '#pragma once\n#include "engine/scene/node.h"\n',
            "src/scenes/screen.cpp": '#include "state/rules.h"\n',
        })
        self.assertEqual(code, 1, out)
        self.assertIn('src/state/rules.cpp:3: includes "scenes/screen.h"', out)
        self.assertIn('src/engine/base/vec2.h:2: includes "engine/scene/node.h"', out)
        self.assertNotIn("screen.cpp", out)


if __name__ == "__main__":
    unittest.main()
