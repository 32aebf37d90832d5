#include "source/source_line.h"

#include <cassert>
#include <cstring>

namespace {

// What became of the part of a line that did not fit in the line buffer.
enum class LineRest { dropped, content_too_long, read_error };

// Reads the rest of a line that filled the line buffer, up to and including
// its LF or to the end of the stream, and drops it. While content_goes_on,
// the rest still belongs to the content up to its first NUL, CR or LF, and a
// byte other than a space there makes the content too long.
//
// Byte by byte: only lines longer than the line buffer come here.
LineRest drop_rest_of_line(std::FILE* source, bool content_goes_on)
{
    bool too_long = false;
    for (int c = std::getc(source); c != '\n'; c = std::getc(source)) {
        if (c == EOF) {
            if (std::ferror(source)) return LineRest::read_error;
            break;
        }
        if (content_goes_on) {
            if (c == '\0' || c == '\r') {
                content_goes_on = false;
            } else if (c != ' ') {
                too_long = true;
            }
        }
    }
    return too_long ? LineRest::content_too_long : LineRest::dropped;
}

} // namespace

std::int16_t read_source_line(std::span<char> line_buffer, std::FILE* source)
{
    assert(!line_buffer.empty() && line_buffer.size() <= 32768);
    char* const line = line_buffer.data();
    const std::size_t last = line_buffer.size() - 1;

    bool line_goes_on;
    if (last == 0) {
        // No room for content: the whole line is its rest.
        const int first = std::getc(source);
        if (first == EOF) return no_more_lines;
        std::ungetc(first, source);
        line[0] = '\0';
        line_goes_on = true;
    } else {
        // One stdio call per line rather than one per byte, which used to be
        // most of the cost of a compile.
        //
        // fgets ends what it read with a NUL, and it puts that NUL in the last
        // byte only when it filled the buffer; NULs within the line do not
        // matter, since the content ends at the first one anyway.
        line[last] = '\n';
        if (std::fgets(line, static_cast<int>(line_buffer.size()), source) == nullptr) {
            return no_more_lines;  // at the end, or a read error even within the line
        }
        // Some C libraries (Microsoft's among them) hand back the bytes read
        // before an error: that part of a line is no line.
        if (std::ferror(source)) return no_more_lines;
        line_goes_on = line[last] == '\0' && line[last - 1] != '\n';
    }

    // The content ends at the first NUL, CR or LF. An LF can only be the last
    // byte that fgets stored, so a CR found before any NUL ends it, as it does
    // in every line ended by CR LF; otherwise the first NUL, less a final LF.
    std::size_t length;
    if (const char* carriage_return = std::strchr(line, '\r')) {
        length = static_cast<std::size_t>(carriage_return - line);
    } else {
        length = std::strlen(line);
        if (length > 0 && line[length - 1] == '\n') --length;
    }

    if (line_goes_on) {
        switch (drop_rest_of_line(source, length == last)) {
        case LineRest::read_error:
            return no_more_lines;
        case LineRest::content_too_long:
            line[last] = '\0';
            return line_too_long;
        case LineRest::dropped:
            break;
        }
    }

    while (length > 1 && line[length - 1] == ' ') --length;
    line[length] = '\0';
    return static_cast<std::int16_t>(length);
}
