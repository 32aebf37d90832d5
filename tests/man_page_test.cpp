// The manual pages under man/: each renders without a single complaint from
// groff, kaldrun.1 lists every console message of kaldrun exactly as the
// program prints it, taken from the program's own table of messages, and the
// other tools' pages have an entry for every option that their --help offers.
#include "driver/console_messages.h"
#include "support/golden_files.h"
#include "support/run_program.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

const std::filesystem::path man_directory = KALDRUN_MAN_DIR;

// groff's output, and what it said on standard error.
ProgramResult render(const std::string& page, const std::vector<std::string>& options)
{
    std::vector<std::string> arguments = {"-mandoc"};
    arguments.insert(arguments.end(), options.begin(), options.end());
    arguments.push_back(page);
    return run_program(KALDRUN_GROFF, arguments, man_directory);
}

// The page as man shows it in a UTF-8 terminal, without bold and underlining,
// and wide enough that no message or option line is broken.
ProgramResult render_as_text(const std::string& page)
{
    return render(page, {"-Tutf8", "-P", "-cbou", "-rLL=300n"});
}

class ManPage : public testing::TestWithParam<const char*> {};

// -ww turns on every warning: an unknown macro or escape, a line that cannot
// be broken, a character that the device lacks. Any of them fails the page.
TEST_P(ManPage, RendersWithoutWarnings)
{
    const ProgramResult result = render(GetParam(), {"-Tutf8", "-ww"});
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(result.standard_error, "");
    EXPECT_NE(result.standard_output, "");
}

// The version stands in CMakeLists.txt alone; a page that names another one
// (in its title line, or as a tool's --version line) has fallen behind.
TEST_P(ManPage, NamesTheProjectVersion)
{
    const std::optional<std::string> page_file = read_file_bytes(man_directory / GetParam());
    ASSERT_TRUE(page_file) << GetParam();
    const std::string& page = *page_file;

    const std::string title_version = "\"kaldrun " KALDRUN_VERSION "\"";
    const std::size_t title = page.find("\n.TH ");
    ASSERT_NE(title, std::string::npos);
    const std::string title_line = page.substr(title + 1, page.find('\n', title + 1) - title - 1);
    EXPECT_NE(title_line.find(title_version), std::string::npos) << title_line;

    // Every "kaldrun 1.0"-style mention, "kaldrun\-check 1.0" included,
    // whatever version it names: a stale "kaldrun 2.0" must be found as well.
    for (std::size_t at = page.find(' '); at != std::string::npos; at = page.find(' ', at + 1)) {
        if (at == 0 || at + 1 >= page.size() || page[at + 1] < '0' || page[at + 1] > '9') continue;
        const std::size_t word = page.find_last_of(" \n", at - 1) + 1;
        if (page.compare(word, 7, "kaldrun") != 0 && page.compare(word, 8, "\"kaldrun") != 0) continue;
        const std::size_t end = page.find_first_not_of("0123456789.", at + 1);
        std::string version = page.substr(at + 1, end - at - 1);
        if (!version.empty() && version.back() == '.') version.pop_back();
        EXPECT_EQ(version, KALDRUN_VERSION) << page.substr(word, end - word);
    }
}

INSTANTIATE_TEST_SUITE_P(Pages, ManPage,
                         testing::Values("kaldrun.1", "kaldrun-dump.1", "kaldrun-check.1", "kaldrun-po.1",
                                         "kaldrun.5"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             return test_name_of_case(info.param);
                         });

// The words that kaldrun.1 writes in place of a message's placeholders, in
// the order of its printf conversions; the page explains each word.
std::vector<std::string> placeholder_words(MessagePlaceholders placeholders)
{
    switch (placeholders) {
    case MessagePlaceholders::none:
        return {};
    case MessagePlaceholders::argument:
        return {"ARG"};
    case MessagePlaceholders::language_code:
        return {"XX"};
    case MessagePlaceholders::source_path:
        return {"NLS\\TANGLOR.XX"};
    case MessagePlaceholders::code_and_length:
        return {"XX", "N"};
    case MessagePlaceholders::line_and_path:
        return {"N", "NLS\\TANGLOR.XX"};
    }
    return {"(placeholders of an unknown kind)"};
}

// The line that kaldrun.1 shows for a message: its text with the placeholder
// words filled in, then its line end as "[CR LF]" or "[LF]". Reports a
// format that these words or line ends do not cover.
std::string page_line_of(ConsoleMessage message)
{
    const ConsoleMessageText text = console_message_text(message);
    std::string_view format = text.format;
    std::string line_end;
    if (format.ends_with("\r\n")) {
        line_end = "[CR LF]";
        format.remove_suffix(2);
    } else if (format.ends_with("\n")) {
        line_end = "[LF]";
        format.remove_suffix(1);
    } else {
        ADD_FAILURE() << "message " << static_cast<int>(message) << " ends in neither CR LF nor LF: " << text.format;
    }

    const std::vector<std::string> words = placeholder_words(text.placeholders);
    std::size_t next_word = 0;
    std::string line;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%') {
            line.push_back(format[i]);
            continue;
        }
        const std::string_view rest = format.substr(i + 1);
        const std::size_t length = rest.starts_with("s") || rest.starts_with("u") ? 1
                                   : rest.starts_with("llu")                      ? 3
                                                                                  : 0;
        if (length == 0 || next_word == words.size()) {
            ADD_FAILURE() << "a conversion without its placeholder word in: " << text.format;
            return {};
        }
        line += words[next_word++];
        i += length;
    }
    EXPECT_EQ(next_word, words.size()) << "placeholder words left over for: " << text.format;
    return line + " " + line_end;
}

