#!/usr/bin/env python3
"""Writes code_page_tables.cpp, character_name_table.cpp and
composition_table.cpp beside this script.

The code page tables come from glibc's iconv: each byte 0x80-0xFF of each code
page is converted alone with `iconv -f CPnnn -t UTF-8`; a byte that iconv
refuses is undefined. The bytes 0x00-0x7F must convert to themselves (ASCII,
controls included), or the script stops: the C++ side takes them as ASCII
without a table.

The character names come from python3's unicodedata, and so do the
compositions: for every character of a built-in code page that Unicode
decomposes (NFD), each pair of a character and a combining mark that NFC
composes on the way to it, with the canonical combining class of each mark,
so that a text written decomposed (e + U+0301, as some systems write é) can
be composed to the character a code page holds; and the characters that NFC
replaces by one other (U+037E GREEK QUESTION MARK by ';') that is ASCII, a
code page's, or one of those marks. The Unicode version and
the glibc version that made the files are written into their first comment.

Run by hand from anywhere (python3 src/codepage/generate_code_pages.py); the
output is committed, so that a build needs neither iconv nor python.
"""

import os
import platform
import subprocess
import sys
import unicodedata

CODE_PAGE_NUMBERS = [437, 737, 775, 850, 852, 855, 857, 858, 860, 861, 862, 863, 865, 866, 869]

# The blocks whose characters the translators of the built-in code pages'
# languages type (Latin, Greek, Cyrillic, Hebrew, punctuation, symbols, box
# drawing, presentation forms, variation selectors, the byte order mark and the
# replacement characters), and two emoji blocks; besides these, every
# character of every built-in code page is named.
NAMED_RANGES = [
    (0x00A0, 0x052F),
    (0x0590, 0x05FF),
    (0x1E00, 0x1FFF),
    (0x2000, 0x2BFF),
    (0xFB00, 0xFB4F),
    (0xFE00, 0xFE0F),
    (0xFEFF, 0xFEFF),
    (0xFFF9, 0xFFFD),
    (0x1F300, 0x1F64F),
    (0x1F900, 0x1F9FF),
]

# Separates the names in the one string that holds them all; no Unicode name
# contains it.
NAME_SEPARATOR = ";"

OUTPUT_DIRECTORY = os.path.dirname(os.path.abspath(__file__))


def fail(message):
    """Prints message and stops the script with status 1."""
    print("generate_code_pages.py: " + message, file=sys.stderr)
    sys.exit(1)


def iconv_to_utf8(code_page_number, data):
    """Converts data from CPnnn with iconv; returns the text, or None when iconv refuses it."""
    result = subprocess.run(["iconv", "-f", "CP%d" % code_page_number, "-t", "UTF-8"],
                            input=data, capture_output=True)
    if result.returncode != 0:
        return None
    return result.stdout.decode("utf-8")


def glibc_version():
    """The first line of `iconv --version`, for the generated files' header."""
    result = subprocess.run(["iconv", "--version"], capture_output=True, text=True)
    return result.stdout.splitlines()[0] if result.stdout else "iconv"


def check_ascii_half(code_page_number):
    """Stops the script unless iconv converts each byte 0x00-0x7F to itself."""
    for byte in range(0x80):
        text = iconv_to_utf8(code_page_number, bytes([byte]))
        if text != chr(byte):
            fail("iconv converts byte 0x%02X of CP%d to %r, not to itself" % (byte, code_page_number, text))


