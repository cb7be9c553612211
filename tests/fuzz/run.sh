#!/usr/bin/env bash
# Runs every fuzz target built in the given build folder for a bounded time each, starting
# from the seed corpus in the repository. New inputs go to the build folder, not the repository.
# The mutations follow a fixed seed, so that a failure on a fresh clone can be replayed;
# FUZZ_SEED=0 lets libFuzzer pick a new seed for each run.
set -euo pipefail
build_dir=${1:-build/fuzz}
seconds=${FUZZ_SECONDS:-20}
seed=${FUZZ_SEED:-1}
here=$(cd "$(dirname "$0")" && pwd)
for target in "$build_dir"/tests/fuzz/fuzz_*; do
  [ -f "$target" ] && [ -x "$target" ] || continue
  name=$(basename "$target")
  work="$build_dir/fuzz-work/$name"
  mkdir -p "$work/corpus"
  echo "== $name (${seconds}s)"
  status=0
  "$target" -max_total_time="$seconds" -max_len=8192 -rss_limit_mb=2048 -timeout=10 -seed="$seed" \
    -dict="$here/prompt_json.dict" -artifact_prefix="$work/" -print_final_stats=1 \
    "$work/corpus" "$here/corpus" >"$work/log.txt" 2>&1 || status=$?
  tail -n 6 "$work/log.txt"
  if [ "$status" -ne 0 ]; then
    tail -n 40 "$work/log.txt"
    echo "$name found a failure: see $work/"
    exit 1
  fi
done
