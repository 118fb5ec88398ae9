# The two commands that do everything on a fresh machine: `make play` and `make test`.
PRESET ?= dev
# The game is played from the optimised build (the one `make test` builds too).
PLAY_PRESET ?= ci
JOBS ?= $(shell nproc)

.PHONY: deps configure build play test test-asan test-one-process fuzz fuzz-ci bench format clean

deps:
	@bash scripts/deps.sh

configure: deps
	cmake --preset $(PRESET)

build: configure
	cmake --build --preset $(PRESET) -j $(JOBS)

# Only the game and its assets: the tests and benchmarks are for `make test` and `make bench`.
play:
	@$(MAKE) --no-print-directory configure PRESET=$(PLAY_PRESET)
	cmake --build --preset $(PLAY_PRESET) -j $(JOBS) --target brisolen
	./build/$(PLAY_PRESET)/brisolen $(ARGS)

test:
	@$(MAKE) --no-print-directory build PRESET=ci
	ctest --preset ci

test-asan:
	@$(MAKE) --no-print-directory build PRESET=asan
	ctest --preset asan

# Each test binary whole in one process, shuffled with a fresh seed and twice over.
test-one-process:
	@$(MAKE) --no-print-directory build PRESET=ci
	@bash scripts/one-process-tests.sh build/ci

# The libFuzzer targets (clang): ten minutes each by default; CI runs them a minute each.
FUZZ_SECONDS ?= 600
fuzz: deps
	@bash scripts/fuzz.sh $(FUZZ_SECONDS)

fuzz-ci: deps
	@bash scripts/fuzz.sh 60

bench:
	@$(MAKE) --no-print-directory build PRESET=ci
	@for b in build/ci/bench_*; do echo "== $$b"; XDG_DATA_HOME=$$(mktemp -d) SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy BRISOLEN_ASSETS=build/ci/assets $$b; done

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf build
