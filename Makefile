# Thin wrapper over CMake. `make run` builds and starts the game, `make test` builds and runs every test.
# The makes that CMake's build runs inside this one would each announce the folder they enter.
MAKEFLAGS += --no-print-directory
BUILD      ?= build
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
WEB_BUILD  ?= build-web
FUZZ_SECONDS ?= 60
JOBS       ?= $(shell nproc)
XVFB        = xvfb-run -a -s "-screen 0 1280x1024x24"
# Under load Xvfb now and then refuses a client's connection (measured: a few in hundreds of
# simultaneous connections), and freeglut ends a test process that cannot open its display. A test
# that fails is run again, up to twice more; one that fails every time still fails the run.
CTEST_RETRY = --repeat until-pass:3

.PHONY: golden run game serve test build deps configure package sanitize fuzz bench bench-server soak web test-web bench-web clean

deps:
	@scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# The game and its data alone (the tests, benchmarks and tools but the asset program wait for
# make build): what make run needs.
game: configure
	@cmake --build $(BUILD) -j $(JOBS) --target kestrion

run: game
	@cd $(BUILD)/data && exec ../kestrion

# The score server on 127.0.0.1:8080 with its table in SQLite under $XDG_STATE_HOME
# (docs/server.md); SERVE_OPTIONS adds options: SERVE_OPTIONS="--listen 0.0.0.0:8080".
serve: build
	$(BUILD)/kestrion-scores $(SERVE_OPTIONS)

test: build
	cd $(BUILD) && $(XVFB) ctest --output-on-failure $(CTEST_RETRY) -j $(JOBS)

# Records the golden replays again, and the scores they earn: only for a change meant to alter the
# game.
golden: build
	cd $(BUILD)/data && ../tests/kestrion_golden_player $(abspath tests/golden)
	cd $(BUILD)/data && for replay in $(abspath tests/golden)/*.kreplay; do \
		../kestrion --verify "$$replay" | sed 's/.*; //' > "$${replay%.kreplay}.score" || exit 1; done

# The Debian packages of the build in $(BUILD): the game's, kestrion_<version>_amd64.deb, and the
# score server's, kestrion-scores_<version>_amd64.deb.
package: build
	cd $(BUILD) && cpack -G DEB && cpack -G DEB --config CPackScoresConfig.cmake

# The test suite under AddressSanitizer and UndefinedBehaviorSanitizer.
sanitize: deps
	@cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DKESTRION_SANITIZE=ON -DKESTRION_BENCH=OFF >/dev/null
	@cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=0 $(XVFB) ctest --output-on-failure $(CTEST_RETRY) -j $(JOBS)

# The image, model, sound, replay and settings readers and a submission to the score server (its
# name and body) under libFuzzer (clang), each for FUZZ_SECONDS, seeded with fuzz/seeds
# and with the data files of $(BUILD) when a build has generated them.
fuzz: deps
	@cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ -DKESTRION_FUZZ=ON -DKESTRION_BENCH=OFF >/dev/null
	@cmake --build $(FUZZ_BUILD) --target bitmap_file_fuzzer ship_model_fuzzer ship_model_diff_fuzzer \
		wave_file_fuzzer replay_fuzzer submission_fuzzer settings_file_fuzzer -j $(JOBS)
	fuzz/run.sh $(FUZZ_BUILD) $(BUILD)/data $(FUZZ_SECONDS)

# Micro-benchmarks of the core, then the frame benchmark of the real game under Xvfb.
bench: build
	$(BUILD)/bench/core_bench --benchmark_min_time=0.2
	cd $(BUILD)/data && $(XVFB) ../bench/frame_bench

# The score server under load: clients on 127.0.0.1 submitting valid, duplicate and tampered
# replays, with SQLite and with a private PostgreSQL; requests a second and p50/p99 latency.
bench-server: build
	cd $(BUILD) && XDG_STATE_HOME=$(abspath $(BUILD))/bench-state bench/server_bench

# SOAK_MINUTES simulated minutes of play with random keys, under the sanitizers with leak checking.
SOAK_MINUTES ?= 60
# intercept_tls_get_addr=0: since OpenAL is linked beside the GL driver, LeakSanitizer's tracer
# crashes on a bogus dynamic-TLS range of the main thread (from 0x820). Without the interception it
# scans static TLS, stacks and globals as before; the game keeps nothing in dynamic TLS.
soak: deps
	@cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DKESTRION_SANITIZE=ON -DKESTRION_BENCH=OFF >/dev/null
	@cmake --build $(ASAN_BUILD) --target kestrion_soak -j $(JOBS)
	cd $(ASAN_BUILD)/data && ASAN_OPTIONS=detect_leaks=1:leak_check_at_exit=0:quarantine_size_mb=16:intercept_tls_get_addr=0 \
		$(XVFB) ../tests/kestrion_soak $(SOAK_MINUTES)

# The browser build in $(WEB_BUILD): the host's asset program makes the data first, then Emscripten
# builds the game with the data preloaded. Serve the folder and open kestrion.html.
web: configure
	@scripts/install-deps.sh web
	@cmake --build $(BUILD) --target kestrion_data -j $(JOBS)
	@emcmake cmake -S . -B $(WEB_BUILD) -DCMAKE_BUILD_TYPE=Release \
		-DKESTRION_HOST_DATA_DIR=$(abspath $(BUILD))/data >/dev/null
	@cmake --build $(WEB_BUILD) -j $(JOBS)

# The Vec4 tests compiled by Emscripten under Node, then the game in Chromium, Firefox and WebKit
# (KESTRION_ENGINES=firefox,webkit picks some). Firefox and WebKit need an X display, even headless.
# The golden replays must end in every engine as they did natively, and a game recorded in the page
# must verify natively.
test-web: web
	@cmake --build $(BUILD) --target kestrion -j $(JOBS)
	cd $(WEB_BUILD) && ctest --output-on-failure --no-tests=error
	cd tests/web && npm ci --no-audit --no-fund --loglevel=error
	cd tests/web && KESTRION_WEB_DIR=$(abspath $(WEB_BUILD)) \
		KESTRION_NATIVE_BINARY=$(abspath $(BUILD))/kestrion KESTRION_NATIVE_DATA=$(abspath $(BUILD))/data \
		$(XVFB) node --test

# The browser build's frame benchmark: the game without input in headless Chromium on a virtual
# clock, one JSON line a build folder. BENCH_WEB_BUILDS="OTHER/build-web build-web" compares two
# builds in the same run.
BENCH_WEB_BUILDS ?= $(WEB_BUILD)
bench-web: web
	@test -d tests/web/node_modules/playwright-core || \
		(cd tests/web && npm ci --no-audit --no-fund --loglevel=error)
	node bench/web/bench.js $(BENCH_WEB_BUILDS)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD) $(WEB_BUILD)
