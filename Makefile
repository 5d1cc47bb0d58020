# The two commands a new user needs: `make demo` and `make test`.
# Both install what is missing first.

BUILD      ?= build
ASAN_BUILD ?= build-asan
TSAN_BUILD ?= build-tsan
FUZZ_BUILD ?= build-fuzz
JOBS       ?= $(shell nproc)
FUZZ_SECONDS ?= 60
# Extra runner options, e.g. DEMO_ARGS=--raw to see the GBK bytes.
DEMO_ARGS  ?=
# Warnings stop every build made from here; WERROR=OFF lets a newer
# compiler's new warnings through.
WERROR     ?= ON
# Default bound of a test that sets none of its own.
TEST_TIMEOUT ?= 60
# Seconds that the smoke run gives each benchmark (one that fixes its own
# iterations or time keeps them).
BENCH_MIN_TIME ?= 0.01

# The plain build is what a user ships; the sanitized ones keep their symbols.
RELEASE_FLAGS ?= -DCMAKE_BUILD_TYPE=Release -DMENAGERIE_WERROR=$(WERROR)
CHECK_FLAGS   ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMENAGERIE_WERROR=$(WERROR)

# What the demo plays on: the module library, the platform stand-ins, the
# asset library and the runner (the rest of the host comes with the runner).
DEMO_TARGETS = menagerie2 platform assetdepot2 pet-sandbox

CTEST = ctest --output-on-failure --no-tests=error --timeout $(TEST_TIMEOUT) -j $(JOBS)

# A fuzz log holding one of these failed, whatever the fuzzer's exit status.
SANITIZER_REPORT = runtime error:|ERROR: AddressSanitizer|ERROR: LeakSanitizer|ERROR: libFuzzer|WARNING: ThreadSanitizer

.PHONY: deps demo-deps build build-asan build-tsan build-demo demo test bench-smoke fuzz clean

deps:
	@./scripts/install-deps.sh

demo-deps:
	@./scripts/install-deps.sh --demo

build: deps
	cmake -S . -B $(BUILD) $(RELEASE_FLAGS) -DMENAGERIE_TESTS=ON -DMENAGERIE_BENCH=ON
	cmake --build $(BUILD) -j $(JOBS)

build-asan: deps
	cmake -S . -B $(ASAN_BUILD) $(CHECK_FLAGS) -DMENAGERIE_SANITIZE=ON
	cmake --build $(ASAN_BUILD) -j $(JOBS)

# Only the suites of multi-threaded code, under ThreadSanitizer.
build-tsan: deps
	cmake -S . -B $(TSAN_BUILD) $(CHECK_FLAGS) -DMENAGERIE_TSAN=ON
	cmake --build $(TSAN_BUILD) -j $(JOBS)

# Quiet: the whole output goes to a log, shown only when the build fails.
build-demo: demo-deps
	@mkdir -p $(BUILD)
	@echo "Building the module library and the sandbox (log: $(BUILD)/demo-build.log)"
	@{ cmake -S . -B $(BUILD) $(RELEASE_FLAGS) -DMENAGERIE_TESTS=OFF -DMENAGERIE_BENCH=OFF && \
	   cmake --build $(BUILD) -j $(JOBS) --target $(DEMO_TARGETS); } >$(BUILD)/demo-build.log 2>&1 || \
	 { tail -n 40 $(BUILD)/demo-build.log; echo "The build failed; the whole log: $(BUILD)/demo-build.log"; exit 1; }

demo: build-demo
	$(BUILD)/bin/pet-sandbox $(DEMO_ARGS) sessions/demo.lua

test: build build-asan build-tsan
	cd $(BUILD) && $(CTEST)
	cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  $(CTEST)
	cd $(TSAN_BUILD) && TSAN_OPTIONS=halt_on_error=1 $(CTEST)

# Every benchmark program of the plain build once, briefly, so that a benchmark
# whose set-up or check no longer holds is seen: fails when a program exits
# non-zero (it does when one of its benchmarks reported an error), when its
# output shows an error all the same, or when no program was built; then a
# few cycles of the sandbox's many-sessions script, which fails on any error.
bench-smoke: build
	@set -e; programs=$(BUILD)/bench-programs.txt; \
	if [ ! -s $$programs ]; then echo "No benchmark program was built"; exit 1; fi; \
	while read -r program; do \
	  name=$$(basename $$program); \
	  echo "== $$name"; \
	  log=$(BUILD)/$$name.smoke.log; \
	  if ! $$program --benchmark_min_time=$(BENCH_MIN_TIME) >$$log 2>&1; then \
	    cat $$log; echo "$$name FAILED"; exit 1; \
	  fi; \
	  if grep -m 5 'ERROR OCCURRED' $$log; then \
	    echo "$$name FAILED: a benchmark reported an error ($$log)"; exit 1; \
	  fi; \
	  grep '^BM_' $$log || true; \
	done <$$programs; \
	echo "== sandbox cycles (a few)"; \
	$(BUILD)/bin/pet-sandbox bench/sandbox/cycles.lua 20 5 >/dev/null

# Every fuzz target runs for FUZZ_SECONDS on its seed corpus (if it has one).
# Fails when no target was built, when a run fails, or when a log holds a
# sanitizer report.
fuzz: deps
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) $(CHECK_FLAGS) -DMENAGERIE_FUZZ=ON
	cmake --build $(FUZZ_BUILD) -j $(JOBS)
	@set -e; ran=0; for target in $(FUZZ_BUILD)/bin/fuzz_*; do \
	  [ -x "$$target" ] || continue; \
	  name=$$(basename $$target); \
	  seeds=$$(ls -d fuzz/*/corpus/$$name 2>/dev/null | head -n 1); \
	  work=$(FUZZ_BUILD)/corpus/$$name; mkdir -p $$work; \
	  echo "== $$name ($(FUZZ_SECONDS) s)"; \
	  log=$(FUZZ_BUILD)/$$name.log; \
	  if ! $$target -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1 \
	      -artifact_prefix=$(FUZZ_BUILD)/ $$work $$seeds >$$log 2>&1; then \
	    tail -n 60 $$log; echo "$$name FAILED"; exit 1; \
	  fi; \
	  if grep -E -m 5 '$(SANITIZER_REPORT)' $$log; then \
	    echo "$$name FAILED: its log holds a sanitizer report ($$log)"; exit 1; \
	  fi; \
	  tail -n 8 $$log; \
	  ran=$$((ran + 1)); \
	done; \
	if [ $$ran -eq 0 ]; then echo "No fuzz target was built"; exit 1; fi

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(TSAN_BUILD) $(FUZZ_BUILD)
