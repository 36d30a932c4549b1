#include "engine/scene/close_names.h"

#include <algorithm>
#include <cctype>

namespace engine {

size_t nameDistance(std::string_view a, std::string_view b) {
  std::vector<size_t> prev(b.size() + 1), cur(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) prev[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    cur[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      bool same = std::tolower(static_cast<unsigned char>(a[i - 1])) == std::tolower(static_cast<unsigned char>(b[j - 1]));
      cur[j] = std::min({prev[j] + 1, cur[j - 1] + 1, prev[j - 1] + (same ? 0 : 1)});
    }
    std::swap(prev, cur);
  }
  return prev[b.size()];
}

namespace {
bool sameLetters(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}
}  // namespace

std::vector<std::string> closeNames(std::string_view wanted, const std::vector<std::string>& candidates, size_t limit) {
  // Nobody mistypes a name this long; comparing it letter by letter with every candidate would
  // cost more than the whole load.
  if (wanted.size() > kLongestSuggestedName) return {};
  // A third of the name may be wrong, at least two letters: catches typos, not unrelated names.
  size_t allowed = std::max<size_t>(2, wanted.size() / 3);
  std::vector<std::pair<size_t, std::string>> scored, prefixes;
  for (auto& c : candidates) {
    size_t shorter = std::min(c.size(), wanted.size());
    if (shorter >= 3 && sameLetters(wanted.substr(0, shorter), std::string_view(c).substr(0, shorter))) {
      size_t d = c.size() > kLongestSuggestedName ? c.size() : nameDistance(wanted, c);
      if (d <= allowed) scored.emplace_back(d, c);
      else prefixes.emplace_back(d, c);
      continue;
    }
    // The distance is at least the difference in length: most candidates end here, unmeasured.
    size_t longer = std::max(c.size(), wanted.size());
    if (longer - shorter > allowed) continue;
    size_t d = nameDistance(wanted, c);
    if (d <= allowed) scored.emplace_back(d, c);
  }
  // A name cut short or run on ("pos" for "position") only when nothing is closer.
  if (scored.empty()) scored = std::move(prefixes);
  std::stable_sort(scored.begin(), scored.end(), [](auto& x, auto& y) { return x.first < y.first; });
  std::vector<std::string> out;
  for (auto& [d, c] : scored)
    if (out.size() < limit && std::find(out.begin(), out.end(), c) == out.end()) out.push_back(c);
  return out;
}

std::string suggestion(std::string_view wanted, const std::vector<std::string>& candidates, size_t listUpTo) {
  std::vector<std::string> close = closeNames(wanted, candidates);
  if (!close.empty()) {
    std::string s = " (did you mean ";
    for (size_t i = 0; i < close.size(); ++i) s += (i == 0 ? "" : i + 1 == close.size() ? " or " : ", ") + close[i];
    return s + "?)";
  }
  if (candidates.empty()) return " (there are none)";
  if (candidates.size() > listUpTo) return "";
  std::string s = " (known: ";
  for (size_t i = 0; i < candidates.size(); ++i) s += (i == 0 ? "" : ", ") + candidates[i];
  return s + ")";
}

}  // namespace engine
