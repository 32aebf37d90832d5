/*
 * Groups message identifiers into ranges by walking order and checking each entry against a flag
 * table built from ids; id_ranges joins the result with commas.
 */
#include "check/id_ranges.h"

#include "catalogue/catalogue_text.h"

std::vector<std::string> id_range_list(const std::vector<std::uint16_t>& ids, const std::vector<std::uint16_t>& order)
{
    // One flag per possible 16-bit identifier, so each membership test is a single index.
    std::vector<char> listed(65536);
    for (const std::uint16_t id : ids) listed[id] = 1;
    std::vector<std::string> ranges;
    std::size_t index = 0;
    while (index < order.size()) {
        if (!listed[order[index]]) {
            ++index;
            continue;
        }
        // A range grows while the next identifier in order is also listed and has the same high
        // byte: listed 1.8, 1.9 and 2.0 give "1.8-1.9" and "2.0".
        std::size_t last = index;
        while (last + 1 < order.size() && listed[order[last + 1]] && order[last + 1] >> 8 == order[index] >> 8) ++last;
        std::string range = message_id_text(order[index]).chars;
        if (last != index) {
            range += '-';
            range += message_id_text(order[last]).chars;
        }
        ranges.push_back(std::move(range));
        index = last + 1;
    }
    return ranges;
}

std::string id_ranges(const std::vector<std::uint16_t>& ids, const std::vector<std::uint16_t>& order)
{
    std::string text;
    for (const std::string& range : id_range_list(ids, order)) {
        if (!text.empty()) text += ", ";
        text += range;
    }
    return text;
}
