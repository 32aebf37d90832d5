#include "dump/dump_messages.h"

#include "diagnostics/diagnostic_line.h"

#include <cstdio>

namespace {

constexpr std::string_view tool = "kaldrun-dump";

std::string error_about(std::string_view path, std::string_view text)
{
    return diagnostic_line(tool, diagnostic_place(path), DiagnosticLevel::error, text);
}

} // namespace

std::string dump_cannot_open_line(std::string_view path, int error)
{
    return error_about(path, with_system_reason("cannot open", error));
}

std::string dump_read_error_line(std::string_view path, int error)
{
    return error_about(path, with_system_reason("cannot read", error));
}

std::string dump_too_large_line(std::string_view path, std::size_t size_limit)
{
    return error_about(path, "larger than " + std::to_string(size_limit) + " bytes, the most that kaldrun-dump reads");
}

std::string dump_damaged_line(std::string_view path, CatalogueKind kind, CatalogueFault fault, std::size_t offset)
{
    return error_about(path, std::string(kind_name(kind)) + ": " + catalogue_fault_text(fault) + " at offset " +
                                 std::to_string(offset));
}

std::string dump_no_language_line(std::string_view path, std::string_view code)
{
    return error_about(path, "no language " + std::string(code));
}

const char* catalogue_fault_text(CatalogueFault fault)
{
    switch (fault) {
    case CatalogueFault::none: return "no fault";
    case CatalogueFault::bad_signature: return "bad signature";
    case CatalogueFault::entry_cut_short: return "catalogue entry cut short";
    case CatalogueFault::bad_language_code: return "language code byte that upper-casing never gives";
    case CatalogueFault::default_entry_not_en: return "default catalogue entry is not EN";
    case CatalogueFault::bytes_after_default_entry: return "bytes after the default catalogue entry";
    case CatalogueFault::block_length_over_65500: return "block length over 65500";
    case CatalogueFault::block_length_under_3: return "block length under 3";
    case CatalogueFault::block_cut_short: return "language block cut short";
    case CatalogueFault::length_byte_below_2: return "length byte below 2";
    case CatalogueFault::record_runs_past_block: return "message record runs past its block";
    case CatalogueFault::text_holds_nul: return "text holds a NUL";
    case CatalogueFault::text_holds_cr: return "text holds a CR";
    case CatalogueFault::text_holds_lf: return "text holds an LF";
    case CatalogueFault::text_ends_in_space: return "text ends in a space";
    case CatalogueFault::terminator_missing: return "text terminator missing";
    case CatalogueFault::end_record_missing: return "end record missing";
    case CatalogueFault::bytes_after_end_record: return "bytes after the end record";
    }
    return "unknown fault";
}

const char* kind_name(CatalogueKind kind)
{
    return kind == CatalogueKind::catalogue_file ? "catalogue file" : "default catalogue file";
}

const char* plural(std::size_t count) { return count == 1 ? "" : "s"; }

std::string listing_head_line(CatalogueKind kind, std::size_t languages)
{
    return "# " + std::string(kind_name(kind)) + ", " + std::to_string(languages) + " language" + plural(languages) +
           "\n";
}

std::string listing_language_line(std::size_t block_length, std::size_t messages)
{
    return ": block length " + std::to_string(block_length) + ", " + std::to_string(messages) + " message" +
           plural(messages) + "\n";
}

std::string check_head_text(CatalogueKind kind, std::size_t languages)
{
    return std::string(kind_name(kind)) + ": valid, " + std::to_string(languages) + " language" + plural(languages);
}

const char check_compared_with[] = ", compared with ";

std::string check_language_line(std::size_t messages)
{
    return ": " + std::to_string(messages) + " message" + plural(messages) + "\n";
}

const char check_repeated_label[] = "repeated";
const char check_lacks_label[] = "lacks";
const char check_only_here_label[] = "only here";
