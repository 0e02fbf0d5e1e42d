#!/usr/bin/env python3
"""The runs in another character set against the pipelines they replace.

Makes a catalogue of 32767 records, 55 % of them with Cyrillic names, and
200000 queries, in code page 866 and in each set that -f reads; then runs,
round after round after a warm-up, the classic run (typed, in code page
866, as floor_run.py runs it), each path (the catalogue named) and its peer:
  -f SET    against iconv -f SET -t CP866 of both files, the catalogue piped
            to the program on standard input (museums -);
  -t utf-8  against the program with its console piped to
            iconv -f CP866 -t UTF-8 and its report converted after it;
a peer skipped, with the reason, where iconv or its set is missing.
Prints the medians of each path's time over the classic run's (target:
-f <= 1.3, -t <= 1.2) and of the peer's over the path's (above 1: the path
is ahead), wall and CPU, the instruction counts under callgrind where
valgrind is installed, and the peak memory of each path.
"""
import os
import random
import re
import resource
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

from scale_run import RECORDS, peak_kib

QUERIES = 200_000
CYRILLIC_SHARE = 0.55
CYRILLIC_NAMES = ("Музей", "Галерея", "Усадьба", "Дом-музей", "Выставка")
# The path's set as Python and iconv name it.
FROM_SETS = (("utf-8", "utf-8", "UTF-8"), ("cp1251", "cp1251", "CP1251"), ("koi8-r", "koi8_r", "KOI8-R"))


def record_name(i, cyrillic):
    return f"{CYRILLIC_NAMES[i % len(CYRILLIC_NAMES)]} {i:05d}" if cyrillic else f"Museum {i:05d}"


def write_texts():
    """The catalogue and the queries as text, each line with its CR LF."""
    rng = random.Random(20261226)
    names = [record_name(i, rng.random() < CYRILLIC_SHARE) for i in range(RECORDS)]
    catalogue = "".join(f"{name:<18}{'kind':<13}{'Road ' + str(i % 97):<14}"
                        f"{rng.randrange(1, 100000) / 100:>6.2f} 10-18 daily\r\n" for i, name in enumerate(names))
    queries = []
    for _ in range(QUERIES):
        roll = rng.random()
        if roll < 0.7:
            queries.append(names[rng.randrange(RECORDS)] + "\r\n")
        elif roll < 0.95:
            queries.append(f"Nowhere {rng.randrange(10**6)}\r\n")
        else:
            queries.append("\r\n")
    return catalogue, "".join(queries)


def write_inputs(folder):
    """katalog.txt and poisk.dat in code page 866, and a folder of the two
    for each set that -f reads."""
    catalogue, queries = write_texts()
    for subfolder, codec in [("cp866", "cp866")] + [(name, codec) for name, codec, _ in FROM_SETS]:
        os.makedirs(os.path.join(folder, subfolder))
        for name, text in (("katalog.txt", catalogue), ("poisk.dat", queries)):
            with open(os.path.join(folder, subfolder, name), "wb") as out:
                out.write(text.encode(codec))


def started(command, path, console, **kwargs):
    """The command in the path's folder, its console to a file there; the
    classic run typed, as the old program's was: its catalogue's name on
    standard input."""
    with open(os.path.join(path.folder, console), "w") as stdout:
        if not path.typed:
            return subprocess.run(command, cwd=path.folder, stdin=subprocess.DEVNULL, stdout=stdout,
                                  stderr=subprocess.PIPE, **kwargs)
        with open(os.path.join(path.folder, "typed")) as stdin:
            return subprocess.run(command, cwd=path.folder, stdin=stdin, stdout=stdout, stderr=subprocess.PIPE,
                                  **kwargs)


def timed(command, path, console):
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    start = time.perf_counter()
    done = started(command, path, console)
    wall = time.perf_counter() - start
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    if done.returncode != 0:
        sys.exit(f"{' '.join(command)} ended with status {done.returncode}: {done.stderr.decode()}")
    return wall, (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)


class Path:
    """A run: its folder, its arguments, the file its console goes to, its
    peer's shell command (None, with the reason, where it cannot run) and
    its target over the classic run."""

    def __init__(self, label, folder, arguments, console, peer=None, target=None, typed=False):
        self.label, self.folder, self.arguments, self.console = label, folder, arguments, console
        self.typed = typed
        self.peer, self.target, self.skipped = peer, target, None
        self.times, self.peer_times = [], []
        self.count = self.peak = None


