# The two commands of the README, `make run` and `make test`, and the
# further checks; each configures one preset of CMakePresets.json, in
# build/<preset>. A failed configure shows its output.
JOBS ?= $(shell nproc)
SAMPLE_NAME = katalog.txt
MAKEFLAGS += --no-print-directory

# WERROR=ON makes our warnings errors (CI sets it); off by default, so that
# a new compiler's new warning does not stop a developer's build. Exported
# for the cross builds' scripts, which configure their presets themselves.
WERROR ?= OFF
export WERROR

# $(call configure,PRESET[,OPTIONS]): configures build/PRESET, its output
# kept in build/PRESET.configure.log and shown when it fails.
configure = @mkdir -p build && cmake --preset $(1) -DMUSEUMS_WERROR=$(WERROR) $(2) >build/$(1).configure.log 2>&1 || \
  { cat build/$(1).configure.log; echo "make: configuring preset $(1) failed (log: build/$(1).configure.log)"; exit 1; }
# $(call ctest,PRESET): the test preset of that name, which shows a failed
# test's output and fails when it finds no test; the sanitize one sets the
# sanitizers' exit statuses to 86 and 87, which no test expects of a run.
ctest = ctest --preset $(1) -j $(JOBS)
# $(call need,GROUP...): the Debian packages of those groups of
# packages.txt, installed first when missing (as root), or named with the
# command that installs them, and make stops with status 2.
need = @bash tools/packages.sh make $(1)

.PHONY: all build run test test-sanitize test-portable test-arm windows test-windows package test-package \
        package-windows fuzz bench test-fresh clean pot install test-install

all: build

build:
	$(call need,run)
	$(call configure,release)
	cmake --build build/release -j $(JOBS) --target museums

