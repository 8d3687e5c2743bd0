# make        build build/Orvane.exe (runs the setup script when something is missing)
# make test   setup, build, and every test under Wine through CTest
# make demo   the client against the local platform simulator
# make bench  the benchmarks, one table (bench/run; BENCH_ARGS="--runs 3" ...)
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_ARGS ?=

BENCH_ARGS ?=

.PHONY: all setup configure test demo bench clean

all: configure
	cmake --build $(BUILD) -j$(JOBS)

setup:
	@./scripts/setup

configure: setup
	@test -f $(BUILD)/CMakeCache.txt || cmake -S . -B $(BUILD) -G "Unix Makefiles" \
	    -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake $(CMAKE_ARGS)

test: all
	cd $(BUILD) && ctest --output-on-failure -j$(JOBS)

demo: all
	@./scripts/demo $(BUILD)

bench: all
	@./bench/run --build $(BUILD) $(BENCH_ARGS)

clean:
	rm -rf $(BUILD)/CMakeFiles $(BUILD)/CMakeCache.txt $(BUILD)/Orvane.exe $(BUILD)/tests
