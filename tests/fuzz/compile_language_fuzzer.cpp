// Fuzzes compile_language on a whole source file generated from the input.
//
// The input's first byte is a repeat count n; the rest is a body, its first
// line (up to and including the first LF), and a tail, everything after it.
// The source file is the body written n + 1 times, then the tail. So small
// inputs reach full blocks, long files and high line numbers, and the tail
// sets the last bytes exactly.
//
// Once, at start-up, the target makes a scratch directory with its NLS folder,
// enters it and points standard output at an in-memory file, where it reads
// back what compile_language printed.
//
// Properties: no crash or sanitizer report. A success prints nothing and
// returns the length of a block of at most 65500 bytes made of message
// records, each with a length byte of its text length + 1, a text without NUL,
// CR or LF that does not end in a space and a NUL, and exactly one end record,
// at its end; its records are the source's entries, in line order. A failure
// prints exactly one of the documented error lines, for the line and the
// reason that the source's first bad line gives.

#include "fuzz_check.h"
#include "source_model.h"

#include "source/language_compiler.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace {

constexpr char language_code[] = "FZ";
constexpr char source_file[] = "NLS/TANGLOR.FZ";
constexpr std::string_view source_path = "NLS\\TANGLOR.FZ";  // as the messages show it

std::filesystem::path scratch_directory;
int captured_output = -1;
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

std::string read_captured_output()
{
    FUZZ_CHECK(std::fflush(stdout) == 0);
    std::string printed;
    char chunk[4096];
    for (off_t offset = 0;;) {
        const ssize_t count = pread(captured_output, chunk, sizeof chunk, offset);
        FUZZ_CHECK(count >= 0);
        if (count == 0) break;
        printed.append(chunk, static_cast<std::size_t>(count));
        offset += count;
    }
    FUZZ_CHECK(ftruncate(captured_output, 0) == 0);
    FUZZ_CHECK(lseek(captured_output, 0, SEEK_SET) == 0);
    return printed;
}

struct LineFailure {
    std::size_t line_number;
    model::Failure reason;
};

// Reads printed as one of the documented failure lines of compile_language;
// a line about a line of the source is returned with its number and reason.
// Any other output breaks a property.
std::optional<LineFailure> documented_failure(std::string_view printed)
{
    const std::string quoted_path = "'" + std::string(source_path) + "'\r\n";
    if (printed == "ERROR: FAILED TO OPEN " + quoted_path || printed == "ERROR: FAILED TO READ " + quoted_path) {
        return std::nullopt;
    }

    constexpr std::string_view prefix = "ERROR: line #";
    FUZZ_CHECK(printed.substr(0, prefix.size()) == prefix);
    printed.remove_prefix(prefix.size());
    // A decimal number from 1, without leading zeros.
    FUZZ_CHECK(!printed.empty() && printed[0] >= '1' && printed[0] <= '9');
    std::size_t line_number = 0;
    const auto [number_end, error] = std::from_chars(printed.data(), printed.data() + printed.size(), line_number);
    FUZZ_CHECK(error == std::errc());
    printed.remove_prefix(static_cast<std::size_t>(number_end - printed.data()));

    const std::string of_path = " of " + std::string(source_path) + " ";
    FUZZ_CHECK(printed.substr(0, of_path.size()) == of_path);
    printed.remove_prefix(of_path.size());
    if (printed == "is malformed\r\n") return LineFailure{line_number, model::Failure::malformed};
    if (printed == "is too long\r\n") return LineFailure{line_number, model::Failure::too_long};
    if (printed == "does not fit in the 65500-byte language block\r\n") {
        return LineFailure{line_number, model::Failure::does_not_fit};
    }
    FUZZ_CHECK(!"a documented failure line");
    return std::nullopt;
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

    // libFuzzer reports on standard error; standard output is the program's.
    FUZZ_CHECK(std::fflush(stdout) == 0);
    captured_output = memfd_create("kaldrun-stdout", 0);
    FUZZ_CHECK(captured_output >= 0);
    FUZZ_CHECK(dup2(captured_output, STDOUT_FILENO) == STDOUT_FILENO);

    block_buffer = new unsigned char[model::largest_block];
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string source = generated_source(std::string_view(reinterpret_cast<const char*>(data), size));
    write_source(source);
    const model::Outcome expected = model::compile(source);

    const std::uint16_t block_length =
        compile_language(std::span<unsigned char, max_block_length>(block_buffer, max_block_length), language_code);
    const std::string printed = read_captured_output();

    if (block_length != 0) {
        FUZZ_CHECK(printed.empty());
        FUZZ_CHECK(expected.failure == model::Failure::none);
        check_block(std::span<const unsigned char>(block_buffer, block_length), expected);
        return 0;
    }

    const std::optional<LineFailure> failure = documented_failure(printed);
    FUZZ_CHECK(failure.has_value());  // the file exists and reads
    FUZZ_CHECK(failure->line_number == expected.failed_line);
    FUZZ_CHECK(failure->reason == expected.failure);
    return 0;
}
