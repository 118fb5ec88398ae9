#!/usr/bin/env bash
# Runs the test binaries whole, each in one process, in a shuffled order and
# twice over, so that a test which leans on what another left behind (or
# leaves something behind) fails here even though ctest's one process per test
# hides it. The seed is fresh each run and printed; rerun a failure with
#   scripts/one-process-tests.sh BUILD_DIR SEED
# The tests that drive the real game binary are left to ctest: they share no
# process state, and a level played through the binary takes minutes.
set -euo pipefail
build="${1:-build/ci}"
seed="${2:-$(( (RANDOM << 15 | RANDOM) % 99999 + 1 ))}"
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "$build" && pwd)"

export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy LP_NUM_THREADS=2
export BRISOLEN_ASSETS="$build/assets" BRISOLEN_FIXTURES="$root/tests/fixtures" BRISOLEN_BINARY="$build/brisolen"
# As the ctest entries (CMakeLists.txt, BRISOLEN_LSAN_OPTIONS, says why the TLS interceptor is off).
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0:intercept_tls_get_addr=0"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

echo "one-process test rounds: seed $seed"
status=0
for binary in platform_tests game_tests; do
  start=$SECONDS
  if "$build/$binary" --gtest_shuffle --gtest_random_seed="$seed" --gtest_repeat=2 \
      --gtest_filter='-*LevelPlay*:*GameLoop*' --gtest_brief=1 >"$build/$binary-one-process.log" 2>&1; then
    echo "$binary: passed shuffled (seed $seed) and repeated twice in $((SECONDS - start)) s"
  else
    status=1
    echo "$binary: FAILED shuffled (seed $seed) or repeated; the end of $build/$binary-one-process.log:"
    grep -E '^\[  FAILED|Failure|rror' "$build/$binary-one-process.log" | head -40 || true
    tail -20 "$build/$binary-one-process.log"
  fi
done
exit $status
