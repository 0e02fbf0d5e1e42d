#!/usr/bin/env bash
# clang-tidy, with the checks of .clang-tidy, over the program's sources in
# src/ that the build folder's compile_commands.json compiles (the unit
# tests aside), JOBS at a time; any finding fails it.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:?usage: tidy.sh build-folder [jobs]}
jobs=${2:-$(nproc)}
[ -f "$build/compile_commands.json" ] || { echo "tidy: no $build/compile_commands.json"; exit 1; }
log=$build/tidy.log
started=$SECONDS
status=0
run-clang-tidy -clang-tidy-binary "$(command -v clang-tidy)" -p "$build" -j "$jobs" -quiet \
  '/src/[a-z]+/[a-z0-9_]+(?<!_test)\.cpp$' >"$log" 2>&1 || status=$?
files=$(grep -c '^[^ ]*clang-tidy ' "$log" || true)
# The log without its colours, the command for each file, and the count of
# the warnings in the system's headers, which clang-tidy drops.
sed 's/\x1b\[[0-9;]*m//g' "$log" | grep -v -e '^[^ ]*clang-tidy ' -e '^[0-9]* warnings\? generated\.$' || true
if [ "$status" != 0 ] || [ "$files" = 0 ]; then
  echo "tidy: findings in the program's sources, or no source checked ($files files; log: $log)"
  exit 1
fi
echo "tidy: $files files of src/ clean in $((SECONDS - started)) s"
