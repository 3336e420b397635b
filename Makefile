# make run: build and open the program. make test: build and run every test, in every tree.
# make bench: benchmarks (BENCH=startup runs bench_startup alone; the long ones, bench_*_million,
# run only when named). make package: the Debian package, in $(BUILD). make windows: the Windows
# build, in $(WINDOWS). Each installs the Debian packages it needs first (scripts/install-deps.sh).
# WERROR=ON makes every compiler warning an error, as CI builds (.ci/run); a user's build only
# warns, since another compiler may warn of more.
BUILD ?= build
ASAN ?= $(BUILD)-asan
WINDOWS ?= $(BUILD)-windows
JOBS ?= $(shell nproc)
BENCH ?= *
WERROR ?= OFF

.PHONY: all deps deps-run deps-package deps-test deps-bench deps-windows configure build \
	build-asan windows run test bench package clean

all: build

# The groups of Debian packages that each target needs; deps installs those of every test.
deps: deps-test
deps-run:
	@./scripts/install-deps.sh run
deps-package:
	@./scripts/install-deps.sh run package
deps-test:
	@./scripts/install-deps.sh run package test windows
deps-bench:
	@./scripts/install-deps.sh run bench
deps-windows:
	@./scripts/install-deps.sh run windows

# A tree that make run configures first leaves out the tests and the package, which need more
# packages; make test and make package turn on what they need, and make run keeps it on.
CMAKE_CONFIGURE = cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	-DCMAKE_COMPILE_WARNING_AS_ERROR=$(WERROR)
NEW_TREE = $(if $(wildcard $(BUILD)/CMakeCache.txt),,1)

configure: deps-test
	$(CMAKE_CONFIGURE) -DBUILD_TESTING=ON -DPASSPORT_PACKAGE=ON

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# The core and the collector again, under AddressSanitizer and UndefinedBehaviorSanitizer.
build-asan: deps-test
	cmake -S . -B $(ASAN) -DCMAKE_BUILD_TYPE=Debug -DPASSPORT_GUI=OFF -DPASSPORT_SANITIZE=ON \
		-DCMAKE_COMPILE_WARNING_AS_ERROR=$(WERROR)
	cmake --build $(ASAN) -j $(JOBS)

# The programs and their tests for 64-bit Windows, cross-built with mingw-w64; the tests run under
# wine. The Windows form and passport-collect.exe are held against the Qt form and the program of
# $(BUILD), when that tree has been built.
windows: deps-windows
	cmake -S . -B $(WINDOWS) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
		-DCMAKE_BUILD_TYPE=RelWithDebInfo -DPASSPORT_GUI=OFF \
		-DCMAKE_COMPILE_WARNING_AS_ERROR=$(WERROR) -DPASSPORT_LINUX_TREE=$(abspath $(BUILD))
	cmake --build $(WINDOWS) -j $(JOBS)

# Only the program and what it links: no tests, no benchmarks.
run: deps-run
	$(CMAKE_CONFIGURE) $(if $(NEW_TREE),-DBUILD_TESTING=OFF -DPASSPORT_PACKAGE=OFF)
	cmake --build $(BUILD) -j $(JOBS) --target passport_app
	./$(BUILD)/bin/passport

# Every tree runs to the end and is reported, even when an earlier one fails.
test: build build-asan windows
	@./scripts/run-tests.sh $(JOBS) $(BUILD) $(ASAN) $(WINDOWS)

bench: deps-bench
	cmake -S . -B $(BUILD)-bench -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
		-DPASSPORT_PACKAGE=OFF -DPASSPORT_BENCH=ON
	cmake --build $(BUILD)-bench -j $(JOBS)
	@for b in $(BUILD)-bench/bin/bench_$(BENCH); do \
		case "$(BENCH)/$$b" in '*/'*_million) continue ;; esac; \
		echo "== $$b"; $$b || exit 1; done

package: deps-package
	$(CMAKE_CONFIGURE) -DPASSPORT_PACKAGE=ON $(if $(NEW_TREE),-DBUILD_TESTING=OFF)
	cmake --build $(BUILD) -j $(JOBS)
	cd $(BUILD) && cpack -G DEB

clean:
	rm -rf $(BUILD) $(ASAN) $(WINDOWS) $(BUILD)-bench
