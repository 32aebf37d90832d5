// Lines of a source that kaldrun reads only in part. kaldrun takes a line's
// content up to its first NUL, CR or LF, so whatever follows a NUL or a CR
// that does not end the line (a line ends in LF, with any CRs just before
// it) is lost to it: text a translator wrote, gone without a word from the
// compiler. A file whose lines end in CR alone is one such line.
//
// kaldrun-check reports each such line, and kaldrun-po refuses to read or
// write a source that has one, in the same words.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

struct CutLine {
    std::uint64_t number = 0;      // from 1
    char stop = '\r';              // the byte kaldrun stops at: CR or NUL
    std::size_t bytes_after = 0;   // the bytes after it (CRs and NULs not counted) that kaldrun does not read
};

// Finds the cut lines of a source whose bytes are fed to it in order, in
// pieces of any size, so that a source read in chunks needs no copy.
class CutLineScanner {
public:
    // Takes the next bytes of the source.
    void feed(std::span<const unsigned char> bytes);

    // Ends the source (a last line without LF counts) and hands over the
    // cut lines in line order; the scanner is spent afterwards.
    std::vector<CutLine> finish();

private:
    void end_line();

    std::vector<CutLine> cut_;
    std::uint64_t number_ = 1;
    bool stopped_ = false;  // the current line holds a CR or NUL before its end
    char stop_ = '\r';      // the first of them
    std::size_t after_ = 0;
    bool line_has_bytes_ = false;
};
