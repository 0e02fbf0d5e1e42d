# Sourced by the ARM and Windows runs: the check for their tools, and the
# cross build of GoogleTest and of the project with a toolchain file.

# require_tools LABEL COMMAND:PACKAGE...: skips the run, saying what to
# install, when a command is missing; under MUSEUMS_REQUIRE_ALL (CI), fails.
require_tools() {
  local label=$1 missing=() pair
  shift
  for pair in "$@"; do
    command -v "${pair%%:*}" >/dev/null || missing+=("${pair#*:}")
  done
  [ -d /usr/src/googletest ] || missing+=(googletest)
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "$label run skipped: not installed: ${missing[*]}"
  [ -z "${MUSEUMS_REQUIRE_ALL:-}" ] || exit 1
  exit 0
}

# cross_build BUILD TOOLCHAIN: GoogleTest, then the project with its tests,
# in BUILD/googletest and BUILD/museums.
cross_build() {
  local build=$1 toolchain=$2
  cmake -S /usr/src/googletest -B "$build/googletest" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$PWD/$build/googletest-install" >/dev/null
  cmake --build "$build/googletest" -j "$(nproc)" >/dev/null
  cmake --install "$build/googletest" >/dev/null
  cmake -S . -B "$build/museums" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
    -DMUSEUMS_TESTS=ON -DCMAKE_FIND_ROOT_PATH="$PWD/$build/googletest-install" >/dev/null
  cmake --build "$build/museums" -j "$(nproc)"
}
