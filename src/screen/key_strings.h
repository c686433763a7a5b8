#pragma once
// The keys as WaitKey leaves them in lastKey, always compared as whole strings: an ordinary key is
// its character, an extended key character 0 followed by its scan code as a character.

#include <string_view>

namespace vemko {

inline constexpr std::string_view kUpKey("\0H", 2);
inline constexpr std::string_view kDownKey("\0P", 2);
inline constexpr std::string_view kLeftKey("\0K", 2);
inline constexpr std::string_view kRightKey("\0M", 2);
inline constexpr std::string_view kEnterKey("\r", 1);
inline constexpr std::string_view kEscKey("\x1b", 1);

}  // namespace vemko
