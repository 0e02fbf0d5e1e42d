#!/usr/bin/env python3
"""The check, the export and the import against the run and their peers.

Makes the scale inputs (32767 records, 55 % of them in Russian, and 200000
queries), then runs, round after round after a warm-up, each path beside
its peer: --check beside the classic run of the same catalogue; the CSV and
the JSON export beside Miller writing the same records from the CSV that
the export wrote (mlr --icsv --ocsv cat, mlr --icsv --ojson cat: the same
records read and written in that format); the CSV import beside the
classic run. Prints the median ratios of wall and of CPU time, each path's
peak memory, and its instruction count under callgrind where valgrind is
installed. A peer that is not installed is skipped, with the reason.
"""
import os
import random
import shutil
import statistics
import subprocess
import sys
import tempfile

from floor_run import QUERIES, instructions, timed
from scale_run import RECORDS, peak_kib, write_inputs

NAMES = ["Музей", "Галерея", "Дом-музей", "Усадьба", "Палаты"]
KINDS = ["живопись", "история", "скульптура", "техника", "природа"]
STREETS = ["ул. Ленина", "пр. Мира", "наб. Невы", "ул. Садовая", "пер. Тихий"]


def russian_line(i, rng):
    """A record in Russian, or one in English as scale_run writes them,
    55 in a hundred in Russian."""
    if rng.random() >= 0.55:
        name, kind, address = f"Museum {i:05d}", "kind", f"Road {i % 97}"
    else:
        name, kind, address = f"{rng.choice(NAMES)} {i:05d}", rng.choice(KINDS), f"{rng.choice(STREETS)} {i % 97}"
    price = f"{rng.randrange(1, 100000) / 100:.2f}"
    return f"{name:<18.18}{kind:<13.13}{address:<14.14}{price:>6} 10-18 daily\r\n"


def write_catalogue(folder):
    rng = random.Random(20261226)
    with open(os.path.join(folder, "katalog.txt"), "w", encoding="cp866", newline="") as out:
        out.writelines(russian_line(i, rng) for i in range(RECORDS))


def peak_memory(launcher, command, folder, typed):
    with open(typed) as stdin:
        done = subprocess.run([launcher, *command], cwd=folder, stdin=stdin, stdout=subprocess.DEVNULL,
                              stderr=subprocess.PIPE, text=True)
    return peak_kib(done.stderr)


def main():
    if len(sys.argv) < 3:
        sys.exit("usage: exchange_run.py build/bench/museums build/bench/peak_memory [rounds]")
    binary, launcher = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    rounds = max(5, int(sys.argv[3]) if len(sys.argv) > 3 else 11)
    mlr = shutil.which("mlr")
    with tempfile.TemporaryDirectory() as folder:
        write_inputs(folder, QUERIES)
        write_catalogue(folder)
        typed = os.path.join(folder, "typed")
        with open(typed, "w") as out:
            out.write("katalog.txt\n")
        out = os.path.join(folder, "out")
        classic = [binary]
        # What each path runs, and its peer; the CSV is the export's own.
        paths = [
            ("check", [binary, "--check", "katalog.txt"], ("the classic run", classic), "<= 1.5"),
            ("export=csv", [binary, "--export=csv", "-o", "export.csv", "katalog.txt"],
             ("mlr --icsv --ocsv cat", [mlr, "--icsv", "--ocsv", "cat", "records.csv"] if mlr else None), ">= 1.5"),
            ("export=json", [binary, "--export=json", "-o", "export.json", "katalog.txt"],
             ("mlr --icsv --ojson cat", [mlr, "--icsv", "--ojson", "cat", "records.csv"] if mlr else None), ">= 1.5"),
            ("import=csv", [binary, "--import=csv", "-o", "imported.txt", "records.csv"],
             ("the classic run", classic), None),
        ]
        subprocess.run([binary, "--export=csv", "-o", "records.csv", "katalog.txt"], cwd=folder, check=True)
        for _, ours, (_, peer), _ in paths:  # warm-up: the files in the page cache
            timed(ours, folder, typed, out)
            if peer:
                timed(peer, folder, typed, out + ".peer")
        walls = {name: [] for name, *_ in paths}
        cpus = {name: [] for name, *_ in paths}
        for _ in range(rounds):
            for name, ours, (_, peer), _ in paths:
                if peer is None:
                    continue
                our_wall, our_cpu = timed(ours, folder, typed, out)
                peer_wall, peer_cpu = timed(peer, folder, typed, out + ".peer")
                walls[name].append((our_wall, peer_wall))
                cpus[name].append((our_cpu, peer_cpu))
        peaks = {name: peak_memory(launcher, ours, folder, typed) for name, ours, *_ in paths}
        peaks["classic"] = peak_memory(launcher, classic, folder, typed)
        counts = {name: instructions(ours[0], folder, typed, out, ours[1:]) for name, ours, *_ in paths}
        counts["classic"] = instructions(binary, folder, typed, out)

    median = statistics.median
    print(f"exchange run: {RECORDS} records, 55 % in Russian; the classic run with {QUERIES} queries, "
          f"its console to a file")
    print(f"classic run: peak memory {peaks['classic'] / 1024:6.1f} MiB" +
          (f", instructions {counts['classic'] / 1e6:7.1f} M" if counts["classic"] else ""))
    for name, _, (peer_name, peer), target in paths:
        print(f"--{name} against {peer_name}:")
        if peer is None:
            print("  skipped: Miller (mlr, Debian package miller) is not installed")
        else:
            w, c = walls[name], cpus[name]
            # The check and the import are held to the run's time; the
            # exports are to be ahead of their peer by the target.
            ahead = target == ">= 1.5"
            ratio = (lambda x: x[1] / max(x[0], 1e-4)) if ahead else (lambda x: x[0] / max(x[1], 1e-4))
            said = "peer / museums" if ahead else "museums / peer"
            goal = f"; target: {target}" if target else ""
            print(f"  wall  museums {median(x[0] for x in w) * 1e3:7.1f} ms   peer "
                  f"{median(x[1] for x in w) * 1e3:7.1f} ms   {said} {median(ratio(x) for x in w):5.2f} "
                  f"(median of {rounds} rounds{goal})")
            print(f"  cpu   museums {median(x[0] for x in c) * 1e3:7.1f} ms   peer "
                  f"{median(x[1] for x in c) * 1e3:7.1f} ms   {said} {median(ratio(x) for x in c):5.2f}")
        count = counts[name]
        print(f"  peak memory {peaks[name] / 1024:6.1f} MiB" +
              (f", instructions {count / 1e6:7.1f} M (callgrind)" if count else ", instructions: valgrind is not installed"))


if __name__ == "__main__":
    main()
