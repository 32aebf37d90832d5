#!/usr/bin/env bash
# Whole runs of kaldrun against the I/O floor and against gettext's msgfmt.
#
# usage: bench/compare.sh [BUILD_DIR] [REPETITIONS]
#   BUILD_DIR    a build with KALDRUN_BUILD_BENCHMARKS=ON (default: build-bench,
#                made by `cmake --preset bench && cmake --build --preset bench`)
#   REPETITIONS  timed runs of each command (default 41)
#
# In a temporary directory it generates a project of 42 languages, each of
# maximum size (a 65500-byte block), and times, alternating, over many
# repetitions:
#   1. kaldrun given the 42 codes ten times over (420 codes, about 30 MB of
#      source) against cat of the same 420 files into one file;
#   2. kaldrun given one code against msgfmt compiling the same messages
#      from a .po file.
# It prints the median of each and the ratios. Commands are timed with the
# shell's clock, so no helper process is started inside a timed interval.
set -euo pipefail

source_dir=$(cd "$(dirname "$0")/.." && pwd)
build_dir=$(cd "${1:-$source_dir/build-bench}" && pwd)
repetitions=${2:-41}
kaldrun=$build_dir/kaldrun
make_project=$build_dir/bench/kaldrun_make_project
for tool in "$kaldrun" "$make_project"; do
    [ -x "$tool" ] || { echo "missing $tool: build with the bench preset first" >&2; exit 2; }
done
command -v msgfmt >/dev/null || { echo "msgfmt is missing (Debian package gettext)" >&2; exit 2; }

work_dir=$(mktemp -d)
trap 'rm -rf "$work_dir"' EXIT
cd "$work_dir"
read -r -a codes <<<"$("$make_project" .)"

all_codes=()
all_sources=()
for _ in 1 2 3 4 5 6 7 8 9 10; do
    for code in "${codes[@]}"; do
        all_codes+=("$code")
        all_sources+=("NLS/TANGLOR.$code")
    done
done

# Microseconds since the epoch, from the shell itself.
now() { local t=${EPOCHREALTIME/[.,]/}; echo "$t"; }

# Runs the command given and appends its wall time in microseconds to the
# file named first.
time_into() {
    local times_file=$1 start end
    shift
    start=$(now)
    "$@"
    end=$(now)
    echo $((end - start)) >>"$times_file"
}

median() { sort -n "$1" | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

run_kaldrun_all() { "$kaldrun" "${all_codes[@]}" >kaldrun.out; }
run_cat_all() { cat "${all_sources[@]}" >all_sources.cat; }
run_kaldrun_one() { "$kaldrun" EN >kaldrun.out; }
run_msgfmt_one() { msgfmt -o EN.mo po/EN.po; }

# Both must do their work, or the times mean nothing.
run_kaldrun_all
[ "$(grep -c '^computed .. lang block of 65500 bytes' kaldrun.out)" -eq 420 ] || { echo "kaldrun failed" >&2; exit 1; }
run_msgfmt_one
[ -s EN.mo ] || { echo "msgfmt failed" >&2; exit 1; }
source_bytes=$(cat "${all_sources[@]}" | wc -c)

# Alternating, and swapping which goes first, so that a change in the
# machine's load falls on both alike.
measure_pair() {
    local first=$1 second=$2 times_first=$3 times_second=$4 round
    : >"$times_first"
    : >"$times_second"
    for ((round = 0; round < repetitions; round++)); do
        if ((round % 2 == 0)); then
            time_into "$times_first" "$first"
            time_into "$times_second" "$second"
        else
            time_into "$times_second" "$second"
            time_into "$times_first" "$first"
        fi
    done
}

load_before=$(cut -d' ' -f1-3 /proc/loadavg)
measure_pair run_kaldrun_all run_cat_all kaldrun_all.times cat_all.times
measure_pair run_kaldrun_one run_msgfmt_one kaldrun_one.times msgfmt_one.times
load_after=$(cut -d' ' -f1-3 /proc/loadavg)

kaldrun_all=$(median kaldrun_all.times)
cat_all=$(median cat_all.times)
kaldrun_one=$(median kaldrun_one.times)
msgfmt_one=$(median msgfmt_one.times)

echo "machine: $(nproc) cores, load average $load_before before, $load_after after; $repetitions runs each"
echo "420 codes ($source_bytes bytes of source): kaldrun median ${kaldrun_all} us, cat median ${cat_all} us"
awk -v k="$kaldrun_all" -v c="$cat_all" 'BEGIN { printf "  kaldrun / cat = %.2f (goal: at most 1.2)\n", k / c }'
echo "1 language: kaldrun median ${kaldrun_one} us, msgfmt median ${msgfmt_one} us"
awk -v k="$kaldrun_one" -v m="$msgfmt_one" 'BEGIN { printf "  msgfmt / kaldrun = %.1f (goal: at least 4)\n", m / k }'
