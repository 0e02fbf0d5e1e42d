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

# cross_build PRESET: GoogleTest cross-built with the preset's toolchain
# into build/PRESET-googletest, then the project with its tests in
# build/PRESET.
cross_build() {
  local preset=$1 toolchain=$2 log=build/$1.configure.log
  mkdir -p build
  cmake -S /usr/src/googletest -B "build/$preset-googletest" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$PWD/build/$preset-googletest/install" >"$log" 2>&1 ||
    { cat "$log"; exit 1; }
  cmake --build "build/$preset-googletest" -j "$(nproc)" >/dev/null
  cmake --install "build/$preset-googletest" >/dev/null
  cmake --preset "$preset" -DMUSEUMS_WERROR="${WERROR:-OFF}" >"$log" 2>&1 ||
    { cat "$log"; echo "configuring preset $preset failed"; exit 1; }
  cmake --build "build/$preset" -j "$(nproc)"
}
