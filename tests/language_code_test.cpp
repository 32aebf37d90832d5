/*
 * Makes two-byte language codes in two ways: from a command-line argument, which is upper-cased
 * and refused at any other length, or from catalogue bytes, which are taken unchanged. The two
 * kinds compare by their two bytes in order, so FR is not RF, and only EN is_default.
 */
#include "catalogue/language_code.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

struct CodeCase {
    const char* word;
    std::optional<std::string> code;  // nothing: not a language code
    bool is_default = false;
};

// Checks that bytes() and byte(0) agree on the first byte, then returns the code as text, or
// nothing when the argument is refused.
std::optional<std::string> code_of(const char* word)
{
    const std::optional<LanguageCode> code = LanguageCode::from_argument(word);
    if (!code) return std::nullopt;
    EXPECT_EQ(code->bytes()[0], code->byte(0));
    return std::string(code->c_str());
}

TEST(LanguageCode, FromArgument)
{
    const CodeCase cases[] = {
        {"fr", "FR"},
        {"Fr", "FR"},
        {"FR", "FR"},
        {"en", "EN", true},
        {"eN", "EN", true},
        {"EN", "EN", true},
        // Every byte from 0x61 up moves down by 0x20; those below stay.
        {"e{", "E["},
        {"`0", "`0"},
        {"\xE9\xFF", "\xC9\xDF"},
        {"eng", std::nullopt},
        {"e", std::nullopt},
        {"", std::nullopt},
    };
    for (const CodeCase& c : cases) {
        EXPECT_EQ(code_of(c.word), c.code) << '"' << c.word << '"';
        if (c.code) {
            EXPECT_EQ(LanguageCode::from_argument(c.word)->is_default(), c.is_default) << c.word;
        }
    }
}

TEST(LanguageCode, StoredBytesAreTakenAsTheyAre)
{
    // A catalogue holds upper-cased codes; "en" as stored is another language.
    EXPECT_FALSE(LanguageCode::from_stored('e', 'n').is_default());
    EXPECT_TRUE(LanguageCode::from_stored('E', 'N').is_default());
    EXPECT_EQ(LanguageCode::from_stored('F', 'R'), *LanguageCode::from_argument("fr"));
    EXPECT_FALSE(LanguageCode::from_stored('F', 'R') == LanguageCode::from_stored('R', 'F'));
}

} // namespace
