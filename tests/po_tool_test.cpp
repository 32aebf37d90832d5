// kaldrun-po's rules for sources, called directly: the code page
// declaration, identifiers as PO contexts write them, and the conversions.

#include "codepage/code_page.h"
#include "po_tool/language_source.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

TEST(CharsetDeclaration, IsACommentNamingTheCodePage)
{
    struct Case {
        const char* comment;  // the bytes after '#'
        const char* name;     // nullptr: no declaration
    };
    const Case cases[] = {
        {" charset: CP850", "CP850"},
        {"charset:CP852", "CP852"},
        {"  CharSet  :  cp866  ", "cp866"},
        {"\tCHARSET:\tCP437", "CP437"},
        {" charset: CP1252", "CP1252"},  // a declaration, of a code page that is not built in
        {" charset:", ""},
        {" Character set: CP850", nullptr},
        {" charset CP850", nullptr},
        {" charsets: CP850", nullptr},
        {" the charset: CP850", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        std::string name;
        EXPECT_EQ(is_charset_declaration(c.comment, name), c.name != nullptr) << c.comment;
        if (c.name != nullptr) {
            EXPECT_EQ(name, c.name) << c.comment;
        }
    }
}

TEST(MessageIdText, IsMajorDotMinorOfTheTwoBytes)
{
    EXPECT_EQ(message_id_text(0x0000), "0.0");
    EXPECT_EQ(message_id_text(0x0C22), "12.34");
    EXPECT_EQ(message_id_text(0xFFFF), "255.255");
    for (unsigned id = 0; id < 65536; id += 257) {
        EXPECT_EQ(parse_message_id_text(message_id_text(static_cast<std::uint16_t>(id))), id);
    }
    for (const char* text : {"256.0", "0.256", "1", "1.", ".1", "a.b", "1.2.3", "0001.1", " 1.1", "1.1 ", "", "1:1",
                             "-1.1", "+1.1"}) {
        EXPECT_EQ(parse_message_id_text(text), std::nullopt) << text;
    }
    EXPECT_EQ(parse_message_id_text("012.034"), 0x0C22);
}

TEST(TextConversion, ThroughTheCodePageBothWays)
{
    const CodePage* cp850 = code_page_named("CP850");
    ASSERT_NE(cp850, nullptr);
    std::string utf8;
    EXPECT_EQ(source_bytes_to_utf8("Termin\x82.", cp850, utf8), std::nullopt);
    EXPECT_EQ(utf8, "Termin\xc3\xa9.");
    std::string bytes;
    EXPECT_EQ(utf8_to_source_bytes(utf8, cp850, bytes), std::nullopt);
    EXPECT_EQ(bytes, "Termin\x82.");

    // Without a code page, ASCII alone passes; the first byte or character
    // that needs one is told.
    std::string out;
    EXPECT_EQ(source_bytes_to_utf8("ab\x82\x83", nullptr, out), std::optional<std::size_t>(2));
    out.clear();
    EXPECT_EQ(utf8_to_source_bytes("a\xc3\xa9", nullptr, out), std::optional<char32_t>(0xE9));
    out.clear();
    EXPECT_EQ(utf8_to_source_bytes("\xe2\x80\xa6", cp850, out), std::optional<char32_t>(0x2026));

    // An undefined byte of CP857 converts to nothing.
    const CodePage* cp857 = code_page_named("CP857");
    ASSERT_NE(cp857, nullptr);
    out.clear();
    EXPECT_EQ(source_bytes_to_utf8("x\xd5", cp857, out), std::optional<std::size_t>(1));
}

TEST(CommentConversion, KeepsWhatItCannotConvertVisible)
{
    const CodePage* cp850 = code_page_named("CP850");
    const CodePage* cp852 = code_page_named("CP852");
    // é is 0x82 in both; ¥ (CP850 0xBE) is not in CP852.
    EXPECT_EQ(converted_comment(" g\x82n\x82ral \xbe", cp850, cp852), " g\x82n\x82ral ?");
    EXPECT_EQ(converted_comment(" \xbe", nullptr, cp852), " \xbe");
}

} // namespace
