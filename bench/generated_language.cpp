#include "generated_language.h"

#include "catalogue/catalogue_format.h"

#include <algorithm>
#include <array>
#include <random>
#include <string_view>

namespace {

constexpr std::array<std::string_view, 48> words = {
    "file", "not", "found", "disk", "drive", "press", "any", "key", "to", "continue", "the",
    "volume", "is", "full", "insert", "next", "floppy", "split", "join", "error", "while",
    "reading", "writing", "sector", "bytes", "free", "%s", "%u", "part", "of", "checksum",
    "mismatch", "abort", "retry", "ignore", "copy", "done", "cannot", "open", "create",
    "directory", "path", "invalid", "option", "memory", "in", "a", "and"};

std::size_t between(std::size_t low, std::size_t high, std::mt19937& random)
{
    return std::uniform_int_distribution<std::size_t>(low, high)(random);
}

// Words separated by spaces, cut to exactly length bytes, never ending in a space.
std::string text_of_length(std::size_t length, std::mt19937& random)
{
    std::string text;
    while (text.size() < length) {
        if (!text.empty()) text += ' ';
        text += words[between(0, words.size() - 1, random)];
    }
    text.resize(length);
    if (text.back() == ' ') text.back() = 'x';
    return text;
}

// Mostly short texts, some long ones, a few up to the limit.
std::size_t wanted_text_length(std::mt19937& random)
{
    const std::size_t kind = between(0, 99, random);
    if (kind < 55) return between(8, 40, random);
    if (kind < 90) return between(41, 120, random);
    return between(121, max_text_length, random);
}

// The length of the next text: the one wanted, unless the block is nearly
// full; the last texts are sized so that the block ends exactly full.
std::size_t next_text_length(std::size_t wanted, std::size_t room)
{
    const std::size_t longest_that_fits = room - message_record_size(0);
    const std::size_t length = std::min(wanted, longest_that_fits);
    if (room - message_record_size(length) >= message_record_size(1)) return length;
    // What would be left could hold no record: take all of it, or leave
    // room for one record of a single byte.
    return longest_that_fits <= max_text_length ? longest_that_fits
                                                : longest_that_fits - message_record_size(1);
}

} // namespace

GeneratedLanguage generate_language(unsigned seed)
{
    std::mt19937 random(seed);
    GeneratedLanguage language{};
    language.source = "# TANGLOR messages\r\n# generated for benchmarks, seed " + std::to_string(seed) + "\r\n";
    language.portable_object = "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=ASCII\\n\"\n";

    std::size_t block_length = end_record_size;
    std::size_t major = 0;
    std::size_t minor = 0;
    std::size_t group_size = 0;

    while (max_block_length - block_length >= message_record_size(1)) {
        // Groups of entries under a comment after an empty line, and now and
        // then a comment within a group.
        if (minor == group_size) {
            ++major;
            minor = 0;
            group_size = between(10, 60, random);
            language.source += "\r\n# " + text_of_length(between(15, 70, random), random) + "\r\n";
        } else if (between(0, 99, random) < 3) {
            language.source += "#" + text_of_length(between(5, 40, random), random) + "\r\n";
        }

        const std::size_t length = next_text_length(wanted_text_length(random), max_block_length - block_length);
        const std::string text = text_of_length(length, random);
        const std::string id = std::to_string(major) + "." + std::to_string(minor);
        language.source += id + ":" + text;
        // Some lines keep trailing spaces, as editors leave them.
        if (between(0, 99, random) < 5) language.source.append(between(1, 3, random), ' ');
        language.source += "\r\n";
        language.portable_object += "\nmsgid \"" + id + "\"\nmsgstr \"" + text + "\"\n";

        block_length += message_record_size(length);
        ++minor;
    }
    language.block_length = block_length;
    return language;
}
