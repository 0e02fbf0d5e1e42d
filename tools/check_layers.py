#!/usr/bin/env python3
"""Checks that each file under src/ includes only its own layer and those below.

The layers, bottom up, in the order CMakeLists.txt builds them: charsets;
platform and arithmetic; textio; console; records; run and check;
exchange; program. Folders of one rank are siblings and include nothing of
each other. Every quoted include names its folder under src/
(the build gives src/ as the one include root), so the folder is the
layer. A unit's test (*_test.cpp) may also include the helpers in tests/.

Usage: check_layers.py [SRC]   checks the tree (src/ by default)
       check_layers.py --self-test   checks the rule against planted cases
"""

import pathlib
import re
import sys

RANKS = {
    "charsets": 0,
    "platform": 1,
    "arithmetic": 1,
    "textio": 2,
    "console": 3,
    "records": 4,
    "run": 5,
    "check": 5,
    "exchange": 6,
    "program": 7,
}
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]*)"')


def verdict(file, include):
    """None when FILE (a path under src/, with '/') may include INCLUDE; else why not."""
    layer = file.split("/")[0]
    if layer not in RANKS:
        return f"{layer}/ is no layer: add it to the table in tools/check_layers.py"
    if "/" not in include:
        return "includes from src/ name their folder"
    folder = include.split("/")[0]
    if folder == "tests":
        return None if file.endswith("_test.cpp") else "only a unit's test includes tests/"
    if folder not in RANKS:
        return f"{folder}/ is no layer"
    if folder == layer or RANKS[folder] < RANKS[layer]:
        return None
    if RANKS[folder] == RANKS[layer]:
        return f"{layer} and {folder} are siblings: neither includes the other"
    return f"{layer} is below {folder}"


def check(src):
    faults = []
    for path in sorted(src.rglob("*")):
        if path.suffix not in (".h", ".cpp", ".c") or not path.is_file():
            continue
        file = path.relative_to(src).as_posix()
        lines = path.read_text(encoding="utf-8", errors="replace").splitlines()
        for number, line in enumerate(lines, 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            why = verdict(file, match.group(1))
            if why:
                faults.append(f"{src.as_posix()}/{file}:{number}: includes \"{match.group(1)}\": {why}")
    return faults


# (file, include, allowed): each kind of violation, and the allowed cases
# nearest to it.
CASES = [
    ("records/reader.cpp", "textio/input_stream.h", True),
    ("records/reader.cpp", "records/museum.h", True),
    ("program/main.cpp", "run/run.h", True),
    ("program/main.cpp", "check/check.h", True),
    ("exchange/export.h", "check/check.h", True),
    ("run/run.cpp", "charsets/charset.h", True),
    ("charsets/charset.cpp", "records/museum.h", False),
    ("platform/windows.cpp", "charsets/unicode.h", True),
    ("textio/input_stream.h", "charsets/decoder.h", True),
    ("console/terminal_streams.h", "charsets/cp866.h", True),
    ("charsets/cp866.cpp", "platform/platform.h", False),
    ("charsets/wide_text.cpp", "console/console.h", False),
    ("charsets/charset.cpp", "arithmetic/extended.h", False),
    ("check/check.cpp", "exchange/export.h", False),
    ("exchange/export.cpp", "program/options.h", False),
    ("textio/real_render.cpp", "arithmetic/extended.h", True),
    ("textio/real_render.cpp", "records/museum.h", False),
    ("console/console.cpp", "records/museum.h", False),
    ("records/report.cpp", "run/run.h", False),
    ("run/run.cpp", "check/check.h", False),
    ("check/check.cpp", "run/guards.h", False),
    ("run/run.cpp", "program/options.h", False),
    ("platform/posix.cpp", "arithmetic/extended.h", False),
    ("arithmetic/portable_extended.cpp", "platform/platform.h", False),
    ("textio/number_read_test.cpp", "tests/labelled_case.h", True),
    ("textio/number_read.cpp", "tests/labelled_case.h", False),
    ("textio/number_read.h", "tests/labelled_case.h", False),
    ("textio/number_read_test.cpp", "records/museum.h", False),
    ("records/search_test.cpp", "textio/input_stream.h", True),
    ("charsets/cp866.cpp", "cp866.h", False),
    ("charsets/cp866.cpp", "gui/window.h", False),
    ("gui/window.cpp", "platform/platform.h", False),
]


def self_test():
    wrong = [case for case in CASES if (verdict(case[0], case[1]) is None) != case[2]]
    for file, include, allowed in wrong:
        expected = "allowed" if allowed else "refused"
        print(f"check_layers self-test: {file} including {include} should be {expected}")
    return not wrong


def main(argv):
    if argv[1:] == ["--self-test"]:
        return 0 if self_test() else 1
    src = pathlib.Path(argv[1] if len(argv) > 1 else "src")
    if not src.is_dir():
        print(f"check_layers: no folder {src}")
        return 1
    faults = check(src)
    for fault in faults:
        print(fault)
    if faults:
        print(f"check_layers: {len(faults)} include(s) against the layers")
        return 1
    print("check_layers: every include under src/ keeps to the layers")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
