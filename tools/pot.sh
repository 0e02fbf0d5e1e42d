#!/usr/bin/env bash
# The message template po/museums.pot, from the texts that the sources mark
# with _() and N_() (src/platform/i18n.h).
#   tools/pot.sh write    writes po/museums.pot and brings each po/*.po up to it
#   tools/pot.sh check    fails when po/museums.pot is not what the sources
#                         mark, or a po/*.po of po/LINGUAS lacks a translation
set -euo pipefail
cd "$(dirname "$0")/.."
for tool in xgettext msgmerge msgcmp; do
  command -v $tool >/dev/null && continue
  echo "$tool is missing (Debian: gettext)"
  # 77: skipped, for ctest; CI has everything, and fails instead.
  [ -n "${MUSEUMS_REQUIRE_ALL:-}" ] && exit 1 || exit 77
done
version=$(sed -n 's/^project(museums VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)

# template OUT: the sources' texts, in a fixed order, each with the file
# that marks it (no line numbers, which every edit would change).
template() {
  find src -name '*.cpp' ! -name '*_test.cpp' -o -name '*.h' | LC_ALL=C sort |
    xgettext --files-from=- --output="$1" --from-code=UTF-8 --language=C++ --keyword=_ --keyword=N_ \
      --add-comments=TRANSLATORS: --add-location=file --package-name=museums --package-version="$version" \
      --copyright-holder="The museums developers" --msgid-bugs-address=museums@example.org
  sed -i '1s/.*/# The messages of museums./' "$1"
}

case ${1:-} in
  write)
    template po/museums.pot
    for language in $(grep -v '^#' po/LINGUAS); do
      msgmerge --quiet --update --backup=none --no-fuzzy-matching "po/$language.po" po/museums.pot
    done
    ;;
  check)
    scratch=$(mktemp -d)
    trap 'rm -rf "$scratch"' EXIT
    template "$scratch/sources.pot"
    # Both ways: no text missing from the template, and none left over.
    msgcmp --use-untranslated po/museums.pot "$scratch/sources.pot" ||
      { echo "po/museums.pot lacks texts the sources mark: run make pot"; exit 1; }
    msgcmp --use-untranslated "$scratch/sources.pot" po/museums.pot ||
      { echo "po/museums.pot has texts the sources no longer mark: run make pot"; exit 1; }
    for language in $(grep -v '^#' po/LINGUAS); do
      msgcmp "po/$language.po" "$scratch/sources.pot" ||
        { echo "po/$language.po lacks a translation: run make pot and translate what it marks"; exit 1; }
    done
    echo "po/museums.pot is the sources' texts, and $(grep -v '^#' po/LINGUAS | xargs) translate all of them"
    ;;
  *)
    echo "usage: tools/pot.sh write|check" >&2
    exit 2
    ;;
esac
