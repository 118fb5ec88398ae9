#!/usr/bin/env bash
# Builds the libFuzzer targets (fuzz preset, clang) and runs each for a bounded
# time: scripts/fuzz.sh [SECONDS_PER_TARGET] (60 by default). Prints each
# target's execution count; fails on any finding, whose input is left under
# build/fuzz/findings/ (add it to fuzz/corpus/<target>/ and to a regression test).
set -euo pipefail
cd "$(dirname "$0")/.."
SECONDS_PER_TARGET="${1:-60}"
JOBS="${JOBS:-$(nproc)}"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$JOBS"
mkdir -p build/fuzz/findings
status=0
for target in store_codec score input_script atlas particles; do
  # New inputs go to a working corpus, so the committed seeds stay small.
  work="build/fuzz/corpus/$target"
  mkdir -p "$work"
  log="build/fuzz/$target.log"
  if ! build/fuzz/fuzz_"$target" "$work" "fuzz/corpus/$target" -dict="fuzz/dict/$target.dict" \
      -max_total_time="$SECONDS_PER_TARGET" -rss_limit_mb=2048 -timeout=10 -print_final_stats=1 -close_fd_mask=2 \
      -artifact_prefix="build/fuzz/findings/$target-" >"$log" 2>&1; then
    status=1
    echo "fuzz $target: FINDING (see $log and build/fuzz/findings/)"
    grep -m5 -E 'ERROR|SUMMARY|Test unit written' "$log" || true
    continue
  fi
  runs=$(grep -oE 'stat::number_of_executed_units: *[0-9]+' "$log" | grep -oE '[0-9]+$' || echo "?")
  cov=$(grep -oE 'cov: [0-9]+' "$log" | tail -1 | grep -oE '[0-9]+' || echo "?")
  echo "fuzz $target: $runs executions in ${SECONDS_PER_TARGET} s, coverage $cov, 0 findings"
done
exit $status
