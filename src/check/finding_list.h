// The findings of one language as a check makes them: every one counted,
// but only the first errors and the first warnings in report order kept, so
// that a stray or hostile file of millions of bad lines costs no more memory
// than a file of a few, and an error is never crowded out by warnings.
#pragma once

#include "check/language_check.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Where a finding goes in a language's report: findings of the language's own
// file in position order (within one position, in the order of adding), then
// those that name the reference's lines (the missing identifiers) in the
// order they were added.
enum class FindingPlace : std::uint8_t { in_file, after_file };

class FindingList {
public:
    // Keeps at most limit errors and limit warnings.
    explicit FindingList(std::size_t limit) : limit_(limit) {}

    // Counts finding by its severity, and keeps it while it is among the
    // first limit findings of its severity in report order; one that falls
    // out of those is dropped.
    void add(Finding finding, FindingPlace place = FindingPlace::in_file);

    // The kept findings in report order into findings, and the counts of all
    // that were added into the rest. The list is empty afterwards.
    void move_into(std::vector<Finding>& findings, std::size_t& left_out, std::size_t& errors,
                   std::size_t& warnings);

private:
    struct Kept {
        FindingPlace place;
        std::uint64_t position;  // of the finding: the order of in_file ones
        std::uint64_t sequence;  // order of adding
        Finding finding;
    };
    static bool comes_before(const Kept& a, const Kept& b);

    std::size_t limit_;
    // Each a heap with the last in report order on top.
    std::vector<Kept> kept_errors_;
    std::vector<Kept> kept_warnings_;
    std::uint64_t added_ = 0;
    std::size_t errors_ = 0;
    std::size_t warnings_ = 0;
};

// Drops the findings of a list in report order past the first limit errors
// and the first limit warnings. Returns how many were dropped.
std::size_t keep_first_findings(std::vector<Finding>& findings, std::size_t limit);
