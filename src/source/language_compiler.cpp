/*
 * Compiles one language's source file into a block of message records. The lines are read through
 * a SourceReader, and each entry line appends a record. Empty and comment lines are skipped, and
 * an end record closes the block. On failure, the outcome carries the failure kind and the line it
 * happened at.
 */
#include "source/language_compiler.h"

#include "platform/file_handle.h"
#include "source/source_reader.h"

namespace {

CompileOutcome failure_at(CompileFailure failure, std::uint64_t line_number)
{
    // Failed outcomes report a block length of 0.
    return {failure, 0, line_number};
}

} // namespace

CompileOutcome compile_language(std::span<unsigned char, max_block_length> block_buffer, LanguageCode code)
{
    const FileHandle source = open_source_file(source_path_of(code).text);
    if (!source) return failure_at(CompileFailure::cannot_open, 0);

    alignas(64) unsigned char chunk[source_chunk_capacity + source_scan_padding];
    SourceReader reader = start_source_reader(file_byte_source(source), chunk);
    std::size_t block_length = 0;
    CompileOutcome outcome;

    // Returning false stops the read; the outcome set just before is what gets returned.
    const ReadStatus status = read_source_lines(reader, [&](const SourceLine& line) {
        switch (line.kind) {
        case LineKind::empty:
        case LineKind::comment:
            return true;
        case LineKind::malformed:
            outcome = failure_at(CompileFailure::malformed, line.number);
            return false;
        case LineKind::too_long:
            outcome = failure_at(CompileFailure::too_long, line.number);
            return false;
        case LineKind::entry:
            break;
        }
        // The fit is checked before writing, so no record runs past block_buffer.
        if (!record_fits_in_block(block_length, line.text.size())) {
            outcome = failure_at(CompileFailure::does_not_fit, line.number);
            return false;
        }
        block_length += put_message_record(block_buffer.subspan(block_length), line.message_id, line.text);
        return true;
    });
    if (status == ReadStatus::read_error) return failure_at(CompileFailure::cannot_read, 0);
    if (status == ReadStatus::line) return outcome;  // stopped at a bad line

    // The returned length includes the end record.
    block_length += put_end_record(block_buffer.subspan(block_length));
    return {CompileFailure::none, static_cast<std::uint16_t>(block_length), 0};
}
