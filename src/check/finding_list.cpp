/*
 * Keeps errors and warnings in separate heaps, each ordered so that its top is the last kept
 * finding in report order and the first to be displaced. move_into sorts both heaps and merges
 * them into one list in report order. keep_first_findings makes the same cut, in place, on a list
 * already in report order.
 */
#include "check/finding_list.h"

#include <algorithm>
#include <iterator>
#include <tuple>
#include <utility>

bool FindingList::comes_before(const Kept& a, const Kept& b)
{
    // in_file comes before after_file by the enum's order. Among after_file findings, position is
    // ignored and only the order of adding counts.
    if (a.place != b.place) return a.place < b.place;
    if (a.place == FindingPlace::after_file) return a.sequence < b.sequence;
    return std::tie(a.position, a.sequence) < std::tie(b.position, b.sequence);
}

void FindingList::add(Finding finding, FindingPlace place)
{
    const bool error = finding.severity == Severity::error;
    // Counting comes before the limit check, so with a limit of 0 every finding is counted and
    // none is kept.
    ++(error ? errors_ : warnings_);
    std::vector<Kept>& kept = error ? kept_errors_ : kept_warnings_;
    Kept candidate{place, finding.position, added_++, std::move(finding)};
    if (limit_ == 0) return;
    // For example, with limit 2 and kept positions 10 and 20, a finding at 15 comes before the
    // top, 20, so 20 is popped and 15 takes its place; a finding at 30 is dropped.
    if (kept.size() == limit_) {
        // Nearly every finding comes after the kept ones and goes at once;
        // one made later but placed earlier (a whole-file guess placed at its
        // first line, say) takes the place of the last kept.
        if (!comes_before(candidate, kept.front())) return;
        std::pop_heap(kept.begin(), kept.end(), comes_before);
        kept.back() = std::move(candidate);
    } else {
        kept.push_back(std::move(candidate));
    }
    std::push_heap(kept.begin(), kept.end(), comes_before);
}

void FindingList::move_into(std::vector<Finding>& findings, std::size_t& left_out, std::size_t& errors,
                            std::size_t& warnings)
{
    std::sort_heap(kept_errors_.begin(), kept_errors_.end(), comes_before);
    std::sort_heap(kept_warnings_.begin(), kept_warnings_.end(), comes_before);
    std::vector<Kept> kept;
    kept.reserve(kept_errors_.size() + kept_warnings_.size());
    std::merge(std::make_move_iterator(kept_errors_.begin()), std::make_move_iterator(kept_errors_.end()),
               std::make_move_iterator(kept_warnings_.begin()), std::make_move_iterator(kept_warnings_.end()),
               std::back_inserter(kept), comes_before);
    findings.clear();
    findings.reserve(kept.size());
    for (Kept& one : kept) findings.push_back(std::move(one.finding));
    // Everything added minus what is kept: 5 errors and 3 warnings with limit 2 keep 4, so 4 are
    // left out.
    left_out = errors_ + warnings_ - kept.size();
    errors = errors_;
    warnings = warnings_;
    kept_errors_.clear();
    kept_warnings_.clear();
    // With the counters reset as well, the list can take another language's findings.
    added_ = errors_ = warnings_ = 0;
}

std::size_t keep_first_findings(std::vector<Finding>& findings, std::size_t limit)
{
    std::size_t errors = 0;
    std::size_t warnings = 0;
    auto kept_end = findings.begin();
    for (Finding& finding : findings) {
        std::size_t& seen = finding.severity == Severity::error ? errors : warnings;
        if (++seen > limit) continue;
        // Until the first drop, kept_end and finding are the same element, so the move is skipped.
        if (&*kept_end != &finding) *kept_end = std::move(finding);
        ++kept_end;
    }
    const auto dropped = static_cast<std::size_t>(findings.end() - kept_end);
    findings.erase(kept_end, findings.end());
    return dropped;
}
