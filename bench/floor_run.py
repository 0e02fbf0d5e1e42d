#!/usr/bin/env python3
"""The run against the floor of its own transfers.

Makes the scale inputs (32767 records, 200000 queries), records the opens,
reads, writes and closes of one run with strace, and replays them with
bench/replay.c: no program that must make those transfers (the 512-byte
blocks and the flush at every line end are the text rules') can take less.
Then runs the two in turn, pair after pair after a warm-up, and prints the
median ratio of wall and of CPU time, the call counts, and the run's
instruction count under callgrind where valgrind is installed. The honest
floor is also timed touching a working set after each call (TOUCH_LINES
cache lines of TOUCH_KIB, in turn), against the plain one: what a program
pays for coming back to its data after the system's work, which the run's
own gap can be set against.
"""
import os
import re
import resource
import shutil
import statistics
import struct
import subprocess
import sys
import tempfile
import time

from scale_run import RECORDS, write_inputs

QUERIES = 200_000
# About what one answer comes back to: the streams' buffers and state, a
# slot and an entry, the stack; in a set larger than the first-level cache.
TOUCH_LINES = 64
TOUCH_KIB = 64
OPEN = re.compile(r'^open(?:at)?\((?:AT_FDCWD, )?"([^"]*)", ([^)]*)\)\s+= (-?\d+)')
TRANSFER = re.compile(r'^(read|write)\((\d+), .*, (\d+)\)\s+= (-?\d+)')
CLOSE = re.compile(r'^close\((\d+)\)')


def record(binary, folder, typed, console):
    trace = os.path.join(folder, "trace")
    with open(typed) as stdin, open(console, "w") as stdout:
        subprocess.run(["strace", "-qq", "-o", trace, "-s", "0", "-e", "trace=open,openat,read,write,close",
                        binary], cwd=folder, stdin=stdin, stdout=stdout, check=True)
    calls, library_files = [], set()
    counts = {"read": 0, "write": 0}
    with open(trace) as lines:
        for line in lines:
            if match := OPEN.match(line):
                path, flags, result = match.groups()
                fd = int(result)
                if fd < 0:
                    continue
                if path.startswith("/"):  # the loader's and the locale's files: no transfer of the run's
                    library_files.add(fd)
                else:
                    library_files.discard(fd)
                    calls.append(f"o {fd} {'W' if 'O_WRONLY' in flags else 'R'} {path}")
            elif match := TRANSFER.match(line):
                name, fd, size, _ = match.groups()
                if int(fd) not in library_files:
                    counts[name] += 1
                    calls.append(f"{name[0]} {fd} {size}")
            elif match := CLOSE.match(line):
                fd = int(match.group(1))
                if fd in library_files:
                    library_files.discard(fd)
                else:
                    calls.append(f"c {fd}")
    replay_list = os.path.join(folder, "calls")
    with open(replay_list, "w") as out:
        out.write("\n".join(calls) + "\n")
    return replay_list, pack(calls, folder), counts


def pack(calls, folder):
    """The same calls packed for one read: a count, 9 bytes a call (kind,
    descriptor, size, or an open's path index), then the paths."""
    paths, body = [], bytearray()
    for call in calls:
        kind, fd, rest = call.split(" ", 2) if call[0] == "o" else (call.split(" ") + ["0"])[:3]
        if kind == "o":
            mode, path = rest.split(" ", 1)
            body += struct.pack("<cii", b"O" if mode == "W" else b"o", int(fd), len(paths))
            paths.append(path)
        else:
            body += struct.pack("<cii", kind.encode(), int(fd), int(rest))
    packed = os.path.join(folder, "calls.bin")
    with open(packed, "wb") as out:
        out.write(struct.pack("<I", len(calls)) + bytes(body) + b"".join(p.encode() + b"\0" for p in paths))
    return packed


def timed(command, folder, typed, console):
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    start = time.perf_counter()
    with open(typed) as stdin, open(console, "w") as stdout:
        subprocess.run(command, cwd=folder, stdin=stdin, stdout=stdout, check=True)
    wall = time.perf_counter() - start
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    return wall, cpu


