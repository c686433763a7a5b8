#include "host/text/nearest_name.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

namespace vemko::host {

namespace {

char lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

// Letters added, dropped, changed or swapped with their neighbour to make `a` into `b`, in any
// case.
std::size_t distance(std::string_view a, std::string_view b) {
  const std::size_t n = a.size(), m = b.size();
  std::vector<std::vector<std::size_t>> d(n + 1, std::vector<std::size_t>(m + 1));
  for (std::size_t i = 0; i <= n; ++i) d[i][0] = i;
  for (std::size_t j = 0; j <= m; ++j) d[0][j] = j;
  for (std::size_t i = 1; i <= n; ++i) {
    for (std::size_t j = 1; j <= m; ++j) {
      const std::size_t cost = lower(a[i - 1]) == lower(b[j - 1]) ? 0 : 1;
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
      if (i > 1 && j > 1 && lower(a[i - 1]) == lower(b[j - 2]) &&
          lower(a[i - 2]) == lower(b[j - 1]))
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
    }
  }
  return d[n][m];
}

bool begins_with(std::string_view text, std::string_view start) {
  return text.size() >= start.size() && same_name_in_any_case(text.substr(0, start.size()), start);
}

}  // namespace

bool same_name_in_any_case(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [](char x, char y) { return lower(x) == lower(y); });
}

std::optional<std::string_view> nearest_name(std::string_view typed,
                                             std::span<const std::string_view> known) {
  if (typed.size() < 2) return std::nullopt;
  // Short names are one slip apart at most: two would make "Up" of "Ins".
  const std::size_t near_enough = typed.size() <= 3 ? 1 : 2;
  std::optional<std::string_view> best;
  std::size_t best_distance = near_enough + 1;
  for (const std::string_view name : known) {
    if (name.size() < 2) continue;
    const std::size_t d = distance(typed, name);
    // Nor more slips than half the known name: "Jump" is not a slip of "Up".
    if (d > std::max<std::size_t>(1, name.size() / 2)) continue;
    if (d < best_distance) {
      best = name;
      best_distance = d;
    }
  }
  if (best) return best;
  // A longer spelling of a short name: the longest known name it begins with.
  for (const std::string_view name : known) {
    if (name.size() >= 3 && begins_with(typed, name) && (!best || name.size() > best->size()))
      best = name;
  }
  return best;
}

}  // namespace vemko::host
