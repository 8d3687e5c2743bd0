# make        build $(BUILD)/Orvane.exe (runs the setup script when something is missing)
# make test   setup, build, and every test under Wine through CTest
# make demo   the client against the local platform simulator; builds only what it
#             runs (the client, the stand-in browser, the driver), not the tests
# make bench  the benchmarks, one table (bench/run; BENCH_ARGS="--runs 3" ...)
# make badinput  the bad-input runs with their large bound (minutes); the seed and
#                the number of inputs per kind are in $(BUILD)/badinput.log
# make release  $(BUILD)/release/Orvane.exe, Orvane.exe.minisig and SHA256SUMS, signed
#               with the update key ORVANE_UPDATE_SECRET_KEY (and ORVANE_UPDATE_PASSWORD),
#               without which it makes no release; with Authenticode when a key is given:
#               ORVANE_SIGN_PKCS12 (and ORVANE_SIGN_PASSWORD), or ORVANE_SIGN_CERT and
#               ORVANE_SIGN_KEY; ORVANE_TIMESTAMP_URL for a time stamp (docs/publishing.md).
#               It refuses the build tree's own development key ($(BUILD)/update-key),
#               as the signing key or compiled into the client, unless
#               ORVANE_TEST_RELEASE=yes says that this is a test release, never published.
#               The version is the one in the file VERSION: it prints it first, and
#               builds nothing when a version written under res/ says another
# make clean  removes everything the build and its runs made in $(BUILD) (the tests'
#             and the demo's Wine prefixes included), but the dependencies of
#             $(BUILD)/deps, which take minutes to make again
#
# BUILD (default build) is the build tree; CMAKE_ARGS its CMake settings: given and
# different from those it was configured with, the tree is configured again.
# ORVANE_UPDATE_KEYS: the minisign public keys compiled in (base64 lines or .pub
# files, separated by commas); without it the tree makes and uses a key of its own
# in $(BUILD)/update-key (docs/publishing.md). An empty list (",") or a key that
# is malformed or of another algorithm than Ed25519 stops the configuration.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_ARGS ?=
ORVANE_UPDATE_KEYS ?=
ALL_CMAKE_ARGS = $(CMAKE_ARGS) $(if $(strip $(ORVANE_UPDATE_KEYS)),'-DORVANE_UPDATE_KEYS=$(strip $(ORVANE_UPDATE_KEYS))')

BENCH_ARGS ?=

# The dependencies scripts/setup provides, inside the build tree (CMake's default too):
# links to the machine's cache, where each is built once (ORVANE_DEPS_CACHE, by
# default /var/cache/orvane-deps for root, ~/.cache/orvane-deps for others).
DEPS = $(BUILD)/deps
# The CMake arguments the tree was last configured with through make.
ARGS_STAMP = $(BUILD)/cmake-args.txt

.PHONY: all setup configure test demo bench clean badinput release

all: configure
	cmake --build $(BUILD) -j$(JOBS)

setup:
	@./scripts/setup $(DEPS)

# The arguments travel through the environment, so quotes in them are compared and
# stored as they are.
configure: export ORVANE_CMAKE_ARGS = $(strip $(ALL_CMAKE_ARGS))
configure: setup
	@if [ ! -f $(BUILD)/CMakeCache.txt ] || { [ -n "$$ORVANE_CMAKE_ARGS" ] && \
	        [ "$$ORVANE_CMAKE_ARGS" != "$$(cat $(ARGS_STAMP) 2>/dev/null)" ]; }; then \
	    cmake -S . -B $(BUILD) -G "Unix Makefiles" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
	        -DORVANE_DEPS=$(abspath $(DEPS)) $(ALL_CMAKE_ARGS) && \
	    printf '%s' "$$ORVANE_CMAKE_ARGS" > $(ARGS_STAMP); \
	fi

test: all
	cd $(BUILD) && ctest --output-on-failure -j$(JOBS)

badinput: all
	cd $(BUILD) && ctest -C badinput -R '^badinput_.*_long$$' -V > badinput.log 2>&1; status=$$?; \
	    grep -h 'badinput seed:\|badinput inputs:\|tests passed\|tests failed' badinput.log; exit $$status

demo: configure
	cmake --build $(BUILD) -j$(JOBS) --target orvane_demo
	@./scripts/demo $(BUILD)

# Given as make variables or in the environment, they reach scripts/release
# through its environment (a password never goes on a command line there).
RELEASE_SETTINGS = ORVANE_SIGN_PKCS12 ORVANE_SIGN_PASSWORD ORVANE_SIGN_CERT ORVANE_SIGN_KEY \
                   ORVANE_TIMESTAMP_URL ORVANE_SIGN_CAFILE ORVANE_UPDATE_SECRET_KEY ORVANE_UPDATE_PASSWORD \
                   ORVANE_TEST_RELEASE
export $(RELEASE_SETTINGS)

release: configure
	@./scripts/check-version
	cmake --build $(BUILD) -j$(JOBS) --target Orvane
	@./scripts/release --build $(BUILD)

bench: all
	@./bench/run --build $(BUILD) $(BENCH_ARGS)

# Servers and Wine of this tree first, so nothing keeps running on what is removed.
clean:
	@if [ -d $(BUILD) ]; then \
	    for wine in $(BUILD)/wine $(BUILD)/demo/wine $(BUILD)/bench/wine; do \
	        [ -d $$wine ] && tests/wine-run --build $$(dirname $$wine) --stop >/dev/null 2>&1; \
	    done; \
	    for pid in $(BUILD)/platform-sim/sim.pid $(BUILD)/demo/platform-sim.pid $(BUILD)/bench/bench-work/sim.pid \
	               $(BUILD)/platform-sim-tls/sim.pid; do \
	        [ -f $$pid ] && python3 tools/platform-sim/platform_sim.py stop --pidfile $$pid; \
	    done; \
	    [ -f $(BUILD)/tests/pages-server.pid ] && tests/browser/pages-server stop $(BUILD)/tests/pages-server.pid; \
	    find $(BUILD) -mindepth 1 -maxdepth 1 ! -name deps -exec rm -rf {} +; \
	fi; true
