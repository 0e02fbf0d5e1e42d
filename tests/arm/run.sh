#!/usr/bin/env bash
# Builds GoogleTest and the project for 64-bit ARM with Debian's cross
# compiler and runs the test suite under qemu-aarch64. Skips, and says so,
# when the tools are not installed (fails instead under MUSEUMS_REQUIRE_ALL).
set -euo pipefail
cd "$(dirname "$0")/../.."
missing=()
command -v aarch64-linux-gnu-g++ >/dev/null || missing+=(g++-aarch64-linux-gnu)
command -v qemu-aarch64 >/dev/null || missing+=(qemu-user)
[ -d /usr/src/googletest ] || missing+=(googletest)
if [ ${#missing[@]} -gt 0 ]; then
  echo "ARM run skipped: not installed: ${missing[*]}"
  [ -z "${MUSEUMS_REQUIRE_ALL:-}" ]  # in CI a check that cannot run fails
  exit 0
fi
build=${ARM_BUILD:-build-arm}
toolchain=$PWD/cmake/aarch64-linux.cmake
export QEMU_LD_PREFIX=/usr/aarch64-linux-gnu
cmake -S /usr/src/googletest -B "$build/googletest" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$PWD/$build/googletest-install" >/dev/null
cmake --build "$build/googletest" -j "$(nproc)" >/dev/null
cmake --install "$build/googletest" >/dev/null
cmake -S . -B "$build/museums" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
  -DMUSEUMS_TESTS=ON -DCMAKE_FIND_ROOT_PATH="$PWD/$build/googletest-install" >/dev/null
cmake --build "$build/museums" -j "$(nproc)"
file "$build/museums/museums" | grep -q aarch64
echo "ARM run: $(file -b "$build/museums/museums" | cut -d, -f1-2), under $(qemu-aarch64 --version | head -1)"
ctest --test-dir "$build/museums" --output-on-failure --no-tests=error -j "$(nproc)"
