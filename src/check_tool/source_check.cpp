#include "check_tool/source_check.h"

#include "check/finding_messages.h"
#include "check/cut_lines.h"
#include "check/finding_list.h"
#include "check_tool/check_messages.h"
#include "codepage/code_page.h"
#include "source/language_compiler.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

namespace {

constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";

// What the bytes of a whole file say about UTF-8 (as utf8_reading reads
// them): the first line with UTF-8 characters, and whether any byte from
// 0x80 up is not part of one (then the file is in some other character set).
// A file whose other lines are in a DOS code page can still hold lines of
// UTF-8, pasted from elsewhere: those lines are kept, each to be told of,
// with the message each holds, if any.
struct Utf8Line {
    std::uint64_t number = 0;
    std::optional<std::uint16_t> id;
};
struct Utf8Evidence {
    std::uint64_t first_line = 0;
    std::optional<std::uint16_t> first_id;
    bool other_bytes = false;
    std::vector<Utf8Line> utf8_lines;  // lines of UTF-8 characters and no other byte from 0x80 up

    void look_at(std::string_view bytes, std::uint64_t line, std::optional<std::uint16_t> id)
    {
        const Utf8Reading reading = utf8_reading(bytes);
        if (reading.other_bytes) other_bytes = true;
        if (!reading.utf8_characters) return;
        if (first_line == 0) {
            first_line = line;
            first_id = id;
        }
        if (!reading.other_bytes) utf8_lines.push_back({line, id});
    }
};

Finding finding_at(const std::string& path, std::uint64_t line, Severity severity, CheckName check,
                   std::string message)
{
    Finding finding;
    finding.path = path;
    finding.position = line;
    finding.place = PlaceKind::line;
    finding.severity = severity;
    finding.check = check;
    finding.message = std::move(message);
    return finding;
}

struct SourceChecker {
    const std::string& path;
    SourceCheck result;
    FindingList findings;
    LanguageChecker* messages_to;
    std::size_t block_length = 0;
    bool block_overflowed = false;
    Utf8Evidence utf8;
    // The code page the source declares in a "# charset:" line before its
    // first message: what kaldrun-po converts its texts with.
    bool entry_seen = false;
    bool declared = false;
    const CodePage* code_page = nullptr;
    std::uint64_t first_undeclared_line = 0;  // of a message with a byte from 0x80 up, and no declaration
    unsigned char first_undeclared_byte = 0;

    void add(std::uint64_t line, Severity severity, CheckName check, std::string message,
             std::optional<std::uint16_t> id = std::nullopt)
    {
        Finding finding = finding_at(path, line, severity, check, std::move(message));
        finding.id = id;
        findings.add(std::move(finding));
    }

    // A line that kaldrun takes, or refuses as malformed or too long.
    void take(const SourceReader& reader, const SourceLine& line)
    {
        switch (line.kind) {
        case LineKind::empty:
            return;
        case LineKind::comment:
            take_comment(line);
            return;
        case LineKind::malformed:
            add(line.number, Severity::error, CheckName::malformed, malformed_text(line.text));
            return;
        case LineKind::too_long:
            add_too_long(line);
            return;
        case LineKind::entry:
            break;
        }
        if (!block_overflowed) {
            if (record_fits_in_block(block_length, line.text.size())) {
                block_length += message_record_size(line.text.size());
            } else {
                block_overflowed = true;  // kaldrun stops here: once is enough
                add(line.number, Severity::error, CheckName::does_not_fit,
                    does_not_fit_text(block_length, message_record_size(line.text.size())), line.message_id);
            }
        }
        if (trailing_spaces_dropped(reader, line)) {
            add(line.number, Severity::warning, CheckName::trailing_space, trailing_space_text(line.message_id), line.message_id);
        }
        // The code pages show 0x04 as a glyph (a diamond), but in a PO file
        // it is gettext's separator of a context from its message.
        if (const std::size_t at = line.text.find('\x04'); at != std::string_view::npos) {
            add(line.number, Severity::warning, CheckName::byte_04, byte_04_text(line.message_id, at), line.message_id);
        }
        entry_seen = true;
        check_bytes_of_code_page(line);
        if (messages_to != nullptr) messages_to->add({line.message_id, line.text, line.number});
    }

    // A "# charset:" line before the first message declares the code page.
    void take_comment(const SourceLine& line)
    {
        std::string name;
        if (entry_seen || declared || !is_charset_declaration(line.text, name)) return;
        declared = true;
        code_page = code_page_named(name);
        if (code_page == nullptr) add(line.number, Severity::error, CheckName::charset, unknown_code_page_text(name));
    }

    // A message's bytes against the declared code page: one it leaves
    // undefined shows no letter; without a declaration, the first byte from
    // 0x80 up is remembered, as kaldrun-po cannot tell what it stands for.
    void check_bytes_of_code_page(const SourceLine& line)
    {
        for (std::size_t at = 0; at < line.text.size(); ++at) {
            const auto byte = static_cast<unsigned char>(line.text[at]);
            if (byte < 0x80) continue;
            if (code_page != nullptr) {
                if (character_of_byte(*code_page, byte) != undefined_character) continue;
                add(line.number, Severity::error, CheckName::charset,
                    undefined_byte_text(line.message_id, byte, at, code_page_name(*code_page),
                                        CodePageOrigin::charset_line),
                    line.message_id);
                return;
            }
            if (!declared && first_undeclared_line == 0) {
                first_undeclared_line = line.number;
                first_undeclared_byte = byte;
            }
            return;
        }
    }

