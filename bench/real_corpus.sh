#!/usr/bin/env bash
# Writes a benchmark project of real translations: DIRECTORY/NLS/TANGLOR.XX
# for 42 languages and DIRECTORY/po/XX.po with the same messages for gettext's
# msgfmt, made from the gettext catalogues that Debian installs under
# /usr/share/locale. Prints the language codes on one line, and a summary of
# the sources on standard error.
#
# usage: bench/real_corpus.sh DIRECTORY [KALDRUN]
#   KALDRUN  the kaldrun that must compile every language (default:
#            build-bench/kaldrun); the script fails unless it prints one
#            "computed" line per code, with the block length expected.
#
# The texts are the translations of four domains of GTK and its libraries,
# gtk20, at-spi2-core, gdk-pixbuf and glib20, in that order, taken as they
# are: UTF-8 bytes, with no code page conversion. Only messages whose English
# original holds at most 50 bytes are taken, for TANGLOR's short messages,
# until a source holds 2050 lines or its block would pass 65500 bytes; see
# mo_to_source.awk for how a message becomes an entry. Scripts whose letters
# take two or three UTF-8 bytes fill the block in fewer lines.
#
# Languages: the locales that have all four domains, named xx or xx_YY (not
# xx@variant); xx upper-cased is the code. A region variant is dropped when
# the plain language is there too, and variants that share a code with no
# plain language (zh_CN, zh_TW) are all dropped. EN is the English originals
# (msgid) of the en_GB catalogues, which translate nearly every message; no
# locale gives EN. Of the rest, the 41 whose sources hold the most messages
# are kept (ties by code): the most complete translations, in scripts of one
# or two bytes a letter, closest to TANGLOR's sources. Codes are printed in
# alphabetical order. The same installed files give the same bytes.
#
# Also writes DIRECTORY/real_corpus.stats: per language, in code order,
# "CODE BLOCK_LENGTH LINES MESSAGES".
set -euo pipefail

