#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Edit distance between two names, ignoring case.
size_t nameDistance(std::string_view a, std::string_view b);

// Names longer than this get no "did you mean".
constexpr size_t kLongestSuggestedName = 256;

// The candidates that look like a misspelling of `wanted`, closest first (at most `limit`).
std::vector<std::string> closeNames(std::string_view wanted, const std::vector<std::string>& candidates, size_t limit = 3);

// " (did you mean A or B?)" when some candidates are close, otherwise "" or, for short lists,
// " (known: A, B, C)".
std::string suggestion(std::string_view wanted, const std::vector<std::string>& candidates, size_t listUpTo = 12);

}  // namespace engine
