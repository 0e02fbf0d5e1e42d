#!/usr/bin/env bash
# The message template po/museums.pot, from the texts that the sources mark
# with _() and N_() (src/platform/i18n.h), and the manuals' template
# po/man/museums.pot, from docs/*.1 by po4a (po/man/po4a.cfg).
#   tools/pot.sh write    writes both templates and brings each po/*.po and
#                         po/man/*.po up to its own
#   tools/pot.sh check    fails when a template is not what the sources or
#                         the manuals hold, or a translation lacks a text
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

# 77 for ctest, after what could be checked, when po4a is missing; CI has
# everything, and fails instead.
need_po4a() {
  command -v po4a >/dev/null && return
  echo "po4a is missing (Debian: po4a): $1"
  [ -n "${MUSEUMS_REQUIRE_ALL:-}" ] && exit 1 || exit 77
}

# manual_template DIR: po4a's run of po/man/po4a.cfg on a copy of the
# manuals and their translations in DIR, which updates the copy only.
# Always --force: po4a judges by the files' dates whether the template is
# up to date, and a merge or a copy dates them anyhow.
manual_template() {
  mkdir -p "$1/po" "$1/docs"
  cp -r po/man "$1/po/" && cp docs/*.1 "$1/docs/"
  (cd "$1" && po4a --quiet --force --no-translations po/man/po4a.cfg)
}

case ${1:-} in
  write)
    template po/museums.pot
    for language in $(grep -v '^#' po/LINGUAS); do
      msgmerge --quiet --update --backup=none --no-fuzzy-matching "po/$language.po" po/museums.pot
    done
    need_po4a "po/man/ is not brought up to the manuals"
    po4a --quiet --force --no-translations po/man/po4a.cfg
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
    need_po4a "the manuals' translations are not checked"
    manual_template "$scratch/manuals"
    made=$scratch/manuals/po/man/museums.pot
    { msgcmp --use-untranslated po/man/museums.pot "$made" && msgcmp --use-untranslated "$made" po/man/museums.pot; } ||
      { echo "po/man/museums.pot is not the manuals' texts: run make pot"; exit 1; }
    manual_languages=$(sed -n 's/^\[po4a_langs\] *//p' po/man/po4a.cfg)
    for language in $manual_languages; do
      msgcmp "po/man/$language.po" "$made" ||
        { echo "po/man/$language.po lacks a translation: run make pot and translate what it marks"; exit 1; }
    done
    echo "po/museums.pot is the sources' texts, and $(grep -v '^#' po/LINGUAS | xargs) translate all of them;" \
      "po/man/museums.pot is the manuals', and $manual_languages translate all of them"
    ;;
  *)
    echo "usage: tools/pot.sh write|check" >&2
    exit 2
    ;;
esac
