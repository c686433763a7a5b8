#pragma once
// The known name a mistyped one was most likely meant to be, for "did you mean Enter?": the one
// fewest letters away (a letter added, dropped, changed, or two swapped, in any case), or one
// that the typed name begins with ("Escape" for Esc). Nothing when none is near enough to help.

#include <optional>
#include <span>
#include <string_view>

namespace vemko::host {

std::optional<std::string_view> nearest_name(std::string_view typed,
                                             std::span<const std::string_view> known);

// Whether two names are the same but for the case of their letters.
bool same_name_in_any_case(std::string_view a, std::string_view b);

}  // namespace vemko::host
