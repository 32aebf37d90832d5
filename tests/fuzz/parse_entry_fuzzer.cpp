// Fuzzes parse_entry with any line: the input, cut at its first NUL, in a heap
// block of exactly its size so that a read past the NUL is caught.
//
// Properties: no crash or sanitizer report; a line is accepted exactly when it
// has the form "major.minor:text"; an accepted line gives the position just
// after its first colon and the identifier of its numbers; a malformed line
// leaves the identifier untouched.

#include "fuzz_check.h"
#include "source_model.h"

#include "source/message_entry.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto line = std::make_unique<char[]>(size + 1);
    if (size > 0) std::memcpy(line.get(), data, size);
    line[size] = '\0';
    const std::string_view content(line.get());

    const std::optional<model::Entry> expected = model::parse(content);

    // Two different starting values: an identifier left untouched shows in both.
    for (const std::uint16_t before : {std::uint16_t{0x0000}, std::uint16_t{0xFFFF}}) {
        std::uint16_t message_id = before;
        const char* text = parse_entry(message_id, line.get());
        if (!expected) {
            FUZZ_CHECK(text == nullptr);
            FUZZ_CHECK(message_id == before);
            continue;
        }
        FUZZ_CHECK(text != nullptr);
        FUZZ_CHECK(text == line.get() + (expected->text.data() - content.data()));
        FUZZ_CHECK(text[-1] == ':');
        FUZZ_CHECK(std::string_view(text) == expected->text);
        FUZZ_CHECK(message_id == expected->message_id);
    }
    return 0;
}
