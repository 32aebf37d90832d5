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

// Words separated by spaces, cut to exactly length bytes, never ending in a space.
std::string text_of_length(std::size_t length, std::mt19937& random)
{
    std::uniform_int_distribution<std::size_t> pick(0, words.size() - 1);
    std::string text;
    while (text.size() < length) {
        if (!text.empty()) text += ' ';
        text += words[pick(random)];
    }
    text.resize(length);
    if (text.back() == ' ') text.back() = 'x';
    return text;
}

// Mostly short texts, some long ones, a few up to the limit.
std::size_t wanted_text_length(std::mt19937& random)
{
    const int kind = std::uniform_int_distribution<int>(0, 99)(random);
    if (kind < 55) return std::uniform_int_distribution<std::size_t>(8, 40)(random);
    if (kind < 90) return std::uniform_int_distribution<std::size_t>(41, 120)(random);
    return std::uniform_int_distribution<std::size_t>(121, max_text_length)(random);
}

} // namespace

GeneratedLanguage generate_language(unsigned seed)
{
    std::mt19937 random(seed);
    GeneratedLanguage language{};
    language.source = "# TANGLOR messages\r\n# generated for benchmarks, seed " + std::to_string(seed) + "\r\n";
    language.portable_object = "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=ASCII\\n\"\n";

    std::size_t block_length = end_record_size;
    unsigned major = 0;
    unsigned minor = 0;
    unsigned group_size = 0;
    std::uniform_int_distribution<int> percent(0, 99);

    while (max_block_length - block_length >= message_record_size(1)) {
        if (minor == group_size) {
            ++major;
            minor = 0;
            group_size = std::uniform_int_distribution<unsigned>(10, 60)(random);
            language.source += "\r\n# " + text_of_length(std::uniform_int_distribution<std::size_t>(15, 70)(random), random) + "\r\n";
        } else if (percent(random) < 3) {
            language.source += "#" + text_of_length(std::uniform_int_distribution<std::size_t>(5, 40)(random), random) + "\r\n";
        }

        // The last records are sized so that the block ends exactly full.
        const std::size_t room = max_block_length - block_length;
        std::size_t length = std::min(wanted_text_length(random), room - message_record_size(0));
        if (room - message_record_size(length) < message_record_size(1)) {
            length = room - message_record_size(0) <= max_text_length ? room - message_record_size(0)
                                                                     : room - message_record_size(1) - message_record_size(0);
        }
        const std::string text = text_of_length(length, random);
        const std::string id = std::to_string(major) + "." + std::to_string(minor);
        language.source += id + ":" + text;
        if (percent(random) < 5) language.source.append(std::uniform_int_distribution<std::size_t>(1, 3)(random), ' ');
        language.source += "\r\n";
        language.portable_object += "\nmsgid \"" + id + "\"\nmsgstr \"" + text + "\"\n";

        block_length += message_record_size(length);
        ++minor;
    }
    language.block_length = block_length;
    return language;
}
