#!/usr/bin/env python3
"""What --html adds to a run, as a ratio of two runs timed in turn.

The run at scale (32767 records, bench/scale_run.py's inputs) with and
without the page, best of each, and their ratio; the page's size beside
the report's. Where headless Chromium and poppler's pdfinfo are found, the
number of A4 pages the page prints on, for the sample and for the
catalogue at scale.
"""
import os
import shutil
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True  # no __pycache__ left in the source tree for the import below
from scale_run import RECORDS, best_of, write_inputs  # noqa: E402

QUERIES = 10_000  # a working day's queries: the million of the scale run make a page of some 150 MB


def printed_pages(browser, page, folder):
    """The page printed to PDF by headless Chromium; its page count, by pdfinfo."""
    pdf = os.path.join(folder, "page.pdf")
    command = [browser, "--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
               "--disable-component-update", "--disable-sync", f"--user-data-dir={folder}/profile",
               "--no-pdf-header-footer", f"--print-to-pdf={pdf}", "file://" + page]
    if os.geteuid() == 0:
        command.insert(1, "--no-sandbox")  # Chromium has no sandbox for root
    subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True, timeout=600)
    info = subprocess.run(["pdfinfo", pdf], capture_output=True, text=True, check=True).stdout
    return next(int(line.split()[1]) for line in info.splitlines() if line.startswith("Pages:"))


def main():
    if len(sys.argv) < 2:
        sys.exit("usage: html_run.py build/bench/museums [runs] [queries]")
    binary = os.path.abspath(sys.argv[1])
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    queries = int(sys.argv[3]) if len(sys.argv) > 3 else QUERIES
    examples = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "examples")
    with tempfile.TemporaryDirectory() as folder:
        write_inputs(folder, queries)
        plain = [binary, "katalog.txt"]
        paged = [binary, "--html=page.html", "katalog.txt"]
        without, with_page = float("inf"), float("inf")
        for _ in range(runs):  # in turn, so that the machine's drift falls on both
            without = min(without, best_of(1, plain, folder))
            with_page = min(with_page, best_of(1, paged, folder))
        report = os.path.getsize(os.path.join(folder, "res.cpp"))
        page = os.path.getsize(os.path.join(folder, "page.html"))
        print(f"html run: {RECORDS} records, {queries} queries; report {report} bytes, page {page} bytes")
        print(f"without --html  {without:8.3f} s   (best of {runs})")
        print(f"with --html     {with_page:8.3f} s   (best of {runs})")
        print(f"ratio           {with_page / without:8.2f}")
        browser = os.environ.get("MUSEUMS_CHROMIUM") or shutil.which("chromium") or shutil.which("chromium-browser")
        if not browser or not shutil.which("pdfinfo"):
            print("printed pages: no chromium or pdfinfo here")
            return
        subprocess.run([binary, "-q", "/dev/null", "--html=all.html", "katalog.txt"], cwd=folder,
                       stdout=subprocess.DEVNULL, check=True)
        for name in ("katalog.txt", "poisk.dat"):
            shutil.copy(os.path.join(examples, name), os.path.join(folder, "sample-" + name))
        subprocess.run([binary, "-q", "sample-poisk.dat", "--html=sample.html", "sample-katalog.txt"], cwd=folder,
                       stdout=subprocess.DEVNULL, check=True)
        sample = printed_pages(browser, os.path.join(folder, "sample.html"), folder)
        scale = printed_pages(browser, os.path.join(folder, "all.html"), folder)
        print(f"printed on A4: the sample {sample} page(s); {RECORDS} records (no queries) {scale} pages")


if __name__ == "__main__":
    main()
