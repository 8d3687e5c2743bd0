# make        build build/Orvane.exe (runs the setup script when something is missing)
# make test   setup, build, and every test under Wine through CTest
# make demo   the client against the local platform simulator
# make bench  the benchmarks, one table (bench/run; BENCH_ARGS="--runs 3" ...)
# make badinput  the bad-input runs with their large bound (minutes); the seed and
#                the number of inputs per kind are in build/badinput.log
# make release  build/release/Orvane.exe with SHA256SUMS, signed when a key is given:
#               ORVANE_SIGN_PKCS12 (and ORVANE_SIGN_PASSWORD), or ORVANE_SIGN_CERT and
#               ORVANE_SIGN_KEY; ORVANE_TIMESTAMP_URL for a time stamp (docs/publishing.md)
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_ARGS ?=

BENCH_ARGS ?=

.PHONY: all setup configure test demo bench clean badinput release

all: configure
	cmake --build $(BUILD) -j$(JOBS)

setup:
	@./scripts/setup

configure: setup
	@test -f $(BUILD)/CMakeCache.txt || cmake -S . -B $(BUILD) -G "Unix Makefiles" \
	    -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake $(CMAKE_ARGS)

test: all
	cd $(BUILD) && ctest --output-on-failure -j$(JOBS)

badinput: all
	cd $(BUILD) && ctest -C badinput -R '^badinput_.*_long$$' -V > badinput.log 2>&1; status=$$?; \
	    grep -h 'badinput seed:\|badinput inputs:\|tests passed\|tests failed' badinput.log; exit $$status

demo: all
	@./scripts/demo $(BUILD)

# Given as make variables or in the environment, they reach scripts/release
# through its environment (a password never goes on a command line there).
RELEASE_SETTINGS = ORVANE_SIGN_PKCS12 ORVANE_SIGN_PASSWORD ORVANE_SIGN_CERT ORVANE_SIGN_KEY \
                   ORVANE_TIMESTAMP_URL ORVANE_SIGN_CAFILE
export $(RELEASE_SETTINGS)

release: configure
	cmake --build $(BUILD) -j$(JOBS) --target Orvane
	@./scripts/release --build $(BUILD)

bench: all
	@./bench/run --build $(BUILD) $(BENCH_ARGS)

clean:
	rm -rf $(BUILD)/CMakeFiles $(BUILD)/CMakeCache.txt $(BUILD)/Orvane.exe $(BUILD)/tests
