// Fuzzes compile_language on a whole source file generated from the input.
//
// The input's first byte is a repeat count n; the rest is a body, its first
// line (up to and including the first LF), and a tail, everything after it.
// The source file is the body written n + 1 times, then the tail. So small
// inputs reach full blocks, long files and high line numbers, and the tail
// sets the last bytes exactly.
//
// Once, at start-up, the target makes a scratch directory with its NLS folder
// and enters it; each input is written there as NLS/TANGLOR.FZ.
//
// Properties: no crash or sanitizer report. A success returns the length of a
// block of at most 65500 bytes made of message records, each with a length
// byte of its text length + 1, a text without NUL, CR or LF that does not end
// in a space and a NUL, and exactly one end record, at its end; its records
// are the source's entries, in line order. A failure names the line and the
// reason that the source's first bad line gives. The file is there and reads,
// so it never fails to open or to read.

#include "fuzz_check.h"
#include "source_model.h"

#include "source/language_compiler.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace {

constexpr char source_file[] = "NLS/TANGLOR.FZ";

std::filesystem::path scratch_directory;
// Exactly 65500 bytes on the heap, so that a byte written past it is caught.
unsigned char* block_buffer = nullptr;

void remove_scratch_directory()
{
    std::error_code ignored;
    std::filesystem::remove_all(scratch_directory, ignored);
}

std::string generated_source(std::string_view input)
{
    if (input.empty()) return {};
    const std::size_t copies = static_cast<unsigned char>(input[0]) + std::size_t{1};
    input.remove_prefix(1);
    const std::size_t line_feed = input.find('\n');
    const std::size_t body_length = line_feed == std::string_view::npos ? input.size() : line_feed + 1;
    std::string source;
    source.reserve(copies * body_length + input.size() - body_length);
    for (std::size_t i = 0; i < copies; ++i) source += input.substr(0, body_length);
    source += input.substr(body_length);
    return source;
}

void write_source(const std::string& source)
{
    std::FILE* file = std::fopen(source_file, "wb");
    FUZZ_CHECK(file != nullptr);
    FUZZ_CHECK(std::fwrite(source.data(), 1, source.size(), file) == source.size());
    FUZZ_CHECK(std::fclose(file) == 0);
}

CompileFailure failure_of(model::Failure failure)
{
    switch (failure) {
    case model::Failure::none: return CompileFailure::none;
    case model::Failure::malformed: return CompileFailure::malformed;
    case model::Failure::too_long: return CompileFailure::too_long;
    case model::Failure::does_not_fit: return CompileFailure::does_not_fit;
    }
    FUZZ_CHECK(!"a failure of the model");
    return CompileFailure::none;
}

// Walks a successful block record by record, checking its layout, and
// compares its records with the entries expected.
void check_block(std::span<const unsigned char> block, const model::Outcome& expected)
{
    FUZZ_CHECK(block.size() >= 3 && block.size() <= model::largest_block);
    std::size_t at = 0;
    std::size_t records = 0;
    for (;;) {
        FUZZ_CHECK(at + 3 <= block.size());
        const std::uint16_t message_id = static_cast<std::uint16_t>(block[at] | block[at + 1] << 8);
        const std::size_t length_byte = block[at + 2];
        if (length_byte == 0) {
            // The end record: two zero bytes of identifier, and the block's last bytes.
            FUZZ_CHECK(message_id == 0);
            FUZZ_CHECK(at + 3 == block.size());
            break;
        }
        FUZZ_CHECK(length_byte >= 2);
        const std::size_t text_length = length_byte - 1;
        FUZZ_CHECK(at + 3 + text_length + 1 <= block.size());
        const std::string_view text(reinterpret_cast<const char*>(block.data()) + at + 3, text_length);
        FUZZ_CHECK(text.find_first_of(std::string_view("\0\r\n", 3)) == std::string_view::npos);
        FUZZ_CHECK(text.back() != ' ');
        FUZZ_CHECK(block[at + 3 + text_length] == 0);

        FUZZ_CHECK(records < expected.entries.size());
        FUZZ_CHECK(message_id == expected.entries[records].message_id);
        FUZZ_CHECK(text == expected.entries[records].text);
        ++records;
        at += 3 + length_byte;
    }
    FUZZ_CHECK(records == expected.entries.size());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    std::string pattern = (std::filesystem::temp_directory_path() / "kaldrun-fuzz-XXXXXX").string();
    FUZZ_CHECK(mkdtemp(pattern.data()) != nullptr);
    scratch_directory = pattern;
    std::atexit(remove_scratch_directory);
    FUZZ_CHECK(chdir(scratch_directory.c_str()) == 0);
    FUZZ_CHECK(mkdir("NLS", 0700) == 0);

    block_buffer = new unsigned char[model::largest_block];
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string source = generated_source(std::string_view(reinterpret_cast<const char*>(data), size));
    write_source(source);
    const model::Outcome expected = model::compile(source);

    static const LanguageCode code = *LanguageCode::from_argument("FZ");
    const CompileOutcome outcome =
        compile_language(std::span<unsigned char, max_block_length>(block_buffer, max_block_length), code);

    FUZZ_CHECK(outcome.failure == failure_of(expected.failure));
    if (outcome.failure == CompileFailure::none) {
        check_block(std::span<const unsigned char>(block_buffer, outcome.block_length), expected);
    } else {
        FUZZ_CHECK(outcome.line_number == expected.failed_line);
    }
    return 0;
}