def instructions(binary, folder, typed, console, arguments=()):
    if shutil.which("valgrind") is None:
        return None
    out = os.path.join(folder, "callgrind.out")
    with open(typed) as stdin, open(console, "w") as stdout:
        done = subprocess.run(["valgrind", "--tool=callgrind", f"--callgrind-out-file={out}", binary, *arguments],
                              cwd=folder, stdin=stdin, stdout=stdout, stderr=subprocess.PIPE, text=True)
    found = re.search(r"Collected : (\d+)", done.stderr)
    return int(found.group(1)) if found else None


def main():
    if len(sys.argv) < 3:
        sys.exit("usage: floor_run.py build/bench/museums build/bench/replay [pairs]")
    binary, replay = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    pairs = max(9, int(sys.argv[3]) if len(sys.argv) > 3 else 15)
    for tool in ("strace",):
        if shutil.which(tool) is None:
            sys.exit(f"floor run needs {tool}")
    with tempfile.TemporaryDirectory() as folder:
        write_inputs(folder, QUERIES)
        typed = os.path.join(folder, "typed")
        with open(typed, "w") as out:
            out.write("katalog.txt\n")
        console = os.path.join(folder, "console")
        calls, packed, counts = record(binary, folder, typed, console)
        run = [binary]
        floors = {"text": [replay, calls], "packed": [replay, "--packed", packed],
                  "touched": [replay, "--packed", packed, "--touch", str(TOUCH_LINES), str(TOUCH_KIB)]}
        timed(run, folder, typed, console)  # warm-up: the files in the page cache
        for floor in floors.values():
            timed(floor, folder, typed, console + ".floor")
        walls = {name: [] for name in floors}
        cpus = {name: [] for name in floors}
        for _ in range(pairs):
            for name, floor in floors.items():
                run_wall, run_cpu = timed(run, folder, typed, console)
                floor_wall, floor_cpu = timed(floor, folder, typed, console + ".floor")
                walls[name].append((run_wall, floor_wall))
                cpus[name].append((run_cpu, floor_cpu))
        count = instructions(binary, folder, typed, console)
        floor_count = instructions(floors["packed"][0], folder, typed, console + ".floor", floors["packed"][1:])

    def median(values):
        return statistics.median(values)

    print(f"floor run: {RECORDS} records, {QUERIES} queries, the console to a file; "
          f"{counts['read']} reads and {counts['write']} writes replayed")
    # The text floor parses its list inside the time it is given; the packed
    # one takes it in one read, so that its own work is a small share.
    for name, label in (("text", "old floor (its list parsed as text, inside its time)"),
                        ("packed", "honest floor (the list packed, taken in one read)")):
        w, c = walls[name], cpus[name]
        print(f"{label}:")
        print(f"  wall  museums {median(x[0] for x in w) * 1e3:7.1f} ms   replay "
              f"{median(x[1] for x in w) * 1e3:7.1f} ms   ratio {median(x[0] / x[1] for x in w):5.2f} "
              f"(median of {pairs} pairs; target: <= 1.2)")
        print(f"  cpu   museums {median(x[0] for x in c) * 1e3:7.1f} ms   replay "
              f"{median(x[1] for x in c) * 1e3:7.1f} ms   ratio "
              f"{median(x[0] / max(x[1], 1e-4) for x in c):5.2f}")
    touched = [(t[1], p[1]) for t, p in zip(walls["touched"], walls["packed"])]
    touched_cpu = [(t[1], p[1]) for t, p in zip(cpus["touched"], cpus["packed"])]
    print(f"honest floor touching {TOUCH_LINES} lines of {TOUCH_KIB} KiB after each call, against the plain one:")
    print(f"  wall  ratio {median(t / p for t, p in touched):5.2f}   cpu  ratio "
          f"{median(t / max(p, 1e-4) for t, p in touched_cpu):5.2f} (the return to cold data)")
    if count is None:
        print("instructions: valgrind is not installed")
    else:
        print(f"instructions  {count / 1e6:7.1f} M (callgrind, the whole run; target: <= 110 M)")
        if floor_count is not None:
            print(f"instructions  {floor_count / 1e6:7.1f} M in the honest floor's own process")


if __name__ == "__main__":
    main()
