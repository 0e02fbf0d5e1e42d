#!/usr/bin/env bash
# Cross-builds museums.exe and the unit tests with Debian's mingw-w64 and
# runs them under wine; then runs the end-to-end suite, built for this
# machine, against museums.exe started through wine. Skips, and says so,
# when the tools are not installed (fails instead under MUSEUMS_REQUIRE_ALL).
set -euo pipefail
cd "$(dirname "$0")/../.."
source tests/cross_build.sh
require_tools Windows x86_64-w64-mingw32-g++-posix:g++-mingw-w64-x86-64-posix wine:"wine64 wine"
export WINEPREFIX=$PWD/build/windows-wineprefix WINEDEBUG=-all
mkdir -p "$WINEPREFIX"
# One wine server and its services for the whole run, started with no
# output of their own: a service started by a test would hold its output
# open, and ctest would wait for it.
wineserver -p
trap 'wineserver -k || true' EXIT
wineboot --init >/dev/null 2>&1 </dev/null
cross_build windows "$PWD/cmake/windows-x86_64.cmake"
exe=$PWD/build/windows/museums.exe
file "$exe" | grep -q "PE32+ executable"
echo "Windows run: $(file -b "$exe" | cut -d, -f1-3), $(stat -c %s "$exe") bytes, DLLs: $(x86_64-w64-mingw32-objdump -p "$exe" | awk '/DLL Name/ {printf "%s ", $3}'), under $(wine --version)"
# Wine, on a loaded machine, now and then ends a process before the program
# in it starts: a test that fails in a moment with nothing written, seen
# about once in four runs of the suites here. Such a test is run once more;
# the same tests on Linux, run once, hold our own code to every run.
wine_retry=(--repeat until-pass:2)
ctest --preset windows -j "$(nproc)" "${wine_retry[@]}"
# The end-to-end suite, built for this machine, against museums.exe.
log=build/windows-host.configure.log
cmake --preset test -B build/windows-host -DMUSEUMS_WERROR="${WERROR:-OFF}" -DMUSEUMS_PROGRAM="$exe" \
  -DMUSEUMS_PROGRAM_EMULATOR="$(command -v wine)" >"$log" 2>&1 || { cat "$log"; exit 1; }
cmake --build build/windows-host -j "$(nproc)" --target end_to_end_tests
ctest --test-dir build/windows-host --output-on-failure --no-tests=error -j "$(nproc)" -L end_to_end "${wine_retry[@]}"
# At a console of its own (a pseudo-terminal, through script): the guard's
# unit test runs rather than skips, and cmd shows the user's code page
# again after a complete run and after a failure exit.
# wine's console draws blanks as cursor moves: the text is compared without them.
at_console() { script -qec "$1" /dev/null </dev/null | sed 's/\x1b\[[0-9;?]*[A-Za-z]//g' | tr -d '\r '; }
guard=$(at_console "wine build/windows/museums_platform_tests.exe --gtest_color=no --gtest_filter=ConsoleCodePage.*")
grep -q "\[PASSED\]1test" <<<"$guard" || { echo "$guard"; echo "the code-page guard failed at wine's console"; exit 1; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"; wineserver -k || true' EXIT
cp examples/* "$scratch"
printf 'katalog.txt\r\n' >"$scratch/whole.txt"
printf 'missing.txt\r\n' >"$scratch/failing.txt"
pages=$(cd "$scratch" && at_console "wine cmd /c \"chcp & $(winepath -w "$exe") < whole.txt > NUL & chcp & $(winepath -w "$exe") < failing.txt > NUL & chcp\"" |
  grep -o "Activecodepage:[0-9]*")
echo "code pages at wine's console: before, after a complete run, after a failure exit:" $(cut -d: -f2 <<<"$pages")
[ "$(wc -l <<<"$pages")" = 3 ] && [ "$(sort -u <<<"$pages" | wc -l)" = 1 ] || { echo "the user's code page was not given back"; exit 1; }
# Standard streams that cmd opened on a file the run also reads or writes
# by name: refused, status 1, the file kept, as the Unix shell's are.
# (wine's cmd itself refuses `< k.txt >> k.txt`, a sharing violation.)
for form in '-o k.txt - < k.txt' '--export=csv k.txt >> k.txt' '--export=csv -o k.txt - < k.txt' \
  '--import=csv -o k.txt - < k.txt'; do
  cp "$scratch/katalog.txt" "$scratch/k.txt"
  # cmd ends with the status of the last command it ran, here the run's.
  shown=$(cd "$scratch" && wine cmd /c "$(winepath -w "$exe") $form 2> NUL & echo status=%errorlevel%" || true)
  status=$(grep -o 'status=[0-9]*' <<<"$shown" | cut -d= -f2 || true)
  cmp -s "$scratch/katalog.txt" "$scratch/k.txt" && [ "$status" = 1 ] ||
    { echo "cmd: museums.exe $form: status $status, or k.txt not kept"; exit 1; }
done
echo "cmd: standard streams that are a file read or written refused, the file kept"
