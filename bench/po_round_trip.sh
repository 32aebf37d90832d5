#!/usr/bin/env bash
# kaldrun-po on the real corpus (real_corpus.sh: 42 languages of real
# translations, 2.8 MB of sources): the export of the template and 41 new PO
# files, the export that brings the 41 existing PO files up to date, and the
# import of the 41 PO files, against gettext's own tools on the same files,
# msgcat (reads and writes each PO file), msgmerge --update (brings each up
# to date with the template) and msgfmt --check (reads and checks each);
# kaldrun compiling the 42 sources, for scale.
#
# usage: bench/po_round_trip.sh [BUILD_DIR] [REPETITIONS]
#   BUILD_DIR    a build of the tools (default: build-bench, made by
#                `cmake --preset bench && cmake --build --preset bench`)
#   REPETITIONS  timed runs of each command (default 21)
#
# The corpus's texts are UTF-8 bytes; they are exported as CP437 (which
# defines every byte), so every byte takes the whole way to a PO file and
# back. The script checks, before timing, that the round trip compiles to
# the same catalogue byte for byte, and prints the median wall time of each
# command.
set -euo pipefail

bench_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build=$(realpath "${1:-$bench_dir/../build-bench}")
repetitions=${2:-21}
for tool in kaldrun kaldrun-po; do
    [ -x "$build/$tool" ] || { echo "po_round_trip.sh: missing $build/$tool" >&2; exit 2; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/kaldrun-po-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
read -r -a codes < <("$bench_dir/real_corpus.sh" "$work/project" "$build/kaldrun" 2>/dev/null)
cd "$work/project"
rm -rf po

"$build/kaldrun" "${codes[@]}" >/dev/null
cp tanglor.lng catalogue.before
"$build/kaldrun-po" export --charset CP437 --charset EN=CP437 -o out >/dev/null
po_files=(out/*.po)
"$build/kaldrun-po" import --charset CP437 --charset EN=CP437 "${po_files[@]}" >/dev/null
"$build/kaldrun" "${codes[@]}" >/dev/null
cmp -s tanglor.lng catalogue.before || { echo "po_round_trip.sh: the round trip changed the catalogue" >&2; exit 1; }
echo "round trip of ${#codes[@]} languages: the same catalogue ($(stat -c %s tanglor.lng) bytes)"

# The median wall time of a command, in milliseconds.
median_ms() {
    local times=() start end
    for ((run = 0; run < repetitions; run++)); do
        start=$(date +%s%N)
        "$@" >/dev/null 2>&1
        end=$(date +%s%N)
        times+=($(((end - start) / 1000)))
    done
    printf '%s\n' "${times[@]}" | sort -n | awk -v n="$repetitions" 'NR == int((n + 1) / 2) { printf "%.1f", $1 / 1000 }'
}

msgcat_each() { local file; for file in out/tanglor.pot "${po_files[@]}"; do msgcat -o /dev/null "$file"; done; }
msgfmt_each() { local file; for file in "${po_files[@]}"; do msgfmt --check -o /dev/null "$file"; done; }
# msgmerge works on a copy, so that kaldrun-po's own files stay as it wrote them.
cp -r out merged
msgmerge_each() {
    local file
    for file in merged/*.po; do msgmerge --quiet --update --backup=off "$file" merged/tanglor.pot; done
}
fresh_export() {
    rm -rf fresh
    "$build/kaldrun-po" export --charset CP437 --charset EN=CP437 -o fresh
}

printf '%-58s %10s\n' "command (${repetitions} runs)" "median ms"
printf '%-58s %10s\n' "kaldrun-po export, new files (template + ${#po_files[@]} PO files)" "$(median_ms fresh_export)"
printf '%-58s %10s\n' "msgcat of the same ${#po_files[@]} + 1 files" "$(median_ms msgcat_each)"
printf '%-58s %10s\n' "kaldrun-po export, the ${#po_files[@]} PO files brought up to date" \
    "$(median_ms "$build/kaldrun-po" export --charset CP437 --charset EN=CP437 -o out)"
printf '%-58s %10s\n' "msgmerge --update of the same ${#po_files[@]} files" "$(median_ms msgmerge_each)"
printf '%-58s %10s\n' "kaldrun-po import (${#po_files[@]} PO files)" \
    "$(median_ms "$build/kaldrun-po" import --charset CP437 --charset EN=CP437 "${po_files[@]}")"
printf '%-58s %10s\n' "msgfmt --check of the same ${#po_files[@]} files" "$(median_ms msgfmt_each)"
printf '%-58s %10s\n' "kaldrun, the ${#codes[@]} sources" "$(median_ms "$build/kaldrun" "${codes[@]}")"
