#!/usr/bin/env bash
# Checks the Debian package in the build folder given: lintian finds no
# error or warning, the manual lints clean, the files stand where Debian
# expects them, and the program runs from it; as root it is installed with dpkg, run and removed,
# unless a museums package was installed before, which is left alone.
set -euo pipefail
build=${1:?usage: test-package.sh build-folder}
deb=$(ls "$build"/museums_*_amd64.deb)
if ! command -v lintian >/dev/null; then
  if [ -n "${MUSEUMS_REQUIRE_ALL:-}" ]; then echo "lintian is missing"; exit 1; fi
  echo "lintian check skipped: not installed: lintian"
else
  lintian --fail-on error,warning "$deb" 2> >(grep -v "not recommended" >&2)
  echo "lintian: no errors or warnings in $(basename "$deb")"
fi
# The manuals, the package's and the Windows zip's: both formatters quiet,
# warnings included.
if ! command -v mandoc >/dev/null || ! command -v groff >/dev/null; then
  if [ -n "${MUSEUMS_REQUIRE_ALL:-}" ]; then echo "mandoc or groff is missing"; exit 1; fi
  echo "manual lint skipped: not installed: mandoc or groff"
else
  for manual in docs/museums.1 docs/museums-windows.1; do
    lint=$( { mandoc -Tlint -W warning "$manual"; groff -man -ww -z "$manual"; } 2>&1 || true)
    if [ -n "$lint" ]; then echo "$lint"; exit 1; fi
    echo "mandoc -Tlint and groff -ww: $manual is clean"
  done
  # The translations that po4a made, in UTF-8; mandoc parses a date in
  # English words only, and the Russian one is in Russian, as is its text.
  for manual in "$build"/man/*/museums.1 "$build"/man/*/museums-windows.1; do
    lint=$( { mandoc -Tlint -W warning "$manual" 2>&1 | grep -v 'cannot parse date'; \
              groff -man -ww -z -Kutf8 -Tutf8 "$manual"; } 2>&1 || true)
    if [ -n "$lint" ]; then echo "$lint"; exit 1; fi
    echo "mandoc -Tlint and groff -ww: $manual is clean"
  done
fi
contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
for path in ./usr/bin/museums ./usr/share/man/man1/museums.1.gz ./usr/share/doc/museums/copyright \
            ./usr/share/doc/museums/changelog.gz ./usr/share/doc/museums/README.md \
            ./usr/share/locale/ru/LC_MESSAGES/museums.mo ./usr/share/bash-completion/completions/museums \
            ./usr/share/man/ru/man1/museums.1.gz; do
  grep -qx "$path" <<<"$contents" || { echo "$path is missing from $deb"; exit 1; }
done
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
dpkg-deb -x "$deb" "$scratch/root"
"$scratch/root/usr/bin/museums" --version | sed -n 1p
if [ "$(id -u)" = 0 ] && dpkg-query -W -f='${Status}' museums 2>/dev/null | grep -q 'ok installed'; then
  echo "dpkg -i skipped: museums $(dpkg-query -W -f='${Version}' museums) is installed, and stays as it is"
elif [ "$(id -u)" = 0 ]; then
  dpkg -i "$deb" >/dev/null
  installed=$(museums --version | sed -n 1p)
  mkdir "$scratch/run" && cp examples/* "$scratch/run"
  (cd "$scratch/run" && printf 'katalog.txt\n' | museums >/dev/null)
  dpkg -r museums >/dev/null
  echo "dpkg -i: $installed; the sample run gave $(wc -c <"$scratch/run/res.cpp") bytes of report; removed again"
fi
