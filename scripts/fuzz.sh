#!/usr/bin/env bash
# Fuzzes the question-bank parser with libFuzzer under AddressSanitizer and
# UndefinedBehaviorSanitizer.
#   scripts/fuzz.sh [SECONDS]    default 600; builds in $ORVANE_FUZZ_BUILD (default build/fuzz)
# The corpus (<build>/fuzz-corpus) starts from the sample banks and fuzz/seeds and grows from
# run to run; a crash or a broken promise stops the run and leaves crash-* in <build>.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
bash scripts/setup.sh
if ! command -v clang++ >/dev/null; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get install -y -q --no-install-recommends clang libfuzzer-14-dev
fi

seconds=${1:-600}
dir="$(mkdir -p "${ORVANE_FUZZ_BUILD:-build/fuzz}" && cd "${ORVANE_FUZZ_BUILD:-build/fuzz}" && pwd)"
CXX=clang++ cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVANE_FUZZ=ON \
  -DORVANE_BUILD_TESTS=OFF -DORVANE_BUILD_BENCH=OFF >/dev/null
cmake --build "$dir" --target fuzz_jsonbankparser -j2

mkdir -p "$dir/fuzz-corpus"
cp -n assets/samples/*.json fuzz/seeds/* "$dir/fuzz-corpus"/

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
cd "$dir"
exec "$dir/bin/fuzz_jsonbankparser" -max_total_time="$seconds" -max_len=16384 -timeout=10 \
  -rss_limit_mb=2048 -dict="$root/fuzz/json.dict" -print_final_stats=1 "$dir/fuzz-corpus"
