/*
 * Scans a source fed in pieces, keeping the state of the current line between calls. It records
 * each line where bytes follow a CR or NUL that does not end the line.
 */
#include "check/cut_lines.h"

void CutLineScanner::feed(std::span<const unsigned char> bytes)
{
    for (const unsigned char byte : bytes) {
        if (byte == '\n') {
            end_line();
            continue;
        }
        line_has_bytes_ = true;
        if (byte == '\r' || byte == '\0') {
            if (!stopped_) stop_ = static_cast<char>(byte);
            stopped_ = true;
            continue;
        }
        // Only bytes other than CR and NUL count: "a\rb\r\n" records 1 byte after CR, and a CR
        // just before LF adds nothing.
        if (stopped_) ++after_;
    }
}

void CutLineScanner::end_line()
{
    if (after_ != 0) cut_.push_back({number_, stop_, after_});
    ++number_;
    stopped_ = false;
    after_ = 0;
    line_has_bytes_ = false;
}

std::vector<CutLine> CutLineScanner::finish()
{
    // Right after a final LF, no bytes are pending, so no empty extra line is counted.
    if (line_has_bytes_) end_line();
    return std::move(cut_);
}
