// A language code: the two bytes that name a language in a catalogue entry
// and in its source file name, "NLS\TANGLOR.XX".
//
// A code is made from a command-line word of exactly two bytes by
// upper-casing each byte by itself: a byte from 0x61 up is lowered by 0x20,
// with no upper bound, so a-z become A-Z, "{|}~" become "[\]^", and bytes
// 0x80 and above move down as well. A catalogue stores the result as it is.
#pragma once

#include <cstddef>
#include <optional>
#include <span>

// The one language whose entry also goes, alone, to "DEFAULT.LNG".
inline constexpr char default_language_code[] = "EN";

class LanguageCode {
public:
    // The code of a command-line word, or nothing when the word is not
    // exactly two bytes long.
    static std::optional<LanguageCode> from_argument(const char* word);

    // The code as a catalogue stores it, byte for byte.
    static LanguageCode from_stored(unsigned char first, unsigned char second);

    // The two bytes followed by a NUL, for messages and paths. A code made
    // from a command-line word holds no NUL, nor does one that the catalogue
    // reader accepted; a code made with from_stored(0, 0) stands for none yet.
    const char* c_str() const { return bytes_; }

    unsigned char byte(std::size_t index) const { return static_cast<unsigned char>(bytes_[index]); }

    // The two bytes, as a catalogue stores them.
    std::span<const unsigned char, 2> bytes() const
    {
        return std::span<const unsigned char, 2>(reinterpret_cast<const unsigned char*>(bytes_), 2);
    }

    // Whether this is EN, default_language_code.
    bool is_default() const
    {
        return bytes_[0] == default_language_code[0] && bytes_[1] == default_language_code[1];
    }

    friend bool operator==(const LanguageCode& a, const LanguageCode& b)
    {
        return a.bytes_[0] == b.bytes_[0] && a.bytes_[1] == b.bytes_[1];
    }

private:
    LanguageCode(char first, char second) : bytes_{first, second, '\0'} {}

    char bytes_[3];
};

// How a code byte is stored: the upper-casing rule above.
constexpr char upper_case_code_byte(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    return static_cast<char>(byte >= 0x61 ? byte - 0x20 : byte);
}
