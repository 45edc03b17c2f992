# The two commands that matter: `make play` and `make test`.
BUILD ?= build
JOBS ?= 2

.PHONY: all deps build play test clang sanitize fuzz bench clean

all: build

deps:
	@bash tools/install-deps.sh

build: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(BUILD) -j$(JOBS)

play: build
	cd assets && ../$(BUILD)/korvalen

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j$(JOBS)

# The whole tree with clang, every warning an error, and the tests that need no
# display. gcc's build above keeps the same flags without -Werror.
CLANG_BUILD ?= build-clang
clang: deps
	@CXX=clang++ cmake -S . -B $(CLANG_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
		-DCMAKE_CXX_FLAGS=-Werror >/dev/null
	@cmake --build $(CLANG_BUILD) -j$(JOBS)
	ctest --test-dir $(CLANG_BUILD) --output-on-failure -j$(JOBS) -LE e2e

# The whole suite again under AddressSanitizer and UndefinedBehaviorSanitizer.
# Scripts run through bash, so a lost execute bit cannot skip them.
sanitize: deps
	@bash tools/sanitize.sh

# Short libFuzzer runs of every reader of a file a player can replace.
fuzz: deps
	@bash fuzz/run.sh

bench: build
	@./bench/run.sh

clean:
	rm -rf $(BUILD)
