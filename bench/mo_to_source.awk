# Turns gettext catalogues, as msgunfmt writes them, into one language source
# (on standard output, CR LF line ends) and a .po file of the same messages.
# Run with LC_ALL=C, so that lengths count bytes. Used by real_corpus.sh.
#
# Input: the msgunfmt output of each domain, after a line "#@domain NAME".
# Variables (-v):
#   code       the two-letter code, for the heading comment
#   origin     where the texts come from, for the heading comment
#   use_msgid  1 to take the English originals (msgid) instead of msgstr
#   max_id     skip messages whose English original is longer (bytes)
#   max_lines  stop once the source holds this many lines
#   po_file    where to write the .po file
#   stats_file where to write "CODE BLOCK_LENGTH LINES MESSAGES"
#
# Each message becomes "major.minor:text", identifiers in order (minor 0..255,
# then the next major). A text is the msgstr (the first form of a plural),
# with newlines, tabs and other control bytes as spaces, CR and NUL dropped,
# trailing spaces trimmed, and cut to at most 254 bytes, never inside a UTF-8
# character and never leaving trailing spaces. Empty texts are skipped.
# Messages stop when the next would take the block past 65500 bytes.

BEGIN {
    for (i = 1; i < 256; i++) byte_value[sprintf("%c", i)] = i
    max_block_length = 65500
    max_text_length = 254
    block_length = 3          # the end record
    lines = 0
    messages = 0
    major = 1
    minor = 0
    full = 0
    if (max_id == "") max_id = 1e9
    if (max_lines == "") max_lines = 1e9
    reset()
    out_line("# TANGLOR messages: " code)
    out_line("# made for benchmarks from " origin)
    printf "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n" > po_file
}

function reset() { keyword = ""; id = ""; str = "" }

# The bytes of a C-quoted msgunfmt string, with line breaks and tabs as spaces
# and CR and NUL dropped.
function unescape(s,    out, i, n, c, k, v) {
    out = ""
    n = length(s)
    for (i = 1; i <= n; i++) {
        c = substr(s, i, 1)
        if (c != "\\") { out = out c; continue }
        c = substr(s, ++i, 1)
        if (c == "n" || c == "t" || c == "v" || c == "f" || c == "a" || c == "b") out = out " "
        else if (c == "r") { }
        else if (c ~ /[0-7]/) {
            v = 0
            for (k = 0; k < 3 && substr(s, i, 1) ~ /[0-7]/; k++) { v = v * 8 + substr(s, i, 1); i++ }
            i--
            if (v != 0 && v != 13) out = out sprintf("%c", v)
        } else out = out c
    }
    return out
}

function trim_trailing_spaces(t) { sub(/ +$/, "", t); return t }

function is_continuation_byte(c) { return byte_value[c] >= 128 && byte_value[c] < 192 }

function text_of(quoted,    t, n) {
    t = unescape(quoted)
    gsub(/[\001-\037\177]/, " ", t)
    t = trim_trailing_spaces(t)
    if (length(t) > max_text_length) {
        n = max_text_length
        while (n > 0 && is_continuation_byte(substr(t, n + 1, 1))) n--
        t = trim_trailing_spaces(substr(t, 1, n))
    }
    return t
}

function out_line(s) { printf "%s\r\n", s; lines++ }

function po_quoted(t) { gsub(/\\/, "&&", t); gsub(/"/, "\\\"", t); return t }

# Adds the message just read, if it is one and it fits.
function flush(    original, t) {
    if (keyword == "" || id == "" || full) { reset(); return }
    original = text_of(id)
    t = use_msgid ? original : text_of(str)
    if (t == "" || length(original) > max_id) { reset(); return }
    if (block_length + length(t) + 4 > max_block_length || lines >= max_lines) {
        full = 1
        reset()
        return
    }
    if (minor == 256) {
        major++
        minor = 0
        out_line("")
        out_line("# " domain ", continued")
    }
    out_line(major "." minor ":" t)
    printf "\nmsgid \"%d.%d\"\nmsgstr \"%s\"\n", major, minor, po_quoted(t) > po_file
    block_length += length(t) + 4
    messages++
    minor++
    reset()
}

function string_of(line) { sub(/^[^"]*"/, "", line); sub(/"$/, "", line); return line }

/^#@domain / {
    flush()
    domain = $2
    if (!full) { out_line(""); out_line("# " domain) }
    next
}
/^msgctxt / { flush(); keyword = "msgctxt"; next }
/^msgid / { if (keyword != "msgctxt") flush(); keyword = "msgid"; id = string_of($0); next }
/^msgid_plural / { keyword = "msgid_plural"; next }
/^msgstr / || /^msgstr\[0\] / { keyword = "msgstr"; str = string_of($0); next }
/^msgstr\[/ { keyword = "other plural form"; next }
/^"/ {
    if (keyword == "msgid") id = id string_of($0)
    else if (keyword == "msgstr") str = str string_of($0)
    next
}
/^$/ { flush(); next }
END {
    flush()
    printf "%s %d %d %d\n", code, block_length, lines, messages > stats_file
}
