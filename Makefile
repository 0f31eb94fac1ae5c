# The two set-up commands on a fresh Debian 12 machine:
#   make play   install what is missing, build, and play the shooter in a window
#   make test   install what is missing, build, and run the whole suite
BUILD ?= build
JOBS  ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: all deps configure build play test bench asan fuzz install clean examples example example-pictures

all: build

deps:
	@scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD) $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

play: build
	@if [ -x $(BUILD)/shooter ]; then cd game/media && ../../$(BUILD)/shooter; \
	else echo "make play: the game is not built yet (no game/*.cpp); the engine and its tests are."; fi

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 300

# The examples gallery (examples/README.md): build them all, run one in a window
# (make example NAME=sprites/animation), or rewrite every picture after an intended change.
examples: configure
	@cmake --build $(BUILD) -j $(JOBS) --target examples

example: examples
	@test -n "$(NAME)" || { echo "usage: make example NAME=<area>/<name>"; exit 2; }
	@cd examples/media && $(abspath $(BUILD))/examples/$(NAME)

example-pictures: configure
	@cmake --build $(BUILD) -j $(JOBS) --target nerik_test_examples
	@NERIK_UPDATE_PICTURES=1 SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
		$(BUILD)/tests/nerik_test_examples --gtest_brief=1

bench:
	@scripts/install-deps bench
	@cmake -S . -B $(BUILD)-bench -DCMAKE_BUILD_TYPE=Release -DNERIK_TESTS=OFF -DNERIK_BENCH=ON >/dev/null
	@cmake --build $(BUILD)-bench -j $(JOBS)
	@for b in $(BUILD)-bench/bench/bench_*; do [ -x "$$b" ] && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$$b"; done

# The suite again under AddressSanitizer and UndefinedBehaviorSanitizer.
asan: deps
	@cmake -S . -B $(BUILD)-asan -DNERIK_ASAN=ON -DNERIK_UBSAN=ON >/dev/null
	@cmake --build $(BUILD)-asan -j $(JOBS)
	cd $(BUILD)-asan && LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp \
		ctest --output-on-failure -j $(JOBS) --timeout 600

# The libFuzzer programs (clang), in $(BUILD)-fuzz/fuzz/; run one with
#   $(BUILD)-fuzz/fuzz/fuzz_picture_png -max_total_time=60 <new corpus folder> tests/data/image
fuzz: deps
	@CC=clang CXX=clang++ cmake -S . -B $(BUILD)-fuzz -DNERIK_FUZZ=ON -DNERIK_TESTS=OFF >/dev/null
	@cmake --build $(BUILD)-fuzz -j $(JOBS)

install: build
	cmake --install $(BUILD)

clean:
	rm -rf $(BUILD) $(BUILD)-bench $(BUILD)-asan $(BUILD)-fuzz
