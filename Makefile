# The two commands a new user needs: `make demo` and `make test`.
# Both install what is missing first.

BUILD      ?= build
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
JOBS       ?= $(shell nproc)
FUZZ_SECONDS ?= 60
# Extra runner options, e.g. DEMO_ARGS=--raw to see the GBK bytes.
DEMO_ARGS  ?=

CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo

.PHONY: deps build build-asan demo test fuzz clean

deps:
	@./scripts/install-deps.sh

build: deps
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)

build-asan: deps
	cmake -S . -B $(ASAN_BUILD) $(CMAKE_FLAGS) -DMENAGERIE_SANITIZE=ON
	cmake --build $(ASAN_BUILD) -j $(JOBS)

demo: build
	$(BUILD)/bin/pet-sandbox $(DEMO_ARGS) sessions/demo.lua

test: build build-asan
	cd $(BUILD) && ctest --output-on-failure --no-tests=error -j $(JOBS)
	cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --output-on-failure --no-tests=error -j $(JOBS)

# Every fuzz target runs for FUZZ_SECONDS on its seed corpus (if it has one).
fuzz: deps
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) $(CMAKE_FLAGS) -DMENAGERIE_FUZZ=ON
	cmake --build $(FUZZ_BUILD) -j $(JOBS)
	@set -e; for target in $(FUZZ_BUILD)/bin/fuzz_*; do \
	  [ -x "$$target" ] || continue; \
	  name=$$(basename $$target); \
	  seeds=$$(ls -d fuzz/*/corpus/$$name 2>/dev/null | head -n 1); \
	  work=$(FUZZ_BUILD)/corpus/$$name; mkdir -p $$work; \
	  echo "== $$name ($(FUZZ_SECONDS) s)"; \
	  log=$(FUZZ_BUILD)/$$name.log; \
	  if ! $$target -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1 $$work $$seeds >$$log 2>&1; then \
	    tail -n 60 $$log; echo "$$name FAILED"; exit 1; \
	  fi; \
	  tail -n 8 $$log; \
	done

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD)
