# The two commands of a fresh checkout: `make demo` and `make test`.
BUILD ?= build
SANITIZE_BUILD ?= build-sanitize
JOBS  ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all configure test check check-sanitize demo bench clean

all: configure
	cmake --build $(BUILD) -j $(JOBS)

configure:
	@test -f $(BUILD)/CMakeCache.txt || cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release

# Every test on the release build, then again under the sanitizers.
test: check check-sanitize

check: all
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

check-sanitize:
	@test -f $(SANITIZE_BUILD)/CMakeCache.txt || \
	  cmake -S . -B $(SANITIZE_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPROX_SANITIZE=ON
	cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --test-dir $(SANITIZE_BUILD) --output-on-failure -j $(JOBS)

# Runs the program on the shipped example with English texts, answers piped in,
# then shows the listing (code page 437, CR LF) as UTF-8 text.
demo: all
	@rm -rf $(BUILD)/demo && mkdir -p $(BUILD)/demo && cp examples/esempio.dat $(BUILD)/demo/
	cd $(BUILD)/demo && printf '30\n8\nesempio.dat\n' | ../prox /E
	@echo
	@echo "---- $(BUILD)/demo/ESEMPIO.LIS ----"
	@iconv -f CP437 -t UTF-8 $(BUILD)/demo/ESEMPIO.LIS | tr -d '\r'

# Times complete runs at several sizes against `wc -w` on the same data.
bench: all
	bench/run

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD)
