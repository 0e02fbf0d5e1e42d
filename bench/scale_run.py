#!/usr/bin/env python3
"""Whole run at scale: a catalogue of 32767 records and a million queries.

Times the run and its peak memory, and compares the time with the cost
floor: dd with 512-byte blocks reading the same input bytes and writing the
same amount of output.
"""
import os
import random
import subprocess
import sys
import tempfile
import time

RECORDS = 32767  # the most that the signed 16-bit line count holds
QUERIES = 1_000_000


def catalogue_line(i, rng):
    name = f"Museum {i:05d}"
    price = f"{rng.randrange(1, 100000) / 100:.2f}"
    return f"{name:<18}{'kind':<13}{'Road ' + str(i % 97):<14}{price:>6} 10-18 daily\r\n"


def write_inputs(folder, queries=QUERIES):
    rng = random.Random(20261222)
    with open(os.path.join(folder, "katalog.txt"), "w", newline="") as out:
        out.writelines(catalogue_line(i, rng) for i in range(RECORDS))
    with open(os.path.join(folder, "poisk.dat"), "w", newline="") as out:
        for _ in range(queries):
            roll = rng.random()
            if roll < 0.7:
                out.write(f"Museum {rng.randrange(RECORDS):05d}\r\n")
            elif roll < 0.95:
                out.write(f"Nowhere {rng.randrange(10**6)}\r\n")
            else:
                out.write("\r\n")


def timed(command, folder, stdin=None, stdout=subprocess.DEVNULL):
    start = time.perf_counter()
    done = subprocess.run(command, cwd=folder, stdin=stdin, stdout=stdout,
                          stderr=subprocess.PIPE, text=True)
    seconds = time.perf_counter() - start
    return seconds, done.returncode, done.stderr


def best_of(runs, command, folder, **kwargs):
    return min(timed(command, folder, **kwargs)[0] for _ in range(runs))


def peak_kib(report):
    for line in report.splitlines():
        if line.startswith("peak_memory_kib "):
            return int(line.split()[1])
    sys.exit("no peak memory figure from the launcher")


def main():
    if len(sys.argv) < 3:
        sys.exit("usage: scale_run.py build/bench/museums build/bench/peak_memory [runs]")
    binary = os.path.abspath(sys.argv[1])
    launcher = os.path.abspath(sys.argv[2])
    runs = int(sys.argv[3]) if len(sys.argv) > 3 else 3
    with tempfile.TemporaryDirectory() as folder:
        write_inputs(folder)
        name = os.path.join(folder, "typed")
        with open(name, "w") as typed:
            typed.write("katalog.txt\n")
        console = os.path.join(folder, "console")
        seconds = []
        peak = 0
        for _ in range(runs):
            with open(name) as stdin, open(console, "w") as stdout:
                s, status, report = timed([launcher, binary], folder, stdin=stdin, stdout=stdout)
            peak = max(peak, peak_kib(report))
            if status != 0:
                sys.exit(f"museums ended with status {status}")
            seconds.append(s)
        run = min(seconds)
        catalogue = os.path.getsize(os.path.join(folder, "katalog.txt"))
        queries = os.path.getsize(os.path.join(folder, "poisk.dat"))
        written = os.path.getsize(os.path.join(folder, "res.cpp")) + os.path.getsize(console)
        floor = (2 * best_of(runs, ["dd", "if=katalog.txt", "of=/dev/null", "bs=512"], folder)
                 + best_of(runs, ["dd", "if=poisk.dat", "of=/dev/null", "bs=512"], folder)
                 + best_of(runs, ["dd", "if=/dev/zero", "of=floor.out", "bs=512",
                                  f"count={(written + 511) // 512}"], folder))
        print(f"scale run: {RECORDS} records, {QUERIES} queries; catalogue read twice "
              f"({catalogue} bytes), queries {queries} bytes, written {written} bytes")
        print(f"museums   {run:8.3f} s   (best of {runs})")
        print(f"dd floor  {floor:8.3f} s   (bs=512: the same input read, the same size written)")
        print(f"ratio     {run / floor:8.2f}     (target: <= 3)")
        print(f"peak memory {peak / 1024:6.1f} MiB (target: < 16 MiB)")


if __name__ == "__main__":
    main()