# Runs the sample in a scratch copy of examples/, so the tree stays clean.
run: build
	@scratch=$$(mktemp -d) && cp examples/* "$$scratch" && cd "$$scratch" && \
	  echo "--- typed: $(SAMPLE_NAME); the console, through iconv -f CP866 -t UTF-8:"; \
	  printf '%s\n' '$(SAMPLE_NAME)' | "$(CURDIR)/build/release/museums" > console.txt; status=$$?; \
	  iconv -f CP866 -t UTF-8 console.txt; echo; \
	  echo "--- exit status $$status; res.cpp through iconv -f CP866 -t UTF-8:"; \
	  iconv -f CP866 -t UTF-8 res.cpp; echo; rm -rf "$$scratch"; exit $$status

# The program, its manual, documents, translations and bash completion,
# under PREFIX (/usr/local unless said), staged under DESTDIR when given:
# make install PREFIX=/usr DESTDIR=/tmp/stage
PREFIX ?= /usr/local
install:
	$(call configure,release,-DCMAKE_INSTALL_PREFIX="$(PREFIX)")
	cmake --build build/release -j $(JOBS) --target museums
	DESTDIR="$(DESTDIR)" cmake --install build/release --prefix "$(PREFIX)"

# make install into a scratch DESTDIR, and what lands there checked.
test-install:
	bash tests/install/install_test.sh --make

test:
	$(call need,run test)
	$(call configure,test)
	cmake --build build/test -j $(JOBS)
	$(call ctest,test)

# The whole suite again, built with AddressSanitizer and UBSan.
test-sanitize:
	$(call configure,sanitize)
	cmake --build build/sanitize -j $(JOBS)
	$(call ctest,sanitize)

# The whole suite again with the integer double-extended type forced.
test-portable:
	$(call configure,portable)
	cmake --build build/portable -j $(JOBS)
	$(call ctest,portable)

# Cross-built for 64-bit ARM and run under qemu, when those tools are installed.
test-arm:
	bash tests/arm/run.sh

# museums.exe for 64-bit Windows, cross-built with mingw-w64.
windows:
	$(call configure,windows-program)
	cmake --build build/windows-program -j $(JOBS) --target museums
	@echo "build/windows-program/museums.exe"

# The Windows program and its tests under wine, when those tools are installed.
test-windows:
	bash tests/windows/run.sh

# The Debian package, checked: lintian, its contents, and the program it
# installs. Its time stamps are the last commit's unless SOURCE_DATE_EPOCH
# says otherwise, so that one commit gives one package, byte for byte.
SOURCE_DATE_EPOCH ?= $(shell git log -1 --format=%ct 2>/dev/null)
export SOURCE_DATE_EPOCH
package:
	$(call configure,package)
	cmake --build build/package -j $(JOBS)
	cd build/package && cpack >/dev/null && ls museums_*.deb

# A second package from a build in another folder must be the same bytes.
test-package: package
	bash packaging/test-package.sh build/package
	@rm -rf build/package-again && cmake --preset package -B build/package-again -DMUSEUMS_WERROR=$(WERROR) >build/package-again.configure.log 2>&1
	cmake --build build/package-again -j $(JOBS)
	cd build/package-again && cpack >/dev/null
	cmp build/package/museums_*.deb build/package-again/museums_*.deb && \
	  echo "reproducible: $$(sha256sum build/package/museums_*.deb | cut -c1-16) built twice, in two folders"

# The Windows zip: museums.exe, the README, the manual in English and in
# Russian, the licence and the sample files.
package-windows: windows
	cd build/windows-program && cpack >/dev/null && ls museums-*-windows-x86_64.zip
	@cd build/windows-program && python3 -c 'import sys, zipfile; \
	  zip = zipfile.ZipFile(sys.argv[1]); \
	  pages = [name for name in zip.namelist() if name.endswith("/museums.html")]; \
	  page = zip.read(pages[0]).decode() if pages else ""; \
	  sys.exit(0 if "chcp 866" in page and "iconv" not in page else "the zip lacks the Windows manual, museums.html")' \
	  museums-*-windows-x86_64.zip && echo "the zip holds the Windows manual: museums.html (chcp 866, no iconv)"
	@cd build/windows-program && python3 -c 'import html, sys, zipfile; \
	  zip = zipfile.ZipFile(sys.argv[1]); \
	  pages = [name for name in zip.namelist() if name.endswith("/museums.ru.html")]; \
	  page = html.unescape(zip.read(pages[0]).decode()) if pages else ""; \
	  sys.exit(0 if "chcp 866" in page and "КОНСОЛЬ" in page else "the zip lacks the Russian Windows manual, museums.ru.html")' \
	  museums-*-windows-x86_64.zip && echo "the zip holds the Russian Windows manual: museums.ru.html"

# Each libFuzzer target for FUZZ_SECONDS (60 by default), from the seed corpus.
fuzz:
	$(call configure,fuzz)
	cmake --build build/fuzz -j $(JOBS) --target input_stream_fuzz render_fuzz run_fuzz csv_fuzz decoders_fuzz xlsx_fuzz
	bash fuzz/run_all.sh build/fuzz

# Per-value benchmarks with their ratios, the name index against table
# order, then the whole run at scale and against its floor, in the other
# character sets against the iconv pipelines, what its page (--html) adds,
# and the check and the exchange against the run and Miller.
bench:
	$(call configure,bench)
	cmake --build build/bench -j $(JOBS)
	build/bench/text_bench --benchmark_color=false --benchmark_min_time=0.5
	build/bench/search_speed
	python3 bench/scale_run.py build/bench/museums build/bench/peak_memory 5
	python3 bench/floor_run.py build/bench/museums build/bench/replay 15
	python3 bench/charset_run.py build/bench/museums build/bench/peak_memory 11
	python3 bench/html_run.py build/bench/museums 5
	python3 bench/exchange_run.py build/bench/museums build/bench/peak_memory 11

# The two commands on a fresh minimal Debian in a chroot, from a clean
# clone of HEAD: as a user they stop with the install line, as root they
# install what they need and pass. Needs root and the Debian archive.
test-fresh:
	bash tools/fresh_machine.sh

# Every tracked C and C++ file laid out as .clang-format says.
.PHONY: check-format
check-format:
	git ls-files -z '*.cpp' '*.h' '*.c' | xargs -0 clang-format --dry-run -Werror
	@echo "check-format: $$(git ls-files '*.cpp' '*.h' '*.c' | wc -l) files as .clang-format lays them"

# clang-tidy over the program's sources, with the checks of .clang-tidy,
# from the test preset's compile_commands.json; any finding fails it.
.PHONY: tidy
tidy:
	$(call configure,test)
	bash tools/tidy.sh build/test $(JOBS)

# No file under src/ includes a layer above its own, nor its sibling's; the
# checker first proves on planted cases that it refuses them.
.PHONY: check-layers
check-layers:
	python3 tools/check_layers.py --self-test
	python3 tools/check_layers.py src

# po/museums.pot from the texts the sources mark, and each po/*.po brought
# up to it (make test checks that they are); needs gettext.
pot:
	bash tools/pot.sh write

clean:
	rm -rf build
