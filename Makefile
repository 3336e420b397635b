# make run: build and open the program. make test: build and run every test, in every tree.
# make bench: benchmarks (BENCH=startup runs bench_startup alone). make package: the Debian
# package, in $(BUILD). make windows: the Windows build, in $(WINDOWS).
BUILD ?= build
ASAN ?= $(BUILD)-asan
WINDOWS ?= $(BUILD)-windows
JOBS ?= $(shell nproc)
BENCH ?= *

.PHONY: all deps configure build build-asan windows run test bench package clean

all: build

deps:
	@./scripts/install-deps.sh

configure: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# The core and the collector again, under AddressSanitizer and UndefinedBehaviorSanitizer.
build-asan: deps
	cmake -S . -B $(ASAN) -DCMAKE_BUILD_TYPE=Debug -DPASSPORT_GUI=OFF -DPASSPORT_SANITIZE=ON
	cmake --build $(ASAN) -j $(JOBS)

# The core and its tests for 64-bit Windows, cross-built with mingw-w64; the tests run under wine.
windows: deps
	cmake -S . -B $(WINDOWS) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
		-DCMAKE_BUILD_TYPE=RelWithDebInfo -DPASSPORT_GUI=OFF -DPASSPORT_COLLECT=OFF
	cmake --build $(WINDOWS) -j $(JOBS)

# Only the program and what it links: no tests, no benchmarks.
run: configure
	cmake --build $(BUILD) -j $(JOBS) --target passport_app
	./$(BUILD)/bin/passport

# Every tree runs to the end and is reported, even when an earlier one fails.
test: build build-asan windows
	@./scripts/run-tests.sh $(JOBS) $(BUILD) $(ASAN) $(WINDOWS)

bench: deps
	cmake -S . -B $(BUILD)-bench -DCMAKE_BUILD_TYPE=Release -DPASSPORT_BENCH=ON
	cmake --build $(BUILD)-bench -j $(JOBS)
	@for b in $(BUILD)-bench/bin/bench_$(BENCH); do echo "== $$b"; $$b || exit 1; done

package: build
	cd $(BUILD) && cpack -G DEB

clean:
	rm -rf $(BUILD) $(ASAN) $(WINDOWS) $(BUILD)-bench
