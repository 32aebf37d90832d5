#include "source/source_line.h"

#include <cassert>

std::int16_t read_source_line(std::span<char> line_buffer, std::FILE* source)
{
    assert(!line_buffer.empty() && line_buffer.size() <= 32768);
    int c = std::getc(source);
    if (c == EOF) return no_more_lines;

    const std::size_t content_capacity = line_buffer.size() - 1;
    std::size_t stored = 0;
    bool content_ended = false;  // a NUL or CR has been seen
    bool content_overflows = false;  // a non-space content byte did not fit

    while (c != '\n') {
        if (!content_ended) {
            if (c == '\0' || c == '\r') {
                content_ended = true;
            } else if (stored < content_capacity) {
                line_buffer[stored++] = static_cast<char>(c);
            } else if (c != ' ') {
                content_overflows = true;
            }
        }
        c = std::getc(source);
        if (c == EOF) {
            if (std::ferror(source)) return no_more_lines;
            break;
        }
    }

    if (content_overflows) {
        line_buffer[stored] = '\0';
        return line_too_long;
    }

    std::size_t length = stored;
    while (length > 1 && line_buffer[length - 1] == ' ') --length;
    line_buffer[length] = '\0';
    return static_cast<std::int16_t>(length);
}
