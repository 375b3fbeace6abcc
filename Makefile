# Thin wrapper over the CMake presets. `make run` plays, `make test` builds and passes the tests.
JOBS ?= $(shell nproc)
MAKEFLAGS += --no-print-directory

.PHONY: run test test-asan fuzz bench deps build build-asan clean

deps:
	@bash tools/install-deps.sh

build: deps
	cmake --preset release >/dev/null
	cmake --build --preset release -j $(JOBS)

run: build
	cd build/release && ./tidewyn

test: build
	ctest --preset release

build-asan: deps
	cmake --preset asan >/dev/null
	cmake --build --preset asan -j $(JOBS)

test-asan: build-asan
	ctest --preset asan

# Builds the libFuzzer targets with clang and runs each for FUZZ_SECONDS.
FUZZ_SECONDS ?= 30
fuzz: deps
	cmake --preset fuzz >/dev/null
	cmake --build --preset fuzz -j $(JOBS) --target fuzzers
	bash tools/run-fuzzers.sh build/fuzz $(FUZZ_SECONDS)

clean:
	rm -rf build
