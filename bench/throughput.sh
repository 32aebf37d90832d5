#!/usr/bin/env bash
# Runs kaldrun_throughput_benchmark on the generated language and on the
# German source of the real corpus (real_corpus.sh: 2050 lines of real
# translations), made in a temporary directory removed on exit.
#
# usage: bench/throughput.sh [BUILD_DIR] [BENCHMARK_OPTIONS...]
#   BUILD_DIR  a build with KALDRUN_BUILD_BENCHMARKS=ON (default: build-bench)
# for example
#   bench/throughput.sh --benchmark_repetitions=40 --benchmark_enable_random_interleaving=true \
#       --benchmark_report_aggregates_only=true
set -euo pipefail

source_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_dir=$source_dir/build-bench
if (($# > 0)) && [[ $1 != -* ]]; then
    build_dir=$1
    shift
fi
build_dir=$(cd "$build_dir" && pwd)
benchmark_program=$build_dir/bench/kaldrun_throughput_benchmark
[ -x "$benchmark_program" ] || { echo "missing $benchmark_program: build with the bench preset first" >&2; exit 2; }

work_dir=$(mktemp -d)
trap 'rm -rf "$work_dir"' EXIT
"$source_dir/bench/real_corpus.sh" "$work_dir" "$build_dir/kaldrun" >/dev/null
echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
KALDRUN_REAL_SOURCE=$work_dir/NLS/TANGLOR.DE "$benchmark_program" "$@"
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
