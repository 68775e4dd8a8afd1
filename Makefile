# The two commands of a fresh checkout: `make demo` and `make test`.
BUILD ?= build
JOBS  ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all configure test demo bench clean

all: configure
	cmake --build $(BUILD) -j $(JOBS)

configure:
	@test -f $(BUILD)/CMakeCache.txt || cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release

test: all
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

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
	rm -rf $(BUILD)
