// Fuzzes parse_entry with any content: the input, cut at its first NUL (the
// reader hands out no content that holds one). The view form gets a heap block
// of exactly the content's size, with no NUL after it, so that a read past the
// view is caught; the NUL-terminated form gets the same bytes and a NUL.
//
// Properties: no crash or sanitizer report; a content is accepted exactly when
// it has the form "major.minor:text"; an accepted content gives the position
// just after its first colon and the identifier of its numbers; a malformed
// content leaves the identifier untouched. Both forms agree.

#include "fuzz_check.h"
#include "source_model.h"

#include "source/message_entry.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string_view>

namespace {

// Calls parse with two different starting identifiers, so that one left
// untouched shows in both, and checks what it gives for content at start.
template <typename Parse>
void check(const char* start, std::string_view content, const std::optional<model::Entry>& expected, Parse parse)
{
    for (const std::uint16_t before : {std::uint16_t{0x0000}, std::uint16_t{0xFFFF}}) {
        std::uint16_t message_id = before;
        const char* text = parse(message_id);
        if (!expected) {
            FUZZ_CHECK(text == nullptr);
            FUZZ_CHECK(message_id == before);
            continue;
        }
        FUZZ_CHECK(text != nullptr);
        FUZZ_CHECK(text == start + (expected->text.data() - content.data()));
        FUZZ_CHECK(text[-1] == ':');
        FUZZ_CHECK(message_id == expected->message_id);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto* bytes = reinterpret_cast<const char*>(data);
    const std::size_t length = std::find(bytes, bytes + size, '\0') - bytes;
    const std::string_view content(bytes, length);
    const std::optional<model::Entry> expected = model::parse(content);

    // new char[0] is still a block of its own, of zero bytes, for ASan.
    const std::unique_ptr<char[]> exact(new char[length]);
    if (length > 0) std::memcpy(exact.get(), bytes, length);
    check(exact.get(), content, expected, [&](std::uint16_t& message_id) {
        return parse_entry(message_id, std::string_view(exact.get(), length));
    });

    const auto terminated = std::make_unique<char[]>(length + 1);
    if (length > 0) std::memcpy(terminated.get(), bytes, length);
    terminated[length] = '\0';
    check(terminated.get(), content, expected, [&](std::uint16_t& message_id) {
        return parse_entry(message_id, terminated.get());
    });
    return 0;
}
