#!/usr/bin/env bash
# Peak heap of kaldrun with 1 and with 42 languages, on the generated corpus
# (each language of maximum size) and on the real one (real_corpus.sh),
# beside an empty program compiled and linked the same way, measured with
# valgrind's massif.
#
# heaptrack gives the same difference, but its own preloaded library brings
# the C++ runtime, and with it a 72.7 KiB reservation, into every program it
# measures, the empty one included.
#
# usage: bench/memory.sh [BUILD_DIR]
#   BUILD_DIR  a build with KALDRUN_BUILD_BENCHMARKS=ON (default: build-bench)
set -euo pipefail

command -v valgrind >/dev/null || { echo "valgrind is missing (Debian package valgrind)" >&2; exit 2; }
source "$(dirname "$0")/generated_project.sh"

# Prints the peak of the heap in bytes: what was asked for, and what the
# allocator added to it.
peak_heap() {
    local out=$work_dir/massif.out
    valgrind --tool=massif --pages-as-heap=no --peak-inaccuracy=0.0 --massif-out-file="$out" "$@" \
        >/dev/null 2>"$work_dir/valgrind.log" || { cat "$work_dir/valgrind.log" >&2; exit 1; }
    awk -F= '/^mem_heap_B=/ { heap = $2 } /^mem_heap_extra_B=/ { if (heap + $2 > best) { best = heap + $2; asked = heap; extra = $2 } }
             END { printf "%d %d\n", asked, extra }' "$out"
}

read -r empty_asked empty_extra < <(peak_heap "$empty_program")
echo "peak heap in bytes (asked for + allocator overhead):"
echo "  empty program:           $empty_asked + $empty_extra"

# Measures and reports one corpus: its name, the size tanglor.lng must have
# after the run of all codes, then the codes.
measure_corpus() {
    local name=$1 catalogue_size=$2 one_asked one_extra all_asked all_extra
    shift 2
    read -r one_asked one_extra < <(peak_heap "$kaldrun" EN)
    read -r all_asked all_extra < <(peak_heap "$kaldrun" "$@")
    [ "$(wc -c <tanglor.lng)" -eq "$catalogue_size" ] || { echo "kaldrun failed on the $name corpus" >&2; exit 1; }
    echo "$name corpus:"
    echo "  kaldrun, 1 language:     $one_asked + $one_extra"
    echo "  kaldrun, $# languages:   $all_asked + $all_extra"
    echo "  $# languages less 1:     $((all_asked - one_asked)) bytes (goal: within one stdio buffer)"
    awk -v own=$((all_asked - empty_asked)) \
        'BEGIN { printf "  kaldrun'"'"'s own at most:   %d bytes = %.1f KiB (goal: under 128 KiB)\n", own, own / 1024 }'
}

measure_corpus generated $((4 + ${#codes[@]} * (4 + 65500))) "${codes[@]}"
cd "$real_dir"
measure_corpus real "$(awk '{ size += 4 + $2 } END { print size + 4 }' real_corpus.stats)" "${real_codes[@]}"
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
