# The two commands of the README: `make run` and `make test`.
# Both install missing Debian packages first (scripts/setup.sh), then build with CMake:
# `make run` what it starts, `make test` everything.
BUILD_DIR ?= build
# The ThreadSanitizer tree of the tests that run threads against each other.
TSAN_DIR ?= build-tsan
BUILD_TYPE ?= RelWithDebInfo
JOBS ?= $(shell nproc)

.PHONY: all setup configure build test tsan run bench clean

all: build

setup:
	@bash scripts/setup.sh

configure: setup
	@cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) >/dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

# Tests that need a display get a private Xvfb with a window manager. Then the threaded
# tests again, built with ThreadSanitizer in a tree of their own.
test: build
	@cd $(BUILD_DIR) && ../scripts/with-display.sh ctest -j $(JOBS) --output-on-failure --timeout 300
	@JOBS=$(JOBS) bash scripts/tsan-tests.sh $(TSAN_DIR)

tsan: setup
	@JOBS=$(JOBS) bash scripts/tsan-tests.sh $(TSAN_DIR)

# Only what `make run` starts: the client (its web-process extension and pages come with it),
# the fake of the service and the demo data set; no test or benchmark program.
RUN_TARGETS = zavclient zav_fake_service_bin zav_demo_data_set

run: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS) --target $(RUN_TARGETS)
	@bash scripts/run.sh $(BUILD_DIR)

bench: build
	@bash scripts/bench.sh $(BUILD_DIR)

clean:
	rm -rf $(BUILD_DIR) $(TSAN_DIR)
