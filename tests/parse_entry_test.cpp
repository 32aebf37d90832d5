#include "source/message_entry.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

namespace {

struct EntryCase {
    const char* line;
    std::optional<std::uint16_t> message_id;  // nothing: malformed
    const char* text = "";
};

void PrintTo(const EntryCase& entry, std::ostream* out) { *out << '"' << entry.line << '"'; }

class ParseEntry : public testing::TestWithParam<EntryCase> {};

TEST_P(ParseEntry, TakesTheEntryApart)
{
    const EntryCase& entry = GetParam();
    const std::uint16_t untouched = 0xBEEF;
    std::uint16_t message_id = untouched;

    const char* text = parse_entry(message_id, entry.line);

    if (!entry.message_id) {
        EXPECT_EQ(text, nullptr);
        EXPECT_EQ(message_id, untouched) << "a malformed entry leaves the identifier alone";
        return;
    }
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(message_id, *entry.message_id);
    EXPECT_STREQ(text, entry.text);
    // The text is not copied: it is the rest of the line itself.
    EXPECT_EQ(text, entry.line + (std::string(entry.line).size() - std::string(entry.text).size()));
}

INSTANTIATE_TEST_SUITE_P(Accepted, ParseEntry, testing::Values(
    EntryCase{"1.0:x", 0x0100, "x"},
    EntryCase{"12.34:text", 0x0C22, "text"},
    EntryCase{"007.008:x", 0x0708, "x"},           // leading zeros are decimal
    EntryCase{"0.0:x", 0x0000, "x"},
    EntryCase{"256.1:x", 0x0001, "x"},             // major keeps its low 8 bits
    EntryCase{"70000.1:x", 0x7001, "x"},           // 70000 wraps to 0x1170
    EntryCase{"1.256:x", 0x0100, "x"},             // minor is OR-ed into the high byte
    EntryCase{"1.300:x", 0x012C, "x"},
    EntryCase{"1.70000:x", 0x1170, "x"},
    EntryCase{"255.255:x", 0xFFFF, "x"},
    EntryCase{"1.2::x", 0x0102, ":x"},             // only the first colon separates
    EntryCase{"1.2:x:y", 0x0102, "x:y"},
    EntryCase{"1.2:  two spaces", 0x0102, "  two spaces"},
    EntryCase{"1.2:#\t.5:", 0x0102, "#\t.5:"},
    EntryCase{"1.2:\x1A", 0x0102, "\x1A"}));

INSTANTIATE_TEST_SUITE_P(Malformed, ParseEntry, testing::Values(
    EntryCase{"1.2:", std::nullopt},               // no text
    EntryCase{".1:x", std::nullopt},               // no digit before the point
    EntryCase{"1..2:x", std::nullopt},
    EntryCase{"1.2.3:x", std::nullopt},
    EntryCase{"a.1:x", std::nullopt},
    EntryCase{"+1.2:x", std::nullopt},
    EntryCase{"1.-2:x", std::nullopt},
    EntryCase{"1:x", std::nullopt},                // no point
    EntryCase{":x", std::nullopt},
    EntryCase{"1.2", std::nullopt},                // no colon
    EntryCase{"7.:text", std::nullopt},            // no digit between point and colon
    EntryCase{"1.2 :x", std::nullopt},
    EntryCase{"1.2\t:x", std::nullopt},
    EntryCase{" 1.2:x", std::nullopt},
    EntryCase{" #x", std::nullopt},
    EntryCase{"", std::nullopt}));

} // namespace
