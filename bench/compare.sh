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
#      from a .po file; and, for scale, an empty program, since starting a
#      process is most of a one-code run.
# It prints the median wall time of each and the ratios, and the mean CPU time
# of each, which other work on a shared machine disturbs less. Commands are
# timed with the shell's own clock and `times`, so no helper process runs
# inside a timed interval.
set -euo pipefail

repetitions=${2:-41}
command -v msgfmt >/dev/null || { echo "msgfmt is missing (Debian package gettext)" >&2; exit 2; }
source "$(dirname "$0")/generated_project.sh"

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
run_empty_program() { "$empty_program" >kaldrun.out; }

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

# CPU time (user + system) of the finished children of the shell that runs
# this, in microseconds, from the text of the shell's own `times` in file.
children_cpu() {
    awk 'NR == 2 { total = 0
                   for (i = 1; i <= 2; i++) { split($i, part, "m"); total += part[1] * 60 + part[2] }
                   printf "%.0f\n", total * 1e6 }' "$1"
}

# Mean CPU time per run of the command given, over the repetitions. CPU time
# suffers less than wall time from other work on a shared machine. Called as
# $(...), it runs in a subshell of its own whose only children are these runs.
cpu_per_run() {
    local round
    times >cpu_before.times
    for ((round = 0; round < repetitions; round++)); do "$1"; done
    times >cpu_after.times
    echo $((($(children_cpu cpu_after.times) - $(children_cpu cpu_before.times)) / repetitions))
}

load_before=$(cut -d' ' -f1-3 /proc/loadavg)
measure_pair run_kaldrun_all run_cat_all kaldrun_all.times cat_all.times
measure_pair run_kaldrun_one run_msgfmt_one kaldrun_one.times msgfmt_one.times
measure_pair run_kaldrun_one run_empty_program kaldrun_one_again.times empty_program.times
kaldrun_all_cpu=$(cpu_per_run run_kaldrun_all)
cat_all_cpu=$(cpu_per_run run_cat_all)
kaldrun_one_cpu=$(cpu_per_run run_kaldrun_one)
msgfmt_one_cpu=$(cpu_per_run run_msgfmt_one)
load_after=$(cut -d' ' -f1-3 /proc/loadavg)

kaldrun_all=$(median kaldrun_all.times)
cat_all=$(median cat_all.times)
kaldrun_one=$(median kaldrun_one.times)
msgfmt_one=$(median msgfmt_one.times)
empty_program_one=$(median empty_program.times)

# Prints one comparison: its title, then wall time medians and mean CPU times
# of both commands, each with the ratio slow / fast.
report() {
    awk -v title="$1" -v a_name="$2" -v a="$3" -v a_cpu="$4" -v b_name="$5" -v b="$6" -v b_cpu="$7" -v goal="$8" 'BEGIN {
        printf "%s\n", title
        printf "  wall time, median: %s %.1f ms, %s %.1f ms, ratio %.2f\n", a_name, a / 1000, b_name, b / 1000, a / b
        printf "  CPU time, mean:    %s %.1f ms, %s %.1f ms, ratio %.2f\n", a_name, a_cpu / 1000, b_name, b_cpu / 1000, a_cpu / b_cpu
        printf "  goal: %s\n", goal }'
}

echo "machine: $(nproc) cores, load average $load_before before, $load_after after; $repetitions runs of each"
report "420 codes, $source_bytes bytes of source:" \
    "kaldrun" "$kaldrun_all" "$kaldrun_all_cpu" "cat" "$cat_all" "$cat_all_cpu" "kaldrun / cat at most 1.2"
report "1 language:" \
    "msgfmt" "$msgfmt_one" "$msgfmt_one_cpu" "kaldrun" "$kaldrun_one" "$kaldrun_one_cpu" "msgfmt / kaldrun at least 4"
awk -v empty="$empty_program_one" \
    'BEGIN { printf "  for scale: an empty program, started the same way, takes %.1f ms (median)\n", empty / 1000 }'