def upper_half(code_page_number):
    """The characters of bytes 0x80-0xFF, None for a byte that iconv refuses.

    Stops the script when a byte converts to more or less than one character,
    to an ASCII character, or to a character that another byte also converts
    to: each would break the conversion back to bytes."""
    characters = []
    for byte in range(0x80, 0x100):
        text = iconv_to_utf8(code_page_number, bytes([byte]))
        if text is None:
            characters.append(None)
            continue
        if len(text) != 1:
            fail("iconv converts byte 0x%02X of CP%d to %r, not to one character" % (byte, code_page_number, text))
        if ord(text) < 0x80:
            fail("iconv converts byte 0x%02X of CP%d to ASCII %r" % (byte, code_page_number, text))
        characters.append(ord(text))
    defined = [c for c in characters if c is not None]
    if len(set(defined)) != len(defined):
        fail("CP%d has a character on two bytes" % code_page_number)
    return characters


def character_literal(character):
    """A character as the C++ tables write it: 0x00E9, or undefined_character."""
    return "undefined_character" if character is None else "0x%04X" % character


def code_page_tables_source(tables, header_comment):
    """The text of code_page_tables.cpp for tables, {number: upper half}."""
    lines = [header_comment,
             '#include "codepage/code_page_tables.h"',
             "",
             "#include <array>",
             "#include <cstddef>",
             "#include <iterator>",
             "",
             "namespace {",
             ""]
    for number, characters in tables.items():
        undefined = ["0x%02X" % (0x80 + i) for i, c in enumerate(characters) if c is None]
        lines.append("// The characters of bytes 0x80-0xFF of CP%d%s." %
                     (number, "; undefined: " + ", ".join(undefined) if undefined else ""))
        lines.append("constexpr char32_t cp%d_upper_half[128] = {" % number)
        for row in range(0, 128, 8):
            cells = ", ".join(character_literal(c) for c in characters[row:row + 8])
            lines.append("    %s,  // 0x%02X-0x%02X" % (cells, 0x80 + row, 0x80 + row + 7))
        lines.append("};")
        lines.append("")
        pairs = sorted((c, 0x80 + i) for i, c in enumerate(characters) if c is not None)
        lines.append("// The defined bytes of CP%d, by character." % number)
        lines.append("constexpr CharacterByte cp%d_by_character[] = {" % number)
        for row in range(0, len(pairs), 6):
            cells = " ".join("{0x%04X, 0x%02X}," % pair for pair in pairs[row:row + 6])
            lines.append("    " + cells)
        lines.append("};")
        lines.append("")
    lines.append("constexpr CodePage built_in_code_pages[] = {")
    for number in tables:
        lines.append("    {%d, cp%d_upper_half}," % (number, number))
    lines.append("};")
    lines.append("")
    lines.append("// In the order of built_in_code_pages.")
    lines.append("constexpr std::array<std::span<const CharacterByte>, %d> built_in_bytes_by_character = {" %
                 len(tables))
    for number in tables:
        lines.append("    std::span<const CharacterByte>(cp%d_by_character)," % number)
    lines.append("};")
    lines.append("")
    lines.append("} // namespace")
    lines.append("")
    lines.append("std::span<const CodePage> code_pages() { return built_in_code_pages; }")
    lines.append("")
    lines.append("std::span<const CharacterByte> bytes_by_character(const CodePage& code_page)")
    lines.append("{")
    lines.append("    for (std::size_t i = 0; i < std::size(built_in_code_pages); ++i) {")
    lines.append("        if (built_in_code_pages[i].upper_half == code_page.upper_half) "
                 "return built_in_bytes_by_character[i];")
    lines.append("    }")
    lines.append("    return {};")
    lines.append("}")
    return "\n".join(lines) + "\n"


def named_characters(tables):
    """Every character that the name table names, ascending: those of the
    code pages (ASCII included) and of NAMED_RANGES that have a name."""
    characters = set(range(0x20, 0x7F))
    for upper in tables.values():
        characters.update(c for c in upper if c is not None)
    for first, last in NAMED_RANGES:
        characters.update(range(first, last + 1))
    named = sorted(c for c in characters if unicodedata.name(chr(c), ""))
    for upper in tables.values():
        for c in upper:
            if c is not None and not unicodedata.name(chr(c), ""):
                fail("U+%04X of a code page has no name in unicodedata" % c)
    return named


