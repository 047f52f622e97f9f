#!/usr/bin/env bash
# Builds the libFuzzer targets with clang under AddressSanitizer and
# UndefinedBehaviorSanitizer and runs each for a while. Not part of CI: the
# corpus replay test runs the kept inputs in every build.
#   scripts/fuzz.sh [seconds per target] [target ...]
# FUZZ_PARALLEL targets run at once (default 6, one core each). Inputs that
# reach new code collect in build-fuzz/corpus/<target>, findings (crashes,
# leaks, time-outs) in build-fuzz/findings/; build-fuzz/logs/ has each run's
# output and its final statistics.
source "$(dirname "$0")/setup.sh"
suite_install
suite_install_fuzz

seconds="${1:-300}"
[ $# -gt 0 ] && shift
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(gzip psx epsxe pcsx bmp ini profile textcodec serials offset coords)
parallel="${FUZZ_PARALLEL:-6}"
out="$SUITE_ROOT/build-fuzz"

CC=clang CXX=clang++ suite_build "$out" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSUITE_FUZZ=ON -DSUITE_SANITIZE=ON \
  -DSUITE_BUILD_GUI=OFF -DSUITE_BUILD_TESTS=OFF -DSUITE_BUILD_BENCH=OFF
mkdir -p "$out/findings" "$out/logs"

export ASAN_OPTIONS=abort_on_error=1:detect_leaks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
for t in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$parallel" ]; do wait -n || true; done
  case "$t" in
    gzip|psx|epsxe|pcsx|bmp) len=65536 ;;
    *) len=8192 ;;
  esac
  mkdir -p "$out/corpus/$t"
  echo "fuzz_$t: $seconds s"
  "$out/tests/fuzz/fuzz_$t" "$out/corpus/$t" "$SUITE_ROOT/tests/fuzz/corpus/$t" -max_total_time="$seconds" \
    -max_len="$len" -timeout=30 -rss_limit_mb=2560 -print_final_stats=1 \
    -artifact_prefix="$out/findings/$t-" >"$out/logs/$t.log" 2>&1 &
done
wait || true

status=0
for t in "${targets[@]}"; do
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$out/logs/$t.log" | tail -1)
  found=$(find "$out/findings" -name "$t-*" | wc -l)
  echo "fuzz_$t: ${runs:-?} runs, $found findings"
  [ "$found" -eq 0 ] && [ -n "$runs" ] || status=1
done
exit $status
