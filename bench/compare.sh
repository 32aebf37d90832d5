#!/usr/bin/env bash
# Whole runs of kaldrun against the I/O floor and against gettext's msgfmt,
# on two corpora of 42 languages: generated languages of maximum size (a
# 65500-byte block each), and real translations (real_corpus.sh).
#
# usage: bench/compare.sh [BUILD_DIR] [REPETITIONS]
#   BUILD_DIR    a build with KALDRUN_BUILD_BENCHMARKS=ON (default: build-bench,
#                made by `cmake --preset bench && cmake --build --preset bench`)
#   REPETITIONS  timed runs of each command (default 41)
#
# For each corpus it times, alternating, over many repetitions:
#   1. kaldrun given the 42 codes ten times over (420 codes, about 30 MB of
#      source) against cat of the same 420 files into one file, each emptying
#      and writing its output within the timed run. Twice: with the outputs of
#      an earlier run in place (tanglor.lng, DEFAULT.LNG and cat's file), and
#      with every output removed before each timed run, outside the timed
#      interval;
#      Beside it, the same against kaldrun_io_floor, which makes kaldrun's
#      reads and writes without compiling: the I/O floor;
#   2. kaldrun given one code (EN) against msgfmt compiling the same messages
#      from a .po file;
# and, for scale, an empty program, since starting a process is most of a
# one-code run. It prints the median wall time of each and the ratios, and
# the mean CPU time of each, which other work on a shared machine disturbs
# less, with the load average after each comparison. Commands are timed with
# the shell's own clock and `times`, so no helper process runs inside a timed
# interval.
set -euo pipefail

repetitions=${2:-41}
command -v msgfmt >/dev/null || { echo "msgfmt is missing (Debian package gettext)" >&2; exit 2; }
source "$(dirname "$0")/generated_project.sh"

# Block length of each code, to check every run's catalogue against.
declare -A generated_block real_block
for code in "${codes[@]}"; do generated_block[$code]=65500; done
while read -r code block _; do real_block[$code]=$block; done <"$real_dir/real_corpus.stats"

# Makes the corpus in directory $1 current: its 420 codes and sources, and the
# size that a run of kaldrun on them must give tanglor.lng. $2 names the
# associative array of its block lengths; the codes follow.
use_corpus() {
    local -n blocks=$2
    local code
    cd "$1"
    shift 2
    all_codes=()
    all_sources=()
    catalogue_size=4
    for _ in 1 2 3 4 5 6 7 8 9 10; do
        for code in "$@"; do
            all_codes+=("$code")
            all_sources+=("NLS/TANGLOR.$code")
            catalogue_size=$((catalogue_size + 4 + blocks[$code]))
        done
    done
    one_code_catalogue_size=$((4 + 4 + blocks[EN]))
}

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
run_floor_all() { "$io_floor" "${all_codes[@]}" >kaldrun.out; }
run_kaldrun_one() { "$kaldrun" EN >kaldrun.out; }
run_msgfmt_one() { msgfmt -o EN.mo po/EN.po; }
run_empty_program() { "$empty_program" >kaldrun.out; }
# Leaves the outputs in place: nothing to do.
keep_outputs() { :; }
remove_outputs() { rm -f tanglor.lng DEFAULT.LNG all_sources.cat; }

# Each run must do its work, or the times mean nothing.
check_runs() {
    run_kaldrun_one
    [ "$(wc -c <tanglor.lng)" -eq "$one_code_catalogue_size" ] && [ -s DEFAULT.LNG ] ||
        { echo "kaldrun EN failed in $PWD" >&2; exit 1; }
    run_msgfmt_one
    [ -s EN.mo ] || { echo "msgfmt failed in $PWD" >&2; exit 1; }
    run_kaldrun_all
    [ "$(grep -c '^computed .. lang block of [0-9]* bytes' kaldrun.out)" -eq 420 ] &&
        [ "$(wc -c <tanglor.lng)" -eq "$catalogue_size" ] || { echo "kaldrun failed in $PWD" >&2; exit 1; }
    run_cat_all
    [ "$(wc -c <all_sources.cat)" -eq "$(cat "${all_sources[@]}" | wc -c)" ] || { echo "cat failed" >&2; exit 1; }
}

# Alternating, and swapping which goes first, so that a change in the
# machine's load falls on both alike. The third command is run before each
# timed run, outside the timed interval.
measure_pair() {
    local first=$1 second=$2 prepare=$3 times_first=$4 times_second=$5 round
    : >"$times_first"
    : >"$times_second"
    for ((round = 0; round < repetitions; round++)); do
        if ((round % 2 == 0)); then
            "$prepare"; time_into "$times_first" "$first"
            "$prepare"; time_into "$times_second" "$second"
        else
            "$prepare"; time_into "$times_second" "$second"
            "$prepare"; time_into "$times_first" "$first"
        fi
    done
}

# CPU time (user + system) of the finished children of the shell that runs
# this, in microseconds, summed over the pairs of `times` outputs in the two
# files: the first line pair of each output is the shell's own, the second
# its children's.
children_cpu_between() {
    awk 'FNR % 2 == 0 { total = 0
                        for (i = 1; i <= 2; i++) { split($i, part, "m"); total += part[1] * 60 + part[2] }
                        sum[FILENAME] += total }
         END { printf "%.0f\n", (sum[ARGV[2]] - sum[ARGV[1]]) * 1e6 }' "$1" "$2"
}

