#include "driver/build_driver.h"

#include "catalogue/catalogue_format.h"
#include "platform/stream.h"
#include "source/language_compiler.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

constexpr char catalogue_file_name[] = "tanglor.lng";
constexpr char default_catalogue_file_name[] = "DEFAULT.LNG";

void report_write_failure() { std::printf("ERROR WRITING TO OUTPUT FILE\r\n"); }

// Writes DEFAULT.LNG afresh with the one catalogue entry given. Returns false
// after printing the failure.
bool write_default_catalogue(const char* language_code, std::span<const unsigned char> language_block)
{
    Stream default_file = create_output_file(default_catalogue_file_name);
    if (!default_file) {
        std::puts("ERROR: FAILED TO OPEN OR CREATE DEFAULT.LNG");
        return false;
    }
    if (!write_catalogue_entry(default_file.get(), language_code, language_block)
        || !close_stream(default_file)) {
        report_write_failure();
        return false;
    }
    return true;
}

// Handles the language codes in command-line order, appending one entry per
// language to the open catalogue file. Returns the exit status.
int handle_language_codes(std::span<const char* const> codes,
                          std::span<unsigned char, max_block_length> block_buffer, std::FILE* catalogue_file)
{
    for (const char* argument : codes) {
        if (std::strlen(argument) != language_code_length) {
            std::printf("INVALID LANG SPECIFIED: %s\r\n", argument);
            return 1;
        }
        const char language_code[] = {upper_case_code_byte(argument[0]), upper_case_code_byte(argument[1]), '\0'};

        const std::uint16_t block_length = compile_language(block_buffer, language_code);
        if (block_length == 0) {
            std::printf("ERROR COMPUTING LANG '%s'\r\n", language_code);
            return 1;
        }
        std::printf("computed %s lang block of %u bytes\r\n", language_code, unsigned{block_length});

        // Flushed per entry, so that a full disk shows at the entry that did not
        // fit and DEFAULT.LNG is only written once the catalogue holds EN.
        const auto language_block = std::span<const unsigned char>(block_buffer).first(block_length);
        if (!write_catalogue_entry(catalogue_file, language_code, language_block)
            || std::fflush(catalogue_file) != 0) {
            report_write_failure();
            return 1;
        }

        if (std::strcmp(language_code, default_language_code) == 0
            && !write_default_catalogue(language_code, language_block)) {
            return 1;
        }
    }
    return 0;
}

struct BlockBufferRelease {
    void operator()(unsigned char* buffer) const { std::free(buffer); }
};

} // namespace

// std::malloc rather than new: with this, and built without exceptions, the
// program needs nothing from the C++ runtime library, so no run pays for
// loading it.
unsigned char* request_block_buffer(std::size_t size)
{
    return static_cast<unsigned char*>(std::malloc(size));
}

int run_build(std::span<const char* const> arguments, BlockBufferRequest request)
{
    if (arguments.size() < 2) {
        std::puts("usage: kaldrun en fr pl etc");
        return 1;
    }

    // One buffer for the whole run: every language is compiled into it from
    // its first byte and written out before the next is looked at.
    const std::unique_ptr<unsigned char[], BlockBufferRelease> block_buffer(request(max_block_length));
    if (!block_buffer) {
        std::puts("out of memory");
        return 1;
    }

    Stream catalogue_file = create_output_file(catalogue_file_name);
    if (!catalogue_file) {
        std::puts("ERR: failed to open or create TANGLOR.LNG");
        return 1;
    }

    const std::span<unsigned char, max_block_length> block(block_buffer.get(), max_block_length);
    int exit_status = 0;
    // Buffered: a full disk usually shows only at the first entry's flush.
    if (!write_catalogue_signature(catalogue_file.get())) {
        report_write_failure();
        exit_status = 1;
    } else {
        exit_status = handle_language_codes(arguments.subspan(1), block, catalogue_file.get());
    }

    // Only the run's first failure is reported.
    if (!close_stream(catalogue_file) && exit_status == 0) {
        report_write_failure();
        exit_status = 1;
    }
    return exit_status;
}
