#include "check/finding_list.h"

#include <algorithm>
#include <tuple>
#include <utility>

bool FindingList::comes_before(const Kept& a, const Kept& b)
{
    if (a.place != b.place) return a.place < b.place;
    if (a.place == FindingPlace::after_file) return a.sequence < b.sequence;
    return std::tie(a.position, a.sequence) < std::tie(b.position, b.sequence);
}

void FindingList::add(Finding finding, FindingPlace place)
{
    if (finding.severity == Severity::error) ++errors_;
    else ++warnings_;
    Kept candidate{place, finding.position, added_++, std::move(finding)};
    if (limit_ == 0) return;
    if (kept_.size() == limit_) {
        // Nearly every finding comes after the kept ones and goes at once;
        // one made later but placed earlier (a whole-file guess placed at its
        // first line, say) takes the place of the last kept.
        if (!comes_before(candidate, kept_.front())) return;
        std::pop_heap(kept_.begin(), kept_.end(), comes_before);
        kept_.back() = std::move(candidate);
    } else {
        kept_.push_back(std::move(candidate));
    }
    std::push_heap(kept_.begin(), kept_.end(), comes_before);
}

void FindingList::move_into(std::vector<Finding>& findings, std::size_t& left_out, std::size_t& errors,
                            std::size_t& warnings)
{
    std::sort_heap(kept_.begin(), kept_.end(), comes_before);
    findings.clear();
    findings.reserve(kept_.size());
    for (Kept& kept : kept_) findings.push_back(std::move(kept.finding));
    left_out = errors_ + warnings_ - kept_.size();
    errors = errors_;
    warnings = warnings_;
    kept_.clear();
    added_ = errors_ = warnings_ = 0;
}
