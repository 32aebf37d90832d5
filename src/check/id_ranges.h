// Message identifiers written as ranges, the way kaldrun-po and kaldrun-check
// name a set of messages in one line: "1.3-1.9, 2.1".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// ids (a subset of order, which is English's identifiers in English's order)
// as ranges of messages that follow each other in order, within one major
// number: each "1.3-1.9" or "2.1", in order. An identifier of ids that order
// lacks is not listed. Empty for no ids.
std::vector<std::string> id_range_list(const std::vector<std::uint16_t>& ids, const std::vector<std::uint16_t>& order);

// The same ranges joined by ", ": "1.3-1.9, 2.1".
std::string id_ranges(const std::vector<std::uint16_t>& ids, const std::vector<std::uint16_t>& order);
