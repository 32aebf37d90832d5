#!/usr/bin/env bash
# Runs one fuzz target for a bounded time, starting from its seed corpus.
#
#   run.sh FUZZER SEED_CORPUS SECONDS [ARTIFACT_DIRECTORY] [LIBFUZZER_OPTION...]
#
# New inputs go to a scratch directory that is removed afterwards, so the seed
# corpus is only read. An input that breaks a property or crashes is written
# to ARTIFACT_DIRECTORY (default: the current directory) and the run fails;
# libFuzzer's log is kept there as well.
# A single input that takes more than 10 s counts as a hang.
set -euo pipefail

fuzzer=$1
seed_corpus=$2
seconds=$3
artifacts=${4:-$PWD}
shift $(( $# < 4 ? $# : 4 ))

# Absolute paths: the compile_language target works in a scratch directory.
mkdir -p "$artifacts"
fuzzer=$(realpath "$fuzzer")
seed_corpus=$(realpath "$seed_corpus")
artifacts=$(realpath "$artifacts")
# New inputs go to $work/corpus; the target's own scratch files go to
# $work/tmp, so that nothing is left behind even when it aborts.
work=$(mktemp -d "${TMPDIR:-/tmp}/kaldrun-fuzz-XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir "$work/corpus" "$work/tmp"

name=$(basename "$fuzzer")
log="$artifacts/$name.log"
status=0
TMPDIR="$work/tmp" "$fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$artifacts/$name-" "$@" "$work/corpus" "$seed_corpus" > "$log" 2>&1 || status=$?

# The whole log on a failure; the figures otherwise.
if [ "$status" -ne 0 ]; then
    tail -n 80 "$log"
else
    grep -E '^stat::(number_of_executed_units|average_exec_per_sec|peak_rss_mb)' "$log" || true
fi
seeds=$(find "$seed_corpus" -type f | wc -l)
found=$(find "$work/corpus" -type f | wc -l)
echo "$name: exit status $status after ${seconds} s; corpus: $seeds seed inputs + $found new inputs (log: $log)"
exit "$status"
