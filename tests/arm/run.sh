#!/usr/bin/env bash
# Builds GoogleTest and the project for 64-bit ARM with Debian's cross
# compiler and runs the test suite under qemu-aarch64. Skips, and says so,
# when the tools are not installed (fails instead under MUSEUMS_REQUIRE_ALL).
set -euo pipefail
cd "$(dirname "$0")/../.."
source tests/cross_build.sh
require_tools ARM aarch64-linux-gnu-g++:g++-aarch64-linux-gnu qemu-aarch64:qemu-user
export QEMU_LD_PREFIX=/usr/aarch64-linux-gnu
# The cross compiler's libraries before the system's: zlib1g-dev:arm64
# brings Debian's own libc6:arm64, which the loader's cache names, and the
# cross compiler's loader must not load that libc.
export LD_LIBRARY_PATH=/usr/aarch64-linux-gnu/lib
cross_build arm "$PWD/cmake/aarch64-linux.cmake"
file build/arm/museums | grep -q aarch64
echo "ARM run: $(file -b build/arm/museums | cut -d, -f1-2), under $(qemu-aarch64 --version | head -1)"
ctest --preset arm -j "$(nproc)"
