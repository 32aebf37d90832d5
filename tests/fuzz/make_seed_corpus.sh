#!/usr/bin/env bash
# Writes the seed corpus of the fuzz targets into corpus/ beside this script:
# the example project and the edge cases of the source format. The corpus is
# committed; run this again only to change it.
set -euo pipefail
cd "$(dirname "$0")"
examples=../../examples/NLS

rm -rf corpus
mkdir -p corpus/parse_entry corpus/source_reader corpus/compile_language corpus/printf_format

# count copies of a string
repeat() { local i; for ((i = 0; i < $1; i++)); do printf '%s' "$2"; done; }

# --- parse_entry: one line each, as the compiler hands it over.
entry() { printf "$2" > "corpus/parse_entry/$1"; }
entry simple '1.0:x'
entry two_numbers '12.34:text'
entry leading_zeros '007.008:x'
entry zero_identifier '0.0:x'
entry major_256 '256.1:x'
entry major_wraps '70000.1:x'
entry minor_256 '1.256:x'
entry minor_300 '1.300:x'
entry minor_wraps '1.70000:x'
entry second_colon_in_text '1.2::x'
entry colons_in_text '1.2:x:y'
entry no_text '1.2:'
entry no_major '.1:x'
entry two_points '1..2:x'
entry three_numbers '1.2.3:x'
entry letter '\141.1:x'
entry sign_before_major '+1.2:x'
entry sign_before_minor '1.-2:x'
entry no_point '1:x'
entry colon_only ':x'
entry no_colon '1.2'
entry no_minor '7.:text'
entry space_before_colon '1.2 :x'
entry tab_before_colon '1.2\t:x'
entry space_first ' 1.2:x'
entry nul_in_text '1.2:a\000b'
entry nul_after_colon '1.2:\000x'
entry high_bytes '3.4:\351t\351 \202\x1a'

# --- Sources shared by the reader and the compiler seeds, in a scratch folder.
sources=$(mktemp -d)
trap 'rm -rf "$sources"' EXIT
text() { printf "$2" > "$sources/$1"; }
text line_ends 'abc  \r\n  a  \na\rb\r\na\tb \t \r\n   \r\n\r\n\n\000x\nlast'
text eof_mark_after_last_line '1.0:x\n\032'
text lone_cr_with_long_tail "x\r$(repeat 600 j)\n1.1:y\n"
{ printf '#'; repeat 509 c; printf '\r\n'; printf '#'; repeat 508 c; printf '\r\n'; } > "$sources/comments_509_and_510"
{ repeat 511 x; repeat 40 ' '; printf '\r\n'; repeat 512 y; printf '\n'; } > "$sources/content_511_and_512"
{ printf 'x'; repeat 600 ' '; printf 'y\n'; repeat 700 ' '; printf '\n'; } > "$sources/inner_and_only_spaces"
# Lines longer than any chunk the reader target picks (2048 bytes at most).
{ printf '#'; repeat 3000 c; printf '\n1.1:after\n'; } > "$sources/comment_3000"
{ repeat 2500 z; printf '\r\n1.2:after'; } > "$sources/too_long_2500"
{ printf '1.1:a'; repeat 507 ' '; printf 'b\r'; repeat 2500 t; printf '\n3.4:x\n'; } > "$sources/content_513_cut_by_cr"
{ printf 'x'; repeat 2600 ' '; printf '\n1.3:y\n'; } > "$sources/spaces_past_the_chunk"
{ printf '1.1:x\r'; repeat 2200 r; printf '\n'; } > "$sources/entry_then_long_rest"
{ printf '#'; repeat 2300 d; } > "$sources/long_last_line"
# Entries of 29 bytes: with a 512-byte chunk, line 18 straddles its edge.
for ((i = 0; i < 40; i++)); do printf '%d.%d:%s\r\n' $((i % 10)) $((i + 10)) "$(repeat 22 e)"; done > "$sources/entries_across_edges"

