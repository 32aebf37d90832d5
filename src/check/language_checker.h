// One language's messages compared with the reference one at a time, in file
// order, as a source is read: what check_language does for a whole list, in
// memory that grows with the language's distinct identifiers (at most 65536)
// and not with its messages, so that a file of millions of lines costs no
// more than one of a few thousand.
#pragma once

#include "check/finding_list.h"
#include "check/language_check.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

class LanguageChecker {
public:
    // As check_language takes them: the path and name the findings give the
    // language, the kind of its positions, the reference to compare with (or
    // nullptr), whether these are the reference's own messages, and the most
    // findings of each severity to keep.
    LanguageChecker(std::string_view path, std::string_view language_name, PlaceKind place,
                    const Reference* reference, bool is_reference, std::size_t finding_limit);

    // For the reference's own messages, checked without a reference: the
    // checker keeps the first message of each identifier as the reference
    // named code, and finish compares the language with it. Call before add.
    void build_reference(std::string_view code);

    // For a caller that reports the missing identifiers its own way: they
    // are then only listed in LanguageCheck::missing, never made findings
    // nor counted. Call before finish.
    void list_missing_only() { missing_as_findings_ = false; }

    // Keeps the first message of each identifier, texts copied, for a
    // report that shows them; take them after finish. Call before add.
    void keep_messages() { kept_messages_.emplace(); }

    // Checks the next message in file order. Its text is read during the
    // call only.
    void add(const CheckedMessage& message);

    // What the check found; call once, after the last add.
    LanguageCheck finish();

    // The reference build_reference asked for, ready after finish.
    Reference take_built_reference();

    // The messages keep_messages asked for, ascending by identifier, ready
    // after finish; empty when it was not asked.
    std::vector<ReferenceMessage> take_kept_messages();

private:
    struct SeenId {
        std::uint64_t first_position = 0;
        std::size_t times = 0;
    };

    std::string path_;
    std::string language_name_;
    PlaceKind place_;
    const Reference* reference_;
    bool is_reference_;
    std::optional<Reference> built_reference_;
    std::optional<std::vector<ReferenceMessage>> kept_messages_;
    FindingList findings_;
    std::unordered_map<std::uint16_t, SeenId> seen_;
    std::size_t messages_ = 0;
    bool missing_as_findings_ = true;
};
