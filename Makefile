# The two commands of the README: `make run` and `make test`.
BUILD ?= build
JOBS ?= $(shell nproc)
SAMPLE_NAME = katalog.txt
MAKEFLAGS += --no-print-directory

BENCH_BUILD ?= build-bench
SANITIZE_BUILD ?= build-sanitize
PORTABLE_BUILD ?= build-portable
SANITIZE_FLAGS = -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer
# A report ends a run with a status that no test expects.
SANITIZE_ENV = ASAN_OPTIONS=exitcode=86:detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:exitcode=87:print_stacktrace=1

.PHONY: all configure build run test test-sanitize test-portable test-arm windows test-windows package test-package package-windows fuzz bench clean

all: build

# One build directory for both: the program never needs GoogleTest, and the
# tests are configured in whenever it is installed.
configure:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release >/dev/null

build: configure
	cmake --build $(BUILD) -j $(JOBS) --target museums

# Runs the sample in a scratch copy of examples/, so the tree stays clean.
run: build
	@scratch=$$(mktemp -d) && cp examples/* "$$scratch" && cd "$$scratch" && \
	  echo "--- typed: $(SAMPLE_NAME); the console, through iconv -f CP866 -t UTF-8:"; \
	  printf '%s\n' '$(SAMPLE_NAME)' | "$(CURDIR)/$(BUILD)/museums" > console.txt; status=$$?; \
	  iconv -f CP866 -t UTF-8 console.txt; echo; \
	  echo "--- exit status $$status; res.cpp through iconv -f CP866 -t UTF-8:"; \
	  iconv -f CP866 -t UTF-8 res.cpp; echo; rm -rf "$$scratch"; exit $$status

test: configure
	@grep -q '^MUSEUMS_TESTS_BUILT:INTERNAL=\(1\|ON\|TRUE\)$$' $(BUILD)/CMakeCache.txt || { \
	  echo "make test: the tests are not configured in $(BUILD): GoogleTest is missing (Debian: apt-get install libgtest-dev)"; exit 1; }
	cmake --build $(BUILD) -j $(JOBS)
	ctest --test-dir $(BUILD) --output-on-failure --no-tests=error -j $(JOBS)

# The whole suite again, built with AddressSanitizer and UBSan.
test-sanitize:
	cmake -S . -B $(SANITIZE_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMUSEUMS_TESTS=ON \
	  -DCMAKE_CXX_FLAGS="$(SANITIZE_FLAGS)" -DCMAKE_EXE_LINKER_FLAGS="$(SANITIZE_FLAGS)" >/dev/null
	cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	$(SANITIZE_ENV) ctest --test-dir $(SANITIZE_BUILD) --output-on-failure --no-tests=error -j $(JOBS)

# The whole suite again with the integer double-extended type forced.
test-portable:
	cmake -S . -B $(PORTABLE_BUILD) -DCMAKE_BUILD_TYPE=Release -DMUSEUMS_TESTS=ON -DMUSEUMS_PORTABLE_EXTENDED=ON >/dev/null
	cmake --build $(PORTABLE_BUILD) -j $(JOBS)
	ctest --test-dir $(PORTABLE_BUILD) --output-on-failure --no-tests=error -j $(JOBS)

# Cross-built for 64-bit ARM and run under qemu, when those tools are installed.
test-arm:
	bash tests/arm/run.sh

# museums.exe for 64-bit Windows, cross-built with mingw-w64.
WINDOWS_PROGRAM_BUILD ?= build-windows/program
windows:
	cmake -S . -B $(WINDOWS_PROGRAM_BUILD) -DCMAKE_TOOLCHAIN_FILE=cmake/windows-x86_64.cmake \
	  -DCMAKE_BUILD_TYPE=Release -DMUSEUMS_TESTS=OFF >/dev/null
	cmake --build $(WINDOWS_PROGRAM_BUILD) -j $(JOBS) --target museums
	@echo "$(WINDOWS_PROGRAM_BUILD)/museums.exe"

# The Debian package, checked: lintian, its contents, and the program it installs.
PACKAGE_BUILD ?= build-package
# Debian's usual hardening: checks only, no byte of output changes.
PACKAGE_HARDENING = -D_FORTIFY_SOURCE=2 -fstack-protector-strong
package:
	cmake -S . -B $(PACKAGE_BUILD) -DCMAKE_BUILD_TYPE=Release -DMUSEUMS_TESTS=OFF -DCMAKE_INSTALL_PREFIX=/usr \
	  -DCMAKE_CXX_FLAGS="$(PACKAGE_HARDENING)" -DCMAKE_EXE_LINKER_FLAGS="-Wl,-z,relro,-z,now" >/dev/null
	cmake --build $(PACKAGE_BUILD) -j $(JOBS)
	cd $(PACKAGE_BUILD) && cpack >/dev/null && ls museums_*.deb

test-package: package
	bash packaging/test-package.sh $(PACKAGE_BUILD)

# The Windows zip: museums.exe, the README, the licence and the sample files.
package-windows: windows
	cd $(WINDOWS_PROGRAM_BUILD) && cpack >/dev/null && ls museums-*-windows-x86_64.zip

# The Windows program and its tests under wine, when those tools are installed.
test-windows:
	bash tests/windows/run.sh

# Each libFuzzer target for FUZZ_SECONDS (60 by default), from the seed corpus.
fuzz:
	bash fuzz/run_all.sh

# Per-value benchmarks with their ratios, then the whole run at scale.
bench:
	cmake -S . -B $(BENCH_BUILD) -DCMAKE_BUILD_TYPE=Release -DMUSEUMS_TESTS=OFF -DMUSEUMS_BENCH=ON >/dev/null
	cmake --build $(BENCH_BUILD) -j $(JOBS)
	$(BENCH_BUILD)/text_bench --benchmark_color=false --benchmark_min_time=0.5
	$(BENCH_BUILD)/search_speed
	python3 bench/scale_run.py $(BENCH_BUILD)/museums $(BENCH_BUILD)/peak_memory 5

clean:
	rm -rf $(BUILD) $(BENCH_BUILD) $(SANITIZE_BUILD) $(PORTABLE_BUILD) build-fuzz build-arm build-windows $(PACKAGE_BUILD)