if (($# < 1 || $# > 2)); then
    echo "usage: real_corpus.sh DIRECTORY [KALDRUN]" >&2
    exit 2
fi
bench_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
project=$1
kaldrun_to_check=$(realpath "${2:-$bench_dir/../build-bench/kaldrun}")
[ -x "$kaldrun_to_check" ] || { echo "real_corpus.sh: missing $kaldrun_to_check: build with the bench preset first" >&2; exit 2; }

locale_dir=/usr/share/locale
domains=(gtk20 at-spi2-core gdk-pixbuf glib20)
# The Debian package that installs each domain's catalogues.
declare -A package_of=([gtk20]=libgtk2.0-common [at-spi2-core]=at-spi2-common
                       [gdk-pixbuf]=libgdk-pixbuf2.0-common [glib20]=libglib2.0-data)
english_locale=en_GB
language_count=42
max_original_length=50
max_lines=2050

export LC_ALL=C
command -v msgunfmt >/dev/null || { echo "real_corpus.sh: msgunfmt is missing (Debian package gettext)" >&2; exit 2; }

has_all_domains() {
    local domain
    for domain in "${domains[@]}"; do
        [ -f "$locale_dir/$1/LC_MESSAGES/$domain.mo" ] || return 1
    done
}

# The number of messages in the catalogues of a locale: the count at byte 8
# of each .mo file (little-endian on Debian's files).
message_count() {
    local domain total=0 count
    for domain in "${domains[@]}"; do
        count=$(od -An -t u4 -j 8 -N 4 "$locale_dir/$1/LC_MESSAGES/$domain.mo")
        total=$((total + count))
    done
    echo "$total"
}

# Locales with every domain, as "CODE LOCALE" lines, one locale per code.
candidates() {
    local dir name code
    for dir in "$locale_dir"/*/; do
        name=$(basename "$dir")
        [[ $name =~ ^[a-z]{2}(_[A-Z]{2})?$ ]] || continue
        [[ $name == en* ]] && continue
        has_all_domains "$name" || continue
        code=${name:0:2}
        echo "${code^^} $name"
    done | awk '{ n[$1]++; if (length($2) == 2) plain[$1] = $2; else variant[$1] = $2 }
                END { for (c in n) if (c in plain) print c, plain[c]; else if (n[c] == 1) print c, variant[c] }'
}

if ! has_all_domains "$english_locale"; then
    missing=()
    for domain in "${domains[@]}"; do missing+=("${package_of[$domain]}"); done
    echo "real_corpus.sh: the gettext catalogues of $english_locale are missing from $locale_dir;" \
        "install the Debian packages ${missing[*]}" >&2
    exit 2
fi

mapfile -t candidate_list < <(candidates | sort)
if ((${#candidate_list[@]} < language_count - 1)); then
    missing=()
    for domain in "${domains[@]}"; do missing+=("${package_of[$domain]}"); done
    echo "real_corpus.sh: only ${#candidate_list[@]} locales besides English have all of ${domains[*]} in $locale_dir;" \
        "$((language_count - 1)) are needed; install the Debian packages ${missing[*]}" >&2
    exit 2
fi

mkdir -p "$project/NLS" "$project/po"
stats=$project/real_corpus.stats
: >"$stats"

# Writes the source and .po of one language: code, locale, 1 for the English
# originals.
write_language() {
    local code=$1 locale=$2 use_msgid=$3 domain origin
    if ((use_msgid)); then origin="the English originals in Debian's $locale catalogues"; else origin="Debian's $locale translations"; fi
    for domain in "${domains[@]}"; do
        echo "#@domain $domain"
        msgunfmt --no-wrap "$locale_dir/$locale/LC_MESSAGES/$domain.mo"
        echo
    done | awk -v code="$code" -v origin="$origin of ${domains[*]}" -v use_msgid="$use_msgid" \
        -v max_id="$max_original_length" -v max_lines="$max_lines" \
        -v po_file="$project/po/$code.po" -v stats_file="$project/$code.stats" \
        -f "$bench_dir/mo_to_source.awk" >"$project/NLS/TANGLOR.$code"
    cat "$project/$code.stats" >>"$stats"
    rm "$project/$code.stats"
}

for line in "${candidate_list[@]}"; do
    read -r code name <<<"$line"
    write_language "$code" "$name" 0
done
# Keep the languages with the most messages; drop the others.
sort -k4,4nr -k1,1 "$stats" | tail -n +$((language_count)) | while read -r code _; do
    rm "$project/NLS/TANGLOR.$code" "$project/po/$code.po"
done
sort -k4,4nr -k1,1 "$stats" | head -n $((language_count - 1)) >"$stats.kept"
mv "$stats.kept" "$stats"
write_language EN "$english_locale" 1
sort -o "$stats" "$stats"
read -r -a codes <<<"$(cut -d' ' -f1 "$stats" | tr '\n' ' ')"

# Every language must compile, to the block length counted here.
(
    cd "$project"
    "$kaldrun_to_check" "${codes[@]}" >real_corpus.check || true
    awk '{ printf "computed %s lang block of %d bytes\r\n", $1, $2 }' real_corpus.stats >real_corpus.expected
    if ! cmp -s real_corpus.check real_corpus.expected; then
        echo "real_corpus.sh: $kaldrun_to_check did not compile the real corpus as expected in $project:" >&2
        diff real_corpus.expected real_corpus.check | head -n 20 >&2 || true
        exit 1
    fi
    rm -f real_corpus.check real_corpus.expected tanglor.lng DEFAULT.LNG
)

source_bytes=$(cat "$project"/NLS/TANGLOR.* | wc -c)
sort -k3,3n "$stats" | awk -v bytes="$source_bytes" '
    { lines[NR] = $3; total += $3
      if (NR == 1 || $2 < least_block) least_block = $2
      if ($2 > most_block) most_block = $2 }
    END { printf "real corpus: %d languages, %d bytes of source, %d to %d lines (median %d), %.1f bytes a line on average, blocks of %d to %d bytes\n",
                 NR, bytes, lines[1], lines[NR], lines[int((NR + 1) / 2)], bytes / total, least_block, most_block }' >&2
echo "${codes[*]}"