    void add_too_long(const SourceLine& line)
    {
        // A too-long line's text is its content; an entry's own text starts
        // after the first colon.
        std::uint16_t id = 0;
        const char* text = line.text.size() <= max_content_length ? parse_entry(id, line.text) : nullptr;
        if (text == nullptr) {
            add(line.number, Severity::error, CheckName::too_long, content_too_long_text());
            return;
        }
        const auto text_length = static_cast<std::size_t>(line.text.data() + line.text.size() - text);
        add(line.number, Severity::error, CheckName::too_long, text_too_long_text(text_length), id);
    }

    // Line 1 of a file that starts with a byte order mark. kaldrun refuses
    // it, as malformed or too long; the translator learns why, and the rest
    // of the line is checked as the line it will be once the mark is gone.
    void take_first_line_with_bom(const SourceReader& reader, const SourceLine& line)
    {
        if (line.kind == LineKind::too_long) {
            add_too_long(line);
            add(line.number, Severity::error, CheckName::bom, bom_too_long_text());
            return;
        }
        add(line.number, Severity::error, CheckName::bom, bom_malformed_text());
        SourceLine without_mark = line;
        classify_source_content(without_mark, line.text.substr(byte_order_mark.size()));
        take(reader, without_mark);
    }
};

bool starts_with_bom(const SourceLine& line)
{
    return line.number == 1 && (line.kind == LineKind::malformed || line.kind == LineKind::too_long)
           && line.text.starts_with(byte_order_mark);
}

} // namespace

namespace {

// The source's bytes on their way to the reader, shown to the scanner of
// cut lines too: the reader keeps no line's bytes past its content.
struct ScannedSource {
    ByteSource source;
    CutLineScanner cut_lines;
};

std::ptrdiff_t read_and_scan(void* context, std::span<unsigned char> into)
{
    auto& scanned = *static_cast<ScannedSource*>(context);
    const std::ptrdiff_t count = scanned.source.read(scanned.source.context, into);
    if (count > 0) scanned.cut_lines.feed(into.first(static_cast<std::size_t>(count)));
    return count;
}

} // namespace

SourceCheck check_source(ByteSource source, const std::string& path, std::size_t finding_limit,
                         LanguageChecker* messages_to, const int* read_error_number)
{
    const auto chunk = std::make_unique<unsigned char[]>(source_chunk_capacity + source_scan_padding);
    ScannedSource scanned{source, {}};
    SourceReader reader = start_source_reader(ByteSource{read_and_scan, &scanned},
                                              {chunk.get(), source_chunk_capacity + source_scan_padding});
    SourceChecker checker{path, {}, FindingList(finding_limit), messages_to, 0, false, {}};
    SourceLine line;
    ReadStatus status;
    while ((status = next_source_line(reader, line)) == ReadStatus::line) {
        const bool bom = starts_with_bom(line);
        const std::optional<std::uint16_t> id =
            line.kind == LineKind::entry ? std::optional<std::uint16_t>(line.message_id) : std::nullopt;
        checker.utf8.look_at(bom ? line.text.substr(byte_order_mark.size()) : line.text, line.number, id);
        if (bom) checker.take_first_line_with_bom(reader, line);
        else checker.take(reader, line);
    }
    if (checker.utf8.first_line != 0 && !checker.utf8.other_bytes) {
        checker.add(checker.utf8.first_line, Severity::warning, CheckName::utf8, utf8_text(), checker.utf8.first_id);
    } else {
        // A file of UTF-8 is told of once, above; a file in a code page,
        // of each line of UTF-8 in it.
        for (const Utf8Line& utf8_line : checker.utf8.utf8_lines) {
            checker.add(utf8_line.number, Severity::warning, CheckName::utf8, utf8_line_text(), utf8_line.id);
        }
        if (checker.first_undeclared_line != 0) {
            checker.add(checker.first_undeclared_line, Severity::warning, CheckName::charset,
                        no_declared_code_page_text(checker.first_undeclared_byte));
        }
    }
    // kaldrun takes such a line in part, without a word: what it leaves
    // out is text a translator wrote, and kaldrun-po refuses the source.
    for (const CutLine& cut : scanned.cut_lines.finish()) {
        checker.add(cut.number, Severity::error, CheckName::cut_line, cut_line_text(cut.stop, cut.bytes_after));
    }
    SourceCheck& result = checker.result;
    result.code_page = checker.code_page;
    checker.findings.move_into(result.findings, result.findings_left_out, result.errors, result.warnings);
    if (status == ReadStatus::read_error) {
        // The reason nothing is compared is shown whatever else was left out.
        result.read_error = true;
        result.findings.push_back(
            finding_at(path, 0, Severity::error, CheckName::unreadable,
                       read_error_text(source_lines_read(reader), read_error_number != nullptr ? *read_error_number : 0)));
        ++result.errors;
    }
    return std::move(result);
}