def iconv_lacks(name):
    """Why iconv cannot convert between the set and code page 866; None
    where it can."""
    if shutil.which("iconv") is None:
        return "iconv is not installed"
    for source, target in ((name, "CP866"), ("CP866", name)):
        if subprocess.run(["iconv", "-f", source, "-t", target], input=b"", capture_output=True).returncode != 0:
            return f"this iconv has no {name}"
    return None


def paths(binary, folder):
    out = []
    for name, _, iconv_name in FROM_SETS:
        peer = (f"iconv -f {iconv_name} -t CP866 poisk.dat > ../peer/poisk.dat && "
                f"iconv -f {iconv_name} -t CP866 katalog.txt | (cd ../peer && '{binary}' -)")
        out.append(Path(f"-f {name}", os.path.join(folder, name), ["-f", name, "katalog.txt"], "console", peer, 1.3))
        out[-1].skipped = iconv_lacks(iconv_name)
    peer = f"'{binary}' katalog.txt | iconv -f CP866 -t UTF-8 && iconv -f CP866 -t UTF-8 res.cpp > res.utf8"
    out.append(Path("-t utf-8", os.path.join(folder, "cp866"), ["-t", "utf-8", "-o", "res.utf8", "katalog.txt"],
                    "console.utf8", peer, 1.2))
    out[-1].skipped = iconv_lacks("UTF-8")
    return out


def instructions(binary, path):
    if shutil.which("valgrind") is None:
        return None
    out = os.path.join(path.folder, "callgrind.out")
    done = started(["valgrind", "--tool=callgrind", f"--callgrind-out-file={out}", binary, *path.arguments], path,
                   path.console, text=True)
    found = re.search(r"Collected : (\d+)", done.stderr)
    return int(found.group(1)) if found else None


def peak_memory(launcher, binary, path):
    return peak_kib(started([launcher, binary, *path.arguments], path, path.console, text=True).stderr)


def median(values):
    return statistics.median(values)


def measure(binary, launcher, folder, rounds):
    classic = Path("classic", os.path.join(folder, "cp866"), [], "console", typed=True)
    with open(os.path.join(classic.folder, "typed"), "w") as out:
        out.write("katalog.txt\n")
    runs = paths(binary, folder)
    os.makedirs(os.path.join(folder, "peer"))

    def each(path):
        path.times.append(timed([binary, *path.arguments], path, path.console))
        if path.peer is not None and path.skipped is None:
            path.peer_times.append(timed(["sh", "-c", path.peer], path, path.console + ".peer"))

    for path in [classic] + runs:  # warm-up: the files in the page cache
        each(path)
        path.times, path.peer_times = [], []
    for _ in range(rounds):
        for path in [classic] + runs:
            each(path)
    for path in [classic] + runs:
        path.count = instructions(binary, path)
        path.peak = peak_memory(launcher, binary, path)
    return classic, runs


def main():
    if len(sys.argv) < 3:
        sys.exit("usage: charset_run.py build/bench/museums build/bench/peak_memory [rounds]")
    binary, launcher = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    rounds = max(5, int(sys.argv[3]) if len(sys.argv) > 3 else 11)
    with tempfile.TemporaryDirectory() as folder:
        write_inputs(folder)
        classic, runs = measure(binary, launcher, folder, rounds)

    def counted(path):
        if path.count is None:
            return "instructions: valgrind is not installed"
        return f"instructions {path.count / 1e6:6.1f} M (callgrind)   peak memory {path.peak / 1024:5.1f} MiB"

    print(f"charset run: {RECORDS} records ({CYRILLIC_SHARE:.0%} of them Cyrillic names), {QUERIES} queries, "
          f"the console to a file; medians of {rounds} interleaved rounds")
    print(f"classic run: wall {median(t[0] for t in classic.times) * 1e3:7.1f} ms   "
          f"cpu {median(t[1] for t in classic.times) * 1e3:7.1f} ms   {counted(classic)}")
    for path in runs:
        print(f"{path.label}:   {counted(path)}")
        for kind, k in (("wall", 0), ("cpu ", 1)):
            line = (f"  {kind}  museums {median(t[k] for t in path.times) * 1e3:7.1f} ms   over the classic run "
                    f"{median(o[k] / max(c[k], 1e-4) for o, c in zip(path.times, classic.times)):5.2f} "
                    f"(target: <= {path.target})")
            if path.skipped is not None:
                line += f"   peer skipped: {path.skipped}"
            else:
                line += (f"   peer {median(t[k] for t in path.peer_times) * 1e3:7.1f} ms   peer over museums "
                         f"{median(p[k] / max(o[k], 1e-4) for p, o in zip(path.peer_times, path.times)):5.2f} "
                         "(above 1: museums ahead)")
            print(line)


if __name__ == "__main__":
    main()