def runs_of(characters):
    """The runs of consecutive code points in the ascending list characters,
    as (first, last, index of first in characters)."""
    runs = []
    for index, c in enumerate(characters):
        if runs and runs[-1][1] == c - 1:
            runs[-1][1] = c
        else:
            runs.append([c, c, index])
    return runs


def string_literal_lines(text, width):
    """text as adjacent C++ string literals of at most width characters each."""
    return ['    "%s"' % text[start:start + width] for start in range(0, len(text), width)]


def character_name_table_source(characters, header_comment):
    """The text of character_name_table.cpp for the ascending list characters."""
    names = [unicodedata.name(chr(c)) for c in characters]
    for name in names:
        if NAME_SEPARATOR in name or '"' in name or "\\" in name or "?" in name:
            fail("the name %r cannot go into the names string as it is" % name)
    offsets = []
    text = ""
    for name in names:
        offsets.append(len(text))
        text += name + NAME_SEPARATOR
    lines = [header_comment,
             '#include "codepage/character_name_table.h"',
             "",
             "namespace {",
             "",
             "// Every name followed by '%s', in the order of the characters." % NAME_SEPARATOR,
             "constexpr char names[] ="]
    lines.extend(string_literal_lines(text, 110))
    lines[-1] += ";"
    lines.append("")
    lines.append("// Where each character's name starts in names, in the order of the characters.")
    lines.append("constexpr std::uint32_t name_offsets[%d] = {" % len(offsets))
    for row in range(0, len(offsets), 14):
        lines.append("    " + " ".join("%d," % o for o in offsets[row:row + 14]))
    lines.append("};")
    lines.append("")
    lines.append("// The named characters, as runs of consecutive code points.")
    lines.append("constexpr CharacterRun runs[] = {")
    for first, last, first_name in runs_of(characters):
        lines.append("    {0x%04X, 0x%04X, %d}," % (first, last, first_name))
    lines.append("};")
    lines.append("")
    lines.append("} // namespace")
    lines.append("")
    lines.append("CharacterNameTable character_name_table()")
    lines.append("{")
    lines.append("    return {runs, name_offsets, std::string_view(names, sizeof names - 1), '%s'};" % NAME_SEPARATOR)
    lines.append("}")
    return "\n".join(lines) + "\n"


def canonical_pairs(character, pairs):
    """Adds to pairs, {(first, mark): composite}, the primary compositions
    that NFC makes on the way to character, found through its canonical
    decomposition (recursively: U+0390 is U+03CA U+0301, U+03CA is U+03B9
    U+0308). Stops the script on a decomposition that is not a character and
    one combining mark, which the C++ side does not handle."""
    decomposition = unicodedata.decomposition(chr(character))
    if not decomposition or decomposition.startswith("<"):
        return
    parts = [int(part, 16) for part in decomposition.split()]
    if len(parts) != 2 or unicodedata.combining(chr(parts[1])) == 0:
        fail("U+%04X decomposes to %s, not to a character and a combining mark" % (character, decomposition))
    first, mark = parts
    if unicodedata.normalize("NFC", chr(first) + chr(mark)) != chr(character):
        fail("U+%04X U+%04X does not compose to U+%04X" % (first, mark, character))
    pairs[(first, mark)] = character
    canonical_pairs(first, pairs)


def canonical_singletons(tables, marks):
    """{character: replacement} for every character that NFC replaces by one
    other character (a canonical singleton, as U+037E GREEK QUESTION MARK is
    ';' and U+2126 OHM SIGN is U+03A9) when that one is ASCII, a character
    of a built-in code page, or a mark of marks (U+0341 is U+0301)."""
    in_code_pages = set(c for upper in tables.values() for c in upper if c is not None)
    singletons = {}
    for character in range(0x80, 0x30000):
        if 0xD800 <= character <= 0xDFFF:
            continue
        decomposition = unicodedata.decomposition(chr(character))
        if not decomposition or decomposition.startswith("<") or len(decomposition.split()) != 1:
            continue
        composed = unicodedata.normalize("NFC", chr(character))
        if len(composed) != 1 or composed == chr(character):
            continue
        target = ord(composed)
        if target < 0x80 or target in in_code_pages or target in marks:
            singletons[character] = target
    return singletons


