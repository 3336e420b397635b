# make run: build and open the program. make test: build and run every test, in both trees.
# make bench: benchmarks (BENCH=startup runs bench_startup alone). make package: the Debian
# package, in $(BUILD). WERROR=ON makes every compiler warning an error, as CI builds
# (.ci/run); a user's build only warns, since another compiler may warn of more.
BUILD ?= build
ASAN ?= $(BUILD)-asan
JOBS ?= $(shell nproc)
BENCH ?= *
WERROR ?= OFF

.PHONY: all deps configure build build-asan run test bench package clean

all: build

deps:
	@./scripts/install-deps.sh

configure: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_COMPILE_WARNING_AS_ERROR=$(WERROR)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# The core and the collector again, under AddressSanitizer and UndefinedBehaviorSanitizer.
build-asan: deps
	cmake -S . -B $(ASAN) -DCMAKE_BUILD_TYPE=Debug -DPASSPORT_GUI=OFF -DPASSPORT_SANITIZE=ON \
		-DCMAKE_COMPILE_WARNING_AS_ERROR=$(WERROR)
	cmake --build $(ASAN) -j $(JOBS)

# Only the program and what it links: no tests, no benchmarks.
run: configure
	cmake --build $(BUILD) -j $(JOBS) --target passport_app
	./$(BUILD)/bin/passport

# Both trees run to the end and are reported, even when the first one fails.
test: build build-asan
	@./scripts/run-tests.sh $(JOBS) $(BUILD) $(ASAN)

bench: deps
	cmake -S . -B $(BUILD)-bench -DCMAKE_BUILD_TYPE=Release -DPASSPORT_BENCH=ON
	cmake --build $(BUILD)-bench -j $(JOBS)
	@for b in $(BUILD)-bench/bin/bench_$(BENCH); do echo "== $$b"; $$b || exit 1; done

package: build
	cd $(BUILD) && cpack -G DEB

clean:
	rm -rf $(BUILD) $(ASAN) $(BUILD)-bench
