#include "media/track_file_path.h"

#include <algorithm>
#include <cctype>
#include <system_error>

namespace vemko::media {

namespace {

namespace fs = std::filesystem;

bool same_ignoring_case(const std::string& a, const std::string& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) ==
           std::tolower(static_cast<unsigned char>(y));
  });
}

}  // namespace

fs::path find_track_file(const fs::path& folder, const std::string& name) {
  const fs::path exact = folder / name;
  std::error_code ec;
  if (fs::exists(exact, ec)) return exact;
  const fs::path sheet_name(name);
  fs::path found = sheet_name.is_absolute() ? sheet_name.root_path() : folder;
  for (const fs::path& part : sheet_name.relative_path()) {
    if (fs::exists(found / part, ec) || part == "." || part == "..") {
      found /= part;
      continue;
    }
    bool matched = false;
    // A sheet named without a folder lies in the current one.
    const fs::path listed = found.empty() ? fs::path(".") : found;
    for (fs::directory_iterator it(listed, ec), end; !ec && it != end; it.increment(ec)) {
      if (same_ignoring_case(it->path().filename().string(), part.string())) {
        found /= it->path().filename();
        matched = true;
        break;
      }
    }
    if (!matched) return exact;
  }
  return found;
}

}  // namespace vemko::media