// The lines of the section named heading, each without its indentation.
std::vector<std::string> section_lines(const std::string& page_text, std::string_view heading)
{
    std::vector<std::string> lines;
    bool inside = false;
    std::size_t start = 0;
    while (start < page_text.size()) {
        std::size_t end = page_text.find('\n', start);
        if (end == std::string::npos) end = page_text.size();
        const std::string_view line(page_text.data() + start, end - start);
        start = end + 1;
        // Section headings stand at the left margin; everything else is indented.
        const bool is_heading = !line.empty() && line[0] != ' ';
        if (is_heading) {
            inside = line == heading;
            continue;
        }
        if (!inside) continue;
        const std::size_t first = line.find_first_not_of(' ');
        if (first != std::string_view::npos) lines.emplace_back(line.substr(first));
    }
    return lines;
}

// Every message of the table stands in kaldrun.1's DIAGNOSTICS, byte for byte
// as printed (with its placeholder words) and with its line end on the same
// line; and the section shows no message that the table does not hold.
TEST(ConsoleMessagesInManPage, EveryMessageWithItsLineEnd)
{
    const ProgramResult result = render_as_text("kaldrun.1");
    ASSERT_EQ(result.exit_status, 0) << result.standard_error;

    std::set<std::string> expected;
    for (int i = 0; i <= static_cast<int>(last_console_message); ++i) {
        expected.insert(page_line_of(static_cast<ConsoleMessage>(i)));
    }
    ASSERT_EQ(expected.size(), static_cast<std::size_t>(last_console_message) + 1) << "two messages alike";

    std::set<std::string> shown;
    for (const std::string& line : section_lines(result.standard_output, "DIAGNOSTICS")) {
        if (line.ends_with(" [CR LF]") || line.ends_with(" [LF]")) shown.insert(line);
    }

    for (const std::string& line : expected) {
        EXPECT_TRUE(shown.contains(line)) << "kaldrun.1 lacks the line: " << line;
    }
    for (const std::string& line : shown) {
        EXPECT_TRUE(expected.contains(line)) << "kaldrun.1 shows a message that kaldrun does not print: " << line;
    }
}

// The options that a tool's --help names: each word that starts with "-" or
// "--" and a letter, after a space, a bracket or a line start ("-o",
// "--charset" of "[--charset [XX=]CPnnn]").
std::set<std::string> options_in_help(const std::string& help)
{
    std::set<std::string> options;
    for (std::size_t i = 0; i < help.size(); ++i) {
        const bool word_start = i == 0 || help[i - 1] == ' ' || help[i - 1] == '[' || help[i - 1] == '\n';
        if (help[i] != '-' || !word_start) continue;
        const std::size_t letter = help.compare(i, 2, "--") == 0 ? i + 2 : i + 1;
        if (letter >= help.size() || help[letter] < 'a' || help[letter] > 'z') continue;
        const std::size_t end = help.find_first_not_of("abcdefghijklmnopqrstuvwxyz-", letter);
        options.insert(help.substr(i, end - i));
        i = end == std::string::npos ? help.size() : end;
    }
    return options;
}

struct ToolPage {
    const char* binary;
    const char* page;
};

// Every option that a tool's --help offers has its own entry in the OPTIONS
// section of its page: a line that starts with the option. The page is the
// contract of the tool, so an option added to the program (as --version was)
// and not to the page fails here.
TEST(OptionsInManPage, EveryOptionOfTheHelpHasAnEntry)
{
    const ToolPage tools[] = {
        {KALDRUN_DUMP_BINARY, "kaldrun-dump.1"},
        {KALDRUN_CHECK_BINARY, "kaldrun-check.1"},
        {KALDRUN_PO_BINARY, "kaldrun-po.1"},
    };
    for (const ToolPage& tool : tools) {
        SCOPED_TRACE(tool.page);
        const ProgramResult help = run_program(tool.binary, {"--help"}, man_directory);
        ASSERT_EQ(help.exit_status, 0) << help.standard_error;
        const std::set<std::string> options = options_in_help(help.standard_output);
        // --help itself is always among them: a help text read wrongly finds nothing.
        ASSERT_TRUE(options.contains("--help")) << help.standard_output;

        const ProgramResult page = render_as_text(tool.page);
        ASSERT_EQ(page.exit_status, 0) << page.standard_error;
        const std::vector<std::string> lines = section_lines(page.standard_output, "OPTIONS");
        for (const std::string& option : options) {
            bool has_entry = false;
            for (const std::string& line : lines) {
                has_entry = has_entry
                            || (line.starts_with(option)
                                && (line.size() == option.size() || line[option.size()] == ' '));
            }
            EXPECT_TRUE(has_entry) << tool.page << " has no entry for " << option << " under OPTIONS";
        }
    }
}

} // namespace
