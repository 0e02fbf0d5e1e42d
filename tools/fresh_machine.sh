#!/usr/bin/env bash
# make test-fresh: the README's two commands on a fresh machine. A minimal
# Debian of this machine's suite (debootstrap's minbase) holding only the
# start group of packages.txt (git and make), kept as a tarball in
# build/fresh-machine/ for the next run; in it a clean clone of HEAD
# (changes not committed are not in it); and there, in a chroot, each
# command run as a user stops before building with its one install line and
# status 2, then run as root installs what it needs and passes, timed.
# Needs root and the Debian archive: skips, saying so, without either
# (fails instead under MUSEUMS_REQUIRE_ALL).
set -euo pipefail
cd "$(dirname "$0")/.."

skip() {
  echo "fresh-machine check skipped: $1"
  [ -z "${MUSEUMS_REQUIRE_ALL:-}" ] || exit 1
  exit 0
}
fail() {
  echo "fresh-machine check: $1" >&2
  exit 1
}
group() { sed -n "s/^$1: *//p" packages.txt; }
# Seconds since a time taken from EPOCHREALTIME, to a tenth; its decimal
# point is the locale's, so only the digits are kept.
since() {
  local now=${EPOCHREALTIME//[!0-9]/} then=${1//[!0-9]/}
  local tenths=$(((now - then) / 100000))
  echo "$((tenths / 10)).$((tenths % 10)) s"
}

# The host's Debian mirror for the suite, as apt knows it: a one-line
# "deb [OPTIONS] URI SUITE COMPONENT..." in sources.list or
# sources.list.d/*.list, or a deb822 stanza in sources.list.d/*.sources.
host_mirror() {
  local suite=$1
  {
    cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null |
      awk -v suite="$suite" '$1 == "deb" {
        i = 2
        if ($i ~ /^\[/) { while ($i !~ /\]$/ && i < NF) i++; i++ }
        if ($(i + 1) == suite) print $i
      }'
    for file in /etc/apt/sources.list.d/*.sources; do
      [ -f "$file" ] || continue
      # Paragraph mode: one record a stanza; a line that starts with a blank
      # goes on the field above it.
      awk -v suite="$suite" 'BEGIN { RS = "" } {
        delete field
        n = split($0, lines, "\n")
        for (l = 1; l <= n; l++) {
          if (lines[l] ~ /^#/) continue
          if (lines[l] ~ /^[ \t]/) { field[key] = field[key] " " lines[l]; continue }
          key = tolower(substr(lines[l], 1, index(lines[l], ":") - 1))
          field[key] = substr(lines[l], index(lines[l], ":") + 1)
        }
        if (tolower(field["enabled"]) ~ /no/ || (" " field["types"] " ") !~ /[ \t]deb[ \t]/) next
        if ((" " field["suites"] " ") !~ ("[ \t]" suite "[ \t]")) next
        split(field["uris"], uris, " ")
        print uris[1]
      }' "$file"
    done
  } | sed 's:/*$::' | head -n 1
}

[ "$(id -u)" = 0 ] || skip "it needs root, for debootstrap, mount and chroot"
command -v debootstrap >/dev/null || skip "not installed: debootstrap"
suite=$(. /etc/os-release && if [ "${ID:-}" = debian ]; then echo "${VERSION_CODENAME:-}"; fi)
[ -n "$suite" ] || skip "this machine is not Debian"
mirror=$(host_mirror "$suite")
# The chroot's apt reaches the mirror too, so a file: or cdrom: one is no use.
case $mirror in
  http://* | https://*) ;;
  *) skip "apt's sources name no Debian mirror on the network for $suite" ;;
esac
wget -q --tries=2 --timeout=20 -O /dev/null "$mirror/dists/$suite/InRelease" ||
  skip "the Debian archive at $mirror cannot be reached"
[ -z "$(git status --porcelain)" ] || echo "fresh-machine check: changes not committed are not in the clone"

work=$PWD/build/fresh-machine
root=$work/root
cache=$work/$suite-minbase.tar.gz
mkdir -p "$work"

# Whatever is mounted in the fresh root, the deepest first.
mounts_in_root() { awk -v root="$root" 'index($2, root "/") == 1 { print $2 }' /proc/self/mounts | sort -r; }
# Unmounted before the root is removed: rm would go into the host's /dev.
# --one-file-system keeps it out of one that could not be unmounted.
clean_up() {
  local point
  for point in $(mounts_in_root); do umount "$point" || umount -l "$point"; done
  [ -z "$(mounts_in_root)" ] || { echo "fresh-machine check: $root is still mounted on, left as it is" >&2; return; }
  rm -rf --one-file-system "$root"
}
trap clean_up EXIT
trap 'exit 1' INT TERM HUP
clean_up # what an interrupted run left

start=$EPOCHREALTIME
if [ -f "$cache" ]; then
  mkdir "$root"
  tar -C "$root" -xzf "$cache"
  echo "fresh $suite from $cache: $(since "$start")"
else
  include=$(group start | tr -s ' ' ',')
  # An https mirror takes the certificates to check it by.
  case $mirror in https://*) include+=,ca-certificates ;; esac
  debootstrap --variant=minbase --include="$include" "$suite" "$root" "$mirror" >"$work/debootstrap.log" 2>&1 ||
    { tail -n 30 "$work/debootstrap.log"; fail "debootstrap failed (log: $work/debootstrap.log)"; }
  # The packages it downloaded: an installed machine keeps none.
  chroot "$root" apt-get clean
  tar -C "$root" -czf "$cache.part" . && mv "$cache.part" "$cache"
  echo "debootstrap --variant=minbase --include=$include $suite: $(since "$start"), kept in $cache"
fi
# Today's network and mirror, rather than those of the day it was made.
cp -L /etc/resolv.conf "$root/etc/resolv.conf"
echo "deb $mirror $suite main" >"$root/etc/apt/sources.list"
mount -t proc proc "$root/proc"
mount --bind /dev "$root/dev"
# The pseudo-terminals that the terminal tests run the program at.
mount --bind /dev/pts "$root/dev/pts"

# A command in the fresh root, through a login shell of USER there, with
# nothing of this environment (MUSEUMS_REQUIRE_ALL among it).
as() {
  local user=$1
  shift
  chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin runuser -l "$user" -c "$*"
}
# A clean clone of HEAD in the home of USER, as USER's.
clone_for() {
  local home
  home=$(as root "getent passwd $1 | cut -d: -f6")
  git -c advice.detachedHead=false clone -q "$PWD" "$root$home/museums"
  [ "$(git -C "$root$home/museums" rev-parse HEAD)" = "$(git rev-parse HEAD)" ] || fail "the clone is not HEAD"
  as root "chown -R $1: $home/museums"
}
# The two commands of the README, with the groups of packages.txt each needs.
commands=("make run" "make test")
declare -A needs=(["make run"]="run" ["make test"]="run test")

# As a user, with nothing installed: one line that names what is missing
# and the command that installs it (make's own line after it aside),
# nothing built, and make's status 2.
as root "useradd --create-home --shell /bin/bash user"
clone_for user
for command in "${commands[@]}"; do
  missing=$(for g in ${needs[$command]}; do group "$g"; done | xargs)
  expected="make: missing Debian packages: $missing; install them with: sudo apt-get install $missing"
  status=0
  output=$(as user "cd museums && $command" 2>&1) || status=$?
  lines=$(grep -v '^make: \*\*\* ' <<<"$output" || true)
  [ "$status" = 2 ] || fail "as a user, $command gave status $status, not 2:"$'\n'"$output"
  [ "$lines" = "$expected" ] || fail "as a user, $command did not print just '$expected':"$'\n'"$output"
  [ ! -e "$root/home/user/museums/build" ] || fail "as a user, $command began to build"
  echo "as a user, $command: status 2, nothing built: $lines"
done

# As root: each installs what it needs, of its own groups only, and passes.
clone_for root
for command in "${commands[@]}"; do
  log=$work/${command// /-}.log
  start=$EPOCHREALTIME
  as root "cd museums && $command" >"$log" 2>&1 || { cat "$log"; fail "as root, $command failed (log: $log)"; }
  installed=$(sed -n 's/^make: installing Debian packages: //p' "$log")
  passed=$(grep -h 'tests passed' "$log" || true)
  echo "as root, $command: $(since "$start") (it installed ${installed:-nothing})${passed:+; $passed}"
  for g in run test; do
    for package in $(group "$g"); do
      state=$(chroot "$root" dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null || true)
      if [[ " ${needs[$command]} " == *" $g "* ]]; then
        [ "$state" = installed ] || fail "$command did not install $package"
      else
        [ "$state" != installed ] || fail "$command installed $package, which it does not need"
      fi
    done
  done
done
