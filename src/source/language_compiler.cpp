#include "source/language_compiler.h"

#include "platform/source_file.h"
#include "source/message_entry.h"
#include "source/source_line.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string_view>

namespace {

constexpr char source_path_template[] = "NLS\\TANGLOR.XX";
constexpr std::size_t code_position = sizeof source_path_template - 3;

static_assert(max_block_length == 65500, "the does-not-fit message names the block size");

// Prints "ERROR: line #<n> of <path> <problem>" and its CR LF.
void report_line(std::uint32_t line_number, const char* source_path, const char* problem)
{
    std::printf("ERROR: line #%u of %s %s\r\n", unsigned{line_number}, source_path, problem);
}

} // namespace

std::uint16_t compile_language(std::span<unsigned char, max_block_length> block_buffer,
                               const char* language_code)
{
    char source_path[sizeof source_path_template];
    std::copy(std::begin(source_path_template), std::end(source_path_template), source_path);
    source_path[code_position] = language_code[0];
    source_path[code_position + 1] = language_code[1];

    Stream source = open_source_file(source_path);
    if (!source) {
        std::printf("ERROR: FAILED TO OPEN '%s'\r\n", source_path);
        return 0;
    }

    char line[line_buffer_size];
    std::size_t block_length = 0;

    for (std::uint32_t line_number = 1;; ++line_number) {
        const std::int16_t length = read_source_line(line, source.get());
        if (length == no_more_lines) break;
        if (length == 0 || line[0] == '#') continue;  // empty or comment, however long

        if (length == line_too_long) {
            report_line(line_number, source_path, "is too long");
            return 0;
        }

        std::uint16_t message_id;
        const char* text = parse_entry(message_id, line);
        if (text == nullptr) {
            report_line(line_number, source_path, "is malformed");
            return 0;
        }

        const std::string_view message_text(text, static_cast<std::size_t>(line + length - text));
        if (message_text.size() > max_text_length) {
            report_line(line_number, source_path, "is too long");
            return 0;
        }
        // The end record must still fit after this record.
        if (block_length + message_record_size(message_text.size()) + end_record_size
            > max_block_length) {
            report_line(line_number, source_path, "does not fit in the 65500-byte language block");
            return 0;
        }
        block_length += put_message_record(block_buffer.subspan(block_length), message_id, message_text);
    }

    if (std::ferror(source.get())) {
        std::printf("ERROR: FAILED TO READ '%s'\r\n", source_path);
        return 0;
    }

    block_length += put_end_record(block_buffer.subspan(block_length));
    return static_cast<std::uint16_t>(block_length);
}
