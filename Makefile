# The two commands that matter: `make play` and `make test`.
BUILD ?= build
JOBS ?= 2

WINDOWS_BUILD ?= build-windows
# Which SDL2 the game links (cmake/lean_sdl.cmake): the lean one, built once
# from Debian's source into ~/.cache/korvalen-sdl, for `make build` and all
# that follows from it; `make play` takes it only if it is built already.
LEAN_SDL ?= ON
PLAY_LEAN_SDL ?= AUTO

.PHONY: all deps build play board test clang sanitize fuzz bench clean web-deps web test-web serve-web \
	windows test-windows

all: build

deps:
	@bash tools/install-deps.sh test

build: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVALEN_TESTS=ON -DKORVALEN_BENCH=ON \
		-DKORVALEN_LEAN_SDL=$(LEAN_SDL) >/dev/null
	@cmake --build $(BUILD) -j$(JOBS)

# Only what the game needs, so that a first game comes quickly; the tests'
# packages and targets are left to `make test`, and so is building the lean
# SDL2 (a minute or three). The build tree is the same one.
play:
	@bash tools/install-deps.sh play
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVALEN_TESTS=OFF -DKORVALEN_BENCH=OFF \
		-DKORVALEN_LEAN_SDL=$(PLAY_LEAN_SDL) >/dev/null
	@cmake --build $(BUILD) -j$(JOBS) --target korvalen
	cd assets && ../$(BUILD)/korvalen

# The page and its board on this machine, on http://127.0.0.1:$(BOARD_PORT)/: the
# page built as `make web` builds it, served by korvalen-board beside the API,
# which keeps its games in board.db here.
BOARD_PORT ?= 8080
board: web
	@bash tools/install-deps.sh board
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVALEN_TESTS=OFF -DKORVALEN_BENCH=OFF \
		-DKORVALEN_LEAN_SDL=$(PLAY_LEAN_SDL) >/dev/null
	@cmake --build $(BUILD) -j$(JOBS) --target korvalen-board
	$(BUILD)/korvalen-board --port $(BOARD_PORT) --data-dir assets --web $(WEB_BUILD)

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

# The browser build: the page, its script, wasm and data in $(WEB_BUILD)/, and the
# simulator for Node beside them.
WEB_BUILD ?= build-web
WEB_PORT ?= 8000
export NODE_PATH ?= /usr/share/nodejs

web-deps:
	@bash tools/install-deps.sh web

web: web-deps
	@prefix=$$(bash tools/web/build-libs.sh) && \
	  emcmake cmake -S . -B $(WEB_BUILD) -DCMAKE_BUILD_TYPE=Release \
	    -DKORVALEN_WEB_PREFIX="$$prefix" >/dev/null
	@cmake --build $(WEB_BUILD) -j$(JOBS)

test-web: web build
	bash tests/web/sim_replays.sh $(WEB_BUILD)/korvalen-sim.js $(BUILD)/korvalen-sim
	bash tests/web/page_tests.sh $(WEB_BUILD) $(BUILD)/korvalen-sim $(BUILD)/korvalen-board

serve-web: web
	@echo "Korvalen on http://127.0.0.1:$(WEB_PORT)/"
	python3 -m http.server --bind 127.0.0.1 --directory $(WEB_BUILD) $(WEB_PORT)

bench: build
	@./bench/run.sh
	@./bench/board.sh
	@if [ -f $(WEB_BUILD)/korvalen.wasm ]; then ./bench/web.sh $(WEB_BUILD); fi

# The game for 64-bit Windows: its libraries built once from Debian's sources
# (cached in ~/.cache/korvalen-windows), korvalen.exe, the zip and the installer.
windows:
	@bash tools/install-deps.sh windows
	@bash tools/windows/build-libs.sh
	@cmake --preset windows >/dev/null
	@cmake --build $(WINDOWS_BUILD) -j$(JOBS)
	@cmake --build $(WINDOWS_BUILD) --target windows-packages

# The unit tests and every replay under Wine, the game and its installer
# under Wine in a private X server.
test-windows: windows
	bash tools/windows/wine-run.sh --around ctest --test-dir $(WINDOWS_BUILD) --output-on-failure -j$(JOBS)

clean:
	rm -rf $(BUILD) $(WEB_BUILD) $(WINDOWS_BUILD)
