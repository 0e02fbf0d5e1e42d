#!/usr/bin/env bash
# Runs each libFuzzer target of the build folder given (make fuzz builds
# them) for a bounded time, starting from a scratch copy of the committed
# seed corpus.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-60}
build=${1:?usage: run_all.sh build-folder}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for target in input_stream render run csv decoders xlsx; do
  mkdir -p "$work/$target"
  cp fuzz/corpus/$target/* "$work/$target/"
  echo "--- $target: ${seconds}s"
  (cd "$work" && "$OLDPWD/$build/${target}_fuzz" -max_total_time="$seconds" -print_final_stats=1 \
      -artifact_prefix="$work/$target-" "$work/$target" 2>"$work/$target.log") || {
    tail -50 "$work/$target.log"
    for crash in "$work/$target"-*; do [ -e "$crash" ] && od -c "$crash" | head -20; done
    exit 1
  }
  grep -E "^#[0-9]+ *DONE|stat::number_of_executed_units|stat::peak_rss|cov:" "$work/$target.log" | tail -3
done