# Mean CPU time per run of the first command given, over the repetitions,
# with the second run before each run and left out of the count. CPU time
# suffers less than wall time from other work on a shared machine. Called as
# $(...), it runs in a subshell of its own whose only children are these runs
# and the preparations.
cpu_per_run() {
    local round
    : >cpu_before.times
    : >cpu_after.times
    for ((round = 0; round < repetitions; round++)); do
        "$2"
        times >>cpu_before.times
        "$1"
        times >>cpu_after.times
    done
    echo $(($(children_cpu_between cpu_before.times cpu_after.times) / repetitions))
}

load() { cut -d' ' -f1-3 /proc/loadavg; }

# Prints one comparison: its title, then wall time medians and mean CPU times
# of both commands, each with the ratio first / second, the goal and the load
# average after the measurement.
report() {
    awk -v title="$1" -v a_name="$2" -v a="$3" -v a_cpu="$4" -v b_name="$5" -v b="$6" -v b_cpu="$7" -v goal="$8" -v load="$9" 'BEGIN {
        printf "%s\n", title
        printf "  wall time, median: %s %.1f ms, %s %.1f ms, ratio %.2f\n", a_name, a / 1000, b_name, b / 1000, a / b
        printf "  CPU time, mean:    %s %.1f ms, %s %.1f ms, ratio %.2f\n", a_name, a_cpu / 1000, b_name, b_cpu / 1000, a_cpu / b_cpu
        printf "  goal: %s; load average after: %s\n", goal, load }'
}

# Times 420 codes against cat in the current corpus, with the outputs
# handled by the command given, and reports under the title given; then the
# I/O floor (kaldrun's reads and writes without compiling) against cat.
compare_all() {
    local prepare=$1 title=$2 goal=$3 kaldrun_cpu cat_cpu floor_cpu
    measure_pair run_kaldrun_all run_cat_all "$prepare" kaldrun_all.times cat_all.times
    kaldrun_cpu=$(cpu_per_run run_kaldrun_all "$prepare")
    cat_cpu=$(cpu_per_run run_cat_all "$prepare")
    report "$title" "kaldrun" "$(median kaldrun_all.times)" "$kaldrun_cpu" \
        "cat" "$(median cat_all.times)" "$cat_cpu" "$goal" "$(load)"
    measure_pair run_floor_all run_cat_all "$prepare" floor_all.times cat_all.times
    floor_cpu=$(cpu_per_run run_floor_all "$prepare")
    cat_cpu=$(cpu_per_run run_cat_all "$prepare")
    report "  the same reads and writes without compiling (io_floor):" "floor" "$(median floor_all.times)" \
        "$floor_cpu" "cat" "$(median cat_all.times)" "$cat_cpu" "none: what I/O alone costs" "$(load)"
}

# Times one code against msgfmt in the current corpus.
compare_one() {
    local title=$1 kaldrun_cpu msgfmt_cpu
    run_kaldrun_one
    measure_pair run_kaldrun_one run_msgfmt_one keep_outputs kaldrun_one.times msgfmt_one.times
    kaldrun_cpu=$(cpu_per_run run_kaldrun_one keep_outputs)
    msgfmt_cpu=$(cpu_per_run run_msgfmt_one keep_outputs)
    report "$title" "kaldrun" "$(median kaldrun_one.times)" "$kaldrun_cpu" \
        "msgfmt" "$(median msgfmt_one.times)" "$msgfmt_cpu" "kaldrun / msgfmt at most 0.25" "$(load)"
}

# Both corpora, in turn.
corpus_names=(generated real)
corpus_dirs=("$generated_dir" "$real_dir")
corpus_blocks=(generated_block real_block)
corpus_codes=("${codes[*]}" "${real_codes[*]}")

echo "machine: $(nproc) cores, load average $(load) before; $repetitions runs of each"
for index in 0 1; do
    read -r -a these_codes <<<"${corpus_codes[index]}"
    use_corpus "${corpus_dirs[index]}" "${corpus_blocks[index]}" "${these_codes[@]}"
    check_runs
    source_bytes=$(wc -c <all_sources.cat)
    name=${corpus_names[index]}
    compare_all keep_outputs "$name corpus, 420 codes, $source_bytes bytes of source, outputs of an earlier run in place:" \
        "kaldrun / cat at most 1.1; a change above 1.3 here should not land"
    compare_all remove_outputs "$name corpus, 420 codes, outputs removed before each run:" \
        "kaldrun / cat at most 1.1"
    compare_one "$name corpus, 1 language (EN, $(($(grep -c '^msgid ' po/EN.po) - 1)) messages):"
done

measure_pair run_kaldrun_one run_empty_program keep_outputs kaldrun_one_again.times empty_program.times
awk -v empty="$(median empty_program.times)" -v load="$(load)" \
    'BEGIN { printf "for scale: an empty program, started the same way, takes %.1f ms (median); load average after: %s\n", empty / 1000, load }'
