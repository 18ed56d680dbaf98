#!/usr/bin/env bash
# Runs a fuzz target over a fresh copy of its seed corpus, so that every run starts from the same
# inputs and nothing is written into the sources: run_fuzzer.sh TARGET SEEDS WORK [libFuzzer flags]
set -euo pipefail
target=$1 seeds=$2 work=$3
shift 3
rm -rf "$work"
mkdir -p "$work"
cp "$seeds"/* "$work"/
# Crash reproducers go beside the copy.
exec "$target" -artifact_prefix="$work/../" -print_final_stats=1 "$@" "$work"