# --- source_reader: a header, then a source. The header gives the chunk
# capacity (512 + u16 LE mod 1537), a byte of flags (bits 0-2: read sizes less
# one, bit 3: a read error), the error offset (u16 LE) and the read sizes
# (b < 0x80: b + 1 bytes, b >= 0x80: (b - 0x7F) * 64 bytes).
le16() { printf "\\$(printf %03o $(($1 & 255)))\\$(printf %03o $(($1 >> 8)))"; }
# reader NAME SOURCE CAPACITY READ_SIZES(octal escapes) [ERROR_OFFSET]
reader() {
    local sizes=$4 count flags
    count=$(printf "$sizes" | wc -c)
    flags=$((count - 1))
    if [ $# -ge 5 ]; then flags=$((flags | 8)); fi
    { le16 $(($3 - 512)); printf "\\$(printf %03o $flags)"; le16 "${5:-0}"; printf "$sizes"; cat "$2"; } \
        > "corpus/source_reader/$1"
}
# Whole chunks at once, one byte at a time, and mixed sizes.
whole='\377'
bytewise='\000'
mixed='\006\200\177\000\220\041\377\002'
reader example_en_512 "$examples/TANGLOR.EN" 512 "$whole"
reader example_fr_bytewise "$examples/TANGLOR.FR" 600 "$bytewise"
reader example_pl_mixed "$examples/TANGLOR.PL" 700 "$mixed"
for seed in line_ends eof_mark_after_last_line lone_cr_with_long_tail comments_509_and_510 content_511_and_512 \
            inner_and_only_spaces; do
    reader "$seed" "$sources/$seed" 512 "$mixed"
done
for seed in comment_3000 too_long_2500 content_513_cut_by_cr spaces_past_the_chunk entry_then_long_rest \
            long_last_line; do
    reader "$seed" "$sources/$seed" 2048 "$whole"
    reader "${seed}_small_chunk" "$sources/$seed" 512 "$mixed"
done
reader entries_across_edges "$sources/entries_across_edges" 512 "$whole"
reader entries_across_edges_513 "$sources/entries_across_edges" 513 '\377\003'
# Lines of exactly the capacity, with and without their LF, and one byte more.
{ printf '#'; repeat 510 f; printf '\n'; } > "$sources/line_of_512"
{ printf '#'; repeat 511 f; printf '\n'; } > "$sources/line_of_513"
head -c 512 "$sources/comment_3000" > "$sources/last_line_of_512"
reader line_of_capacity "$sources/line_of_512" 512 "$whole"
reader line_of_capacity_plus_one "$sources/line_of_513" 512 "$whole"
reader last_line_of_capacity "$sources/last_line_of_512" 512 "$whole"
# Read errors: inside a line, right after an LF, at the end, inside a long line.
reader error_inside_line "$sources/entries_across_edges" 512 "$mixed" 100
reader error_after_line_feed "$sources/entries_across_edges" 512 "$whole" 87
reader error_at_end "$sources/line_ends" 512 "$whole" "$(wc -c < "$sources/line_ends")"
reader error_in_long_line "$sources/comment_3000" 512 "$mixed" 1500

# --- compile_language: a repeat count n, then a body line written n + 1
# times, then the tail.
source() { { printf "$2"; cat; } > "corpus/compile_language/$1"; }
for code in EN FR PL; do
    source "example_$code" '\000' < "$examples/TANGLOR.$code"
done
source empty '\000' < /dev/null
source comments_and_empty_lines '\000' <<< $'# only comments\r\n\r\n#\n'
source line_forms '\000' < "$sources/line_ends"
source bad_line_after_entries '\000' <<< $'1.0:a\r\n\r\nbad\r\n1.1:x\r'
source text_254 '\000' <<< "1.0:$(repeat 254 t)"
source text_255 '\000' <<< "1.0:ok"$'\r'$'\n'"1.1:$(repeat 255 t)"
source content_511_text_254 '\000' <<< "$(repeat 253 0)1.2:$(repeat 254 x)$(repeat 100 ' ')"
source content_512 '\000' <<< "1.1:$(repeat 508 x)"
source comment_510_then_bad '\000' <<< "#$(repeat 509 c)"$'\r\nbad\r'
source zero_identifier_and_eof_mark '\000' < "$sources/eof_mark_after_last_line"
# 253 records of 258 bytes, one of 223 and the end record: 65500 bytes.
source block_65500 '\374' <<< "1.1:$(repeat 254 a)"$'\r\n'"1.2:$(repeat 219 b)"$'\r'
source block_65501 '\374' <<< "1.1:$(repeat 254 a)"$'\r\n'"1.2:$(repeat 220 b)"$'\r'
source many_comments_then_bad '\377' <<< $'#\r\nbad\r'
source duplicate_identifiers '\002' <<< $'1.0:same\r\n0.9:c'
# Lines longer than the compiler's 16 KiB chunk, and lines across its edges.
source comment_20000_then_bad '\000' <<< "#$(repeat 20000 c)"$'\nbad'
source content_513_cut_by_cr_in_long_line '\000' <<< "1.1:a$(repeat 507 ' ')b"$'\r'"$(repeat 17000 t)"
source too_long_17000 '\000' <<< "1.1:$(repeat 17000 x)"
source entries_across_edges '\377' < "$sources/entries_across_edges"

# --- printf_format: one message text each, printf's '%' written as %%.
format() { printf "$2" > "corpus/printf_format/$1"; }
format every_conversion '%%d %%i %%o %%u %%x %%X %%c %%s %%p %%n %%e %%E %%f %%g %%G'
format flags_width_precision '%%-+ #05.2f %%*d %%.*s %%*.*e %%.f'
format length_modifiers '%%hd %%ld %%Lf %%Fs %%Np'
format percent_percent '100%%%% %%%%%%d'
format lone_at_end 'ratio 5%%'
format percent_space '50%% at'
format positional '%%1$s'
format positional_fields '%%2$s et %%1$-*3$.2lf %%1$%%'
format unknown_conversion '%%y %%hld %%**d'
format percent_with_fields '%%5%% %%#%%e %%-08.3l%%%%d %%*%%'
format high_bytes 'caf\303\251 %%\204 \377%%s'

echo "seeds: $(find corpus -type f | wc -l) files, $(du -sb corpus | cut -f1) bytes"
