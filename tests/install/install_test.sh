#!/usr/bin/env bash
# What an install puts where, as GNU and Debian expect it, into a scratch
# DESTDIR under the prefix /usr/local:
#   install_test.sh BUILD     cmake --install of that build folder
#   install_test.sh --make    make install, from the source tree
# Then the installed program runs from there and finds its translations
# beside it, and bash-completion finds the installed completion.
set -euo pipefail
cd "$(dirname "$0")/../.."
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
prefix=/usr/local
if [ "${1:?usage: install_test.sh BUILD | --make}" = --make ]; then
  make install DESTDIR="$stage" PREFIX="$prefix" >"$stage.log" 2>&1 || { cat "$stage.log"; exit 1; }
  build=build/release
else
  build=$1
  DESTDIR="$stage" cmake --install "$build" --prefix "$prefix" >/dev/null
fi
rm -f "$stage.log"

expected=(bin/museums
          share/bash-completion/completions/museums
          share/doc/museums/README.md share/doc/museums/changelog.gz share/doc/museums/copyright
          share/doc/museums/examples/katalog.txt share/doc/museums/examples/poisk.dat
          share/man/man1/museums.1.gz)
if [ -f "$build/locale/ru/LC_MESSAGES/museums.mo" ]; then
  expected+=(share/locale/ru/LC_MESSAGES/museums.mo)
elif [ -n "${MUSEUMS_REQUIRE_ALL:-}" ]; then
  echo "no museums.mo was built: msgfmt (Debian: gettext) is missing"
  exit 1
fi
if [ -f "$build/man/ru/museums.1.gz" ]; then
  expected+=(share/man/ru/man1/museums.1.gz)
elif [ -n "${MUSEUMS_REQUIRE_ALL:-}" ]; then
  echo "no Russian manual was built: po4a (Debian: po4a) is missing"
  exit 1
fi
landed=$(cd "$stage" && find . ! -type d | sed "s|^\./${prefix#/}/||" | LC_ALL=C sort)
if [ "$landed" != "$(printf '%s\n' "${expected[@]}" | LC_ALL=C sort)" ]; then
  echo "the install under $prefix is not what was expected:"
  diff <(printf '%s\n' "${expected[@]}" | LC_ALL=C sort) <(echo "$landed") || true
  exit 1
fi
echo "installed under DESTDIR$prefix: ${expected[*]}"

root=$stage$prefix
gzip -t "$root/share/man/man1/museums.1.gz" "$root/share/doc/museums/changelog.gz"
if [ -f "$root/share/man/ru/man1/museums.1.gz" ]; then
  # awk reads the whole page: a grep that stops at its first match would
  # leave gzip to die of SIGPIPE, which pipefail takes for a failure.
  heading=$(gzip -dc "$root/share/man/ru/man1/museums.1.gz" | awk '/^\.SH / && !h { h = $0 } END { print h }')
  [ "$heading" = ".SH ИМЯ" ] || { echo "the Russian manual is not in Russian: '$heading'"; exit 1; }
  echo "the Russian manual: share/man/ru/man1/museums.1.gz"
fi
"$root/bin/museums" --version | sed -n 1p
if [ -f "$root/share/locale/ru/LC_MESSAGES/museums.mo" ]; then
  help=$(env -u MUSEUMS_LOCALEDIR LC_ALL= LC_MESSAGES= LANG=C.UTF-8 LANGUAGE=ru "$root/bin/museums" --help)
  [[ $help == "Использование: museums "* ]] || { echo "the installed program found no translation:"; echo "$help"; exit 1; }
  echo "the installed program found its translation beside it: ${help%%$'\n'*}"
fi

# bash-completion, as a shell at the terminal loads it, from the share/ of
# the install (XDG_DATA_DIRS names it as the system's does).
loader=/usr/share/bash-completion/bash_completion
if [ ! -f "$loader" ]; then
  echo "bash-completion is missing"
  [ -z "${MUSEUMS_REQUIRE_ALL:-}" ] || exit 1
  exit 0
fi
# completion_of HOME [XDG_DATA_DIRS]: what bash-completion loads for museums
# for that user, with that XDG_DATA_DIRS (unset when not given).
completion_of() {
  env -u XDG_DATA_HOME -u BASH_COMPLETION_USER_DIR HOME="$1" ${2+XDG_DATA_DIRS="$2"} \
    bash --norc -c "source $loader; __load_completion museums && complete -p museums"
}
loaded=$(completion_of "$stage/home" "$root/share")
[ "$loaded" = "complete -F _museums museums" ] || { echo "bash-completion did not load it: '$loaded'"; exit 1; }
echo "bash-completion loads it: $loaded"

# As the README says: installed under ~/.local it is found as it is; under
# another prefix, only once the README's line puts its share/ in
# XDG_DATA_DIRS.
DESTDIR= cmake --install "$build" --prefix "$stage/home/.local" >/dev/null
[ "$(completion_of "$stage/home")" = "$loaded" ] || { echo "bash-completion did not find it under ~/.local"; exit 1; }
DESTDIR= cmake --install "$build" --prefix "$stage/opt/museums" >/dev/null
rm -r "$stage/home/.local"
[ -z "$(completion_of "$stage/home" 2>/dev/null)" ] || { echo "found under another prefix without the README's line"; exit 1; }
line=$(grep -m 1 '^export XDG_DATA_DIRS=/opt/museums/share:' README.md) || { echo "the README says not how"; exit 1; }
# shellcheck disable=SC2016 # the line's own ${...}, for the shell it is given to
with_line=$(env -u XDG_DATA_DIRS HOME="$stage/home" stage="$stage" \
  bash --norc -c "${line/=\/opt/=\$stage/opt}; source $loader; __load_completion museums && complete -p museums")
[ "$with_line" = "$loaded" ] || { echo "the README's line did not make bash-completion find it: '$with_line'"; exit 1; }
echo "bash-completion finds it under ~/.local, and under another prefix with the README's line"
