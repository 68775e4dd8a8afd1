# The two commands of a fresh checkout: `make demo` and `make test`.
BUILD ?= build
SANITIZE_BUILD ?= build-sanitize
TSAN_BUILD ?= build-tsan
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
WERROR ?= OFF
COUNT ?= 300
FUZZERS = $(basename $(notdir $(wildcard fuzz/*_fuzz.cpp)))
JOBS  ?= $(shell nproc 2>/dev/null || echo 2)
MAKEFLAGS += --no-print-directory

.PHONY: all install configure setup-build setup-test test check check-sanitize check-thread demo bench bench-large fuzz format format-check \
  compare clean

# $(call cmake_configure,DIR,OPTIONS): every use configures the build again, so a
# change of WERROR reaches it; the compiler (CXX) counts only on the first.
cmake_configure = cmake -S . -B $(1) -DPROX_WERROR=$(WERROR) $(2) >/dev/null

# The program alone; `make test` builds the tests too.
all: configure
	cmake --build $(BUILD) -j $(JOBS) --target prox

configure:
	@$(call cmake_configure,$(BUILD),-DCMAKE_BUILD_TYPE=Release)

# Every test on the release build, then again under the sanitizers. The
# set-up script installs what the tests need and the machine lacks.
test: setup-test
	@$(MAKE) format-check check check-sanitize check-thread

setup-build:
	@tools/setup build

setup-test:
	@tools/setup test

check: configure
	cmake --build $(BUILD) -j $(JOBS)
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# With clang, which also proves that clang builds the project.
check-sanitize:
	@CXX=$${SANITIZE_CXX:-clang++} $(call cmake_configure,$(SANITIZE_BUILD),\
	  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPROX_SANITIZE=address)
	cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --test-dir $(SANITIZE_BUILD) --output-on-failure -j $(JOBS)

# Installs the program and its manual page under PREFIX (DESTDIR honoured).
PREFIX ?= /usr/local
install: all
	DESTDIR=$(DESTDIR) cmake --install $(BUILD) --prefix $(PREFIX)

# Runs the program on the shipped example with English texts, answers piped in,
# then shows the listing (code page 437, CR LF) as UTF-8 text.
demo: setup-build
	@$(MAKE) all
	@rm -rf $(BUILD)/demo && mkdir -p $(BUILD)/demo && cp examples/esempio.dat $(BUILD)/demo/
	cd $(BUILD)/demo && printf '30\n8\nesempio.dat\n' | ../prox /E
	@echo
	@echo "---- $(BUILD)/demo/ESEMPIO.LIS ----"
	@iconv -f CP437 -t UTF-8 $(BUILD)/demo/ESEMPIO.LIS | tr -d '\r'

# Times complete runs at several sizes against `wc -w` on the same data.
bench: all
	bench/run

# The benchmark with the 10000000 x 100 case added (a 2 GB data file).
bench-large: all
	bench/run --large

# The parallel parts of the run under ThreadSanitizer. The file-size limit
# test is left out: the sanitizer's own start-up cannot run under
# `ulimit -f 0`.
check-thread:
	@CXX=$${SANITIZE_CXX:-clang++} $(call cmake_configure,$(TSAN_BUILD),\
	  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPROX_SANITIZE=thread)
	cmake --build $(TSAN_BUILD) -j $(JOBS)
	TSAN_OPTIONS=halt_on_error=1 ctest --test-dir $(TSAN_BUILD) --output-on-failure -j $(JOBS) \
	  -E FullDiskGivesError101

# Builds the fuzz targets with clang's libFuzzer and runs each for
# FUZZ_SECONDS from the seed corpus in fuzz/corpus/ (new inputs and any
# crash go to $(FUZZ_BUILD)/, the repository's corpus is only read).
fuzz:
	@CXX=clang++ $(call cmake_configure,$(FUZZ_BUILD),\
	  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPROX_FUZZ=ON -DPROX_TESTS=OFF)
	cmake --build $(FUZZ_BUILD) -j $(JOBS)
	@for f in $(FUZZERS); do \
	  t=$${f%_fuzz}; mkdir -p $(FUZZ_BUILD)/corpus/$$t; \
	  echo "== $$f for $(FUZZ_SECONDS) s"; \
	  $(FUZZ_BUILD)/$$f -max_total_time=$(FUZZ_SECONDS) -artifact_prefix=$(FUZZ_BUILD)/$$t- \
	    $(FUZZ_BUILD)/corpus/$$t fuzz/corpus/$$t || exit 1; \
	done

# Rewrites the C++ files of src/, tests/, fuzz/ and bench/ with clang-format-14
# (style in .clang-format); format-check only names the files that differ.
format:
	tools/check_format.sh --fix

format-check:
	tools/check_format.sh

# Runs OLD (a path to another build of the program) and build/prox on COUNT
# seeded random cases and compares everything they print and write.
compare: all
	@test -n "$(OLD)" || { echo "usage: make compare OLD=path/to/prox [COUNT=300]"; exit 2; }
	tests/compare_binaries.sh $(OLD) $(BUILD)/prox $(COUNT)

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD) $(TSAN_BUILD) $(FUZZ_BUILD)
