#!/usr/bin/env bash
# tools/packages.sh WHO GROUP...: makes sure the Debian packages of the
# groups of packages.txt are installed, before WHO (make, .ci/run) builds.
# Those that dpkg-query does not find installed are installed, as root where
# apt-get is, quietly and saying which: no recommends, no upgrade and no
# removal of a package already there. Otherwise one line names them and the
# command that installs them, and the status is 2.
set -euo pipefail
who=${1:?usage: packages.sh WHO GROUP...}
shift
list=$(dirname "$0")/../packages.txt

# Without dpkg-query this is not Debian, and what is installed cannot be
# told: the build goes on, and says what is missing itself.
command -v dpkg-query >/dev/null || exit 0

missing=()
for group in "$@"; do
  line=$(grep -m 1 "^$group:" "$list") || { echo "$who: packages.txt has no group '$group'" >&2; exit 2; }
  read -ra packages <<<"${line#*:}"
  for package in "${packages[@]}"; do
    # db:Status-Status is "installed" for a held package too, which the
    # Status line would show as "hold ok installed".
    [ "$(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null)" = installed ] ||
      [[ " ${missing[*]} " == *" $package "* ]] || missing+=("$package") # once, if in two groups
  done
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" != 0 ] || ! command -v apt-get >/dev/null; then
  echo "$who: missing Debian packages: ${missing[*]}; install them with: sudo apt-get install ${missing[*]}" >&2
  exit 2
fi
echo "$who: installing Debian packages: ${missing[*]}"
log=$(mktemp)
trap 'rm -f "$log"' EXIT
could_not() {
  cat "$log"
  echo "$who: apt-get could not install: ${missing[*]}" >&2
  exit 1
}
export DEBIAN_FRONTEND=noninteractive
# A package of another architecture (zlib1g-dev:arm64) needs that
# architecture added first, for the lists to hold its packages.
for package in "${missing[@]}"; do
  [[ $package != *:* ]] || dpkg --add-architecture "${package#*:}"
done
# The package lists first: on a fresh machine they are old or empty. While
# another apt works (a second make at the same time, an upgrade) their lock
# is held, and apt-get update fails at once: it is tried again for a minute.
for try in 1 2 3 4 5 6 7; do
  apt-get -q update >"$log" 2>&1 && break
  [ "$try" != 7 ] || could_not
  sleep 10
done
# For dpkg's lock, apt-get waits itself when told to.
apt-get -q install -y --no-install-recommends --no-upgrade --no-remove -o DPkg::Lock::Timeout=600 \
  "${missing[@]}" >"$log" 2>&1 || could_not