def composition_table_source(tables, header_comment):
    """The text of composition_table.cpp: the pairs that compose to the
    characters of tables, the combining class of each mark in them, and the
    singletons that NFC replaces by one of those characters or marks."""
    pairs = {}
    for upper in tables.values():
        for c in upper:
            if c is not None and unicodedata.normalize("NFD", chr(c)) != chr(c):
                canonical_pairs(c, pairs)
    marks = sorted(set(mark for _, mark in pairs))
    singletons = canonical_singletons(tables, set(marks))
    lines = [header_comment,
             '#include "codepage/composition_table.h"',
             "",
             "namespace {",
             "",
             "// A character and the combining mark that follows it, and what NFC",
             "// composes them to, sorted by character and mark.",
             "constexpr Composition compositions[] = {"]
    entries = sorted(pairs.items())
    for row in range(0, len(entries), 4):
        lines.append("    " + " ".join("{0x%04X, 0x%04X, 0x%04X}," % (first, mark, composite)
                                       for (first, mark), composite in entries[row:row + 4]))
    lines.append("};")
    lines.append("")
    lines.append("// Each mark of compositions with its canonical combining class, ascending.")
    lines.append("constexpr CombiningMark marks[] = {")
    for row in range(0, len(marks), 6):
        lines.append("    " + " ".join("{0x%04X, %d}," % (mark, unicodedata.combining(chr(mark)))
                                       for mark in marks[row:row + 6]))
    lines.append("};")
    lines.append("")
    lines.append("// Each character that NFC replaces by one other, ascending, with it.")
    lines.append("constexpr Singleton singletons[] = {")
    entries = sorted(singletons.items())
    for row in range(0, len(entries), 6):
        lines.append("    " + " ".join("{0x%04X, 0x%04X}," % (character, replacement)
                                       for character, replacement in entries[row:row + 6]))
    lines.append("};")
    lines.append("")
    lines.append("} // namespace")
    lines.append("")
    lines.append("CompositionTable composition_table() { return {compositions, marks, singletons}; }")
    return "\n".join(lines) + "\n"


def write_file(name, text):
    """Writes text to name in the output directory, with \\n line ends."""
    path = os.path.join(OUTPUT_DIRECTORY, name)
    with open(path, "w", encoding="ascii", newline="\n") as output:
        output.write(text)
    print("%s: %d bytes" % (path, len(text)))


def main():
    tables = {}
    for number in CODE_PAGE_NUMBERS:
        check_ascii_half(number)
        tables[number] = upper_half(number)
        undefined = ["0x%02X" % (0x80 + i) for i, c in enumerate(tables[number]) if c is None]
        if undefined:
            print("CP%d: undefined %s" % (number, " ".join(undefined)))
    write_file("code_page_tables.cpp",
               code_page_tables_source(tables, "// Generated by generate_code_pages.py from the mappings of %s; "
                                               "do not edit." % glibc_version()))
    write_file("character_name_table.cpp",
               character_name_table_source(named_characters(tables),
                                           "// Generated by generate_code_pages.py from Unicode %s (python %s's "
                                           "unicodedata); do not edit." %
                                           (unicodedata.unidata_version, platform.python_version())))
    write_file("composition_table.cpp",
               composition_table_source(tables, "// Generated by generate_code_pages.py from Unicode %s (python %s's "
                                                 "unicodedata); do not edit." %
                                                 (unicodedata.unidata_version, platform.python_version())))


if __name__ == "__main__":
    main()
