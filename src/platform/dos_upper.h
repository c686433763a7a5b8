#pragma once
// DOS's capitals: it folds only the ASCII letters a..z; code page 437's other letters stay as
// they are. File names and the command tail are compared this way.

namespace vemko::platform {

constexpr char dos_upper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

}  // namespace vemko::platform
