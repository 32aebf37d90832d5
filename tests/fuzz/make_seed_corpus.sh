#!/usr/bin/env bash
# Writes the seed corpus of the fuzz targets into corpus/ beside this script:
# the example project and the edge cases of the source format. The corpus is
# committed; run this again only to change it.
set -euo pipefail
cd "$(dirname "$0")"
examples=../../examples/NLS

rm -rf corpus
mkdir -p corpus/parse_entry corpus/read_source_line corpus/compile_language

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

# --- read_source_line: whole streams.
lines() { printf "$2" > "corpus/read_source_line/$1"; }
cp "$examples/TANGLOR.EN" corpus/read_source_line/example_en
cp "$examples/TANGLOR.FR" corpus/read_source_line/example_fr
lines line_ends 'abc  \r\n  a  \na\rb\r\na\tb \t \r\n   \r\n\r\n\n\000x\nlast'
lines eof_mark_after_last_line '1.0:x\n\032'
lines lone_cr_with_long_tail "x\r$(repeat 600 j)\n1.1:y\n"
{ printf '#'; repeat 509 c; printf '\r\n'; printf '#'; repeat 508 c; printf '\r\n'; } > corpus/read_source_line/comments_509_and_510
{ repeat 511 x; repeat 40 ' '; printf '\r\n'; repeat 512 y; printf '\n'; } > corpus/read_source_line/content_511_and_512
{ printf 'x'; repeat 600 ' '; printf 'y\n'; repeat 700 ' '; printf '\n'; } > corpus/read_source_line/inner_and_only_spaces

# --- compile_language: a repeat count n, then a body line written n + 1
# times, then the tail.
source() { { printf "$2"; cat; } > "corpus/compile_language/$1"; }
for code in EN FR PL; do
    source "example_$code" '\000' < "$examples/TANGLOR.$code"
done
source empty '\000' < /dev/null
source comments_and_empty_lines '\000' <<< $'# only comments\r\n\r\n#\n'
source line_forms '\000' < corpus/read_source_line/line_ends
source bad_line_after_entries '\000' <<< $'1.0:a\r\n\r\nbad\r\n1.1:x\r'
source text_254 '\000' <<< "1.0:$(repeat 254 t)"
source text_255 '\000' <<< "1.0:ok"$'\r'$'\n'"1.1:$(repeat 255 t)"
source content_511_text_254 '\000' <<< "$(repeat 253 0)1.2:$(repeat 254 x)$(repeat 100 ' ')"
source content_512 '\000' <<< "1.1:$(repeat 508 x)"
source comment_510_then_bad '\000' <<< "#$(repeat 509 c)"$'\r\nbad\r'
source zero_identifier_and_eof_mark '\000' < corpus/read_source_line/eof_mark_after_last_line
# 253 records of 258 bytes, one of 223 and the end record: 65500 bytes.
source block_65500 '\374' <<< "1.1:$(repeat 254 a)"$'\r\n'"1.2:$(repeat 219 b)"$'\r'
source block_65501 '\374' <<< "1.1:$(repeat 254 a)"$'\r\n'"1.2:$(repeat 220 b)"$'\r'
source many_comments_then_bad '\377' <<< $'#\r\nbad\r'
source duplicate_identifiers '\002' <<< $'1.0:same\r\n0.9:c'

echo "seeds: $(find corpus -type f | wc -l) files, $(du -sb corpus | cut -f1) bytes"
