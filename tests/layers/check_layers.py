#!/usr/bin/env python3
"""Checks that each library sees only the source folders of its layer and those below.

A header of each folder is preprocessed with the very compile command the build uses for a
source of each library (from the build's compile_commands.json): flags, definitions and
include path as they are. The header must be found where the library's layer may use its
folder and must fail as not found everywhere else, so that an engine source that includes
"game/..." does not compile.

  tests/layers/check_layers.py BUILD_DIR
"""

import concurrent.futures
import json
import os
import re
import shlex
import subprocess
import sys
import tempfile

# Library: a source of it whose compile command stands for the whole library. The glyph
# and platform libraries exist in window builds only.
LIBRARIES = {
    "spinhole_engine": "engine/core/log.cpp",
    "spinhole_glyphs": "engine/platform/font_atlas.cpp",
    "spinhole_platform": "engine/platform/window_app.cpp",
    "spinhole_sdk": "sdk/crash/crash_reporter.cpp",
    "spinhole_game": "game/foundation/texts.cpp",
    "spinhole_sim": "apps/sim/simulator.cpp",
}
OPTIONAL = {"spinhole_glyphs", "spinhole_platform"}

# Folder: a header in it.
HEADERS = {
    "engine": "engine/core/log.h",
    "sdk": "sdk/crash/crash_reporter.h",
    "game": "game/foundation/texts.h",
    "apps": "apps/sim/simulator.h",
}

# The folders each library may include from.
ENGINE = {"engine"}
MAY_USE = {
    "spinhole_engine": ENGINE,
    "spinhole_glyphs": ENGINE,
    "spinhole_platform": ENGINE,
    "spinhole_sdk": ENGINE | {"sdk"},
    "spinhole_game": ENGINE | {"sdk", "game"},
    "spinhole_sim": ENGINE | {"sdk", "game", "apps"},
}


def find_commands(build_dir):
    with open(os.path.join(build_dir, "compile_commands.json")) as f:
        entries = json.load(f)
    found = {}
    for library, source in LIBRARIES.items():
        for entry in entries:
            if entry["file"].replace(os.sep, "/").endswith("/" + source):
                args = entry.get("arguments") or shlex.split(entry["command"])
                found[library] = (entry["directory"], args)
                break
    return found


def probe_command(args, probe):
    """The compile command with its source and object file left out, preprocessing `probe`."""
    kept = []
    skip = False
    for arg in args:
        if skip:
            skip = False
        elif arg in ("-o", "-c"):
            skip = True
        else:
            kept.append(arg)
    return kept + ["-E", "-o", os.devnull, probe]


def check(directory, args, header, allowed, scratch):
    probe = os.path.join(scratch, header.replace("/", "_") + ".cpp")
    with open(probe, "w") as f:
        f.write(f'#include "{header}"\n')
    run = subprocess.run(probe_command(args, probe), cwd=directory, capture_output=True,
                         text=True)
    if allowed:
        return run.returncode == 0, run.stderr.strip()
    not_found = re.search(re.escape(header) + r"'?:? (No such file or directory|file not found)",
                          run.stderr)
    return run.returncode != 0 and not_found is not None, run.stderr.strip() or "it was found"


def main():
    if len(sys.argv) != 2:
        print("usage: check_layers.py BUILD_DIR", file=sys.stderr)
        return 2
    commands = find_commands(sys.argv[1])
    missing = [lib for lib in LIBRARIES if lib not in commands and lib not in OPTIONAL]
    if missing:
        print(f"no compile command for {', '.join(missing)} in compile_commands.json")
        return 1
    failures = 0
    with tempfile.TemporaryDirectory(prefix="spinhole-layers-") as scratch:
        cases = [(lib, folder) for lib in commands for folder in HEADERS]
        with concurrent.futures.ThreadPoolExecutor(4) as pool:
            results = pool.map(
                lambda case: check(*commands[case[0]], HEADERS[case[1]],
                                   case[1] in MAY_USE[case[0]], scratch), cases)
            for (lib, folder), (ok, detail) in zip(cases, results):
                verdict = "sees" if folder in MAY_USE[lib] else "must not see"
                print(f"{'ok  ' if ok else 'FAIL'} {lib} {verdict} {HEADERS[folder]}")
                if not ok:
                    failures += 1
                    print("     " + detail.replace("\n", "\n     "))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
