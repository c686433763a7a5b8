#include "platform/dos_path.h"

#include <algorithm>
#include <string>
#include <system_error>
#include <vector>

#include "platform/dos_upper.h"

namespace vemko::platform {

namespace fs = std::filesystem;

namespace {

// DOS folds only the ASCII letters; code page 437's other letters are compared as they are.
bool same_dos_name(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return dos_upper(x) == dos_upper(y);
         });
}

// Splits at backslashes (or slashes); nothing when a part is empty, "..", holds a second dot or
// a character no DOS name may hold.
std::optional<std::vector<std::string>> split_dos_name(std::string_view dos_name) {
  if (dos_name.empty()) return std::nullopt;
  std::vector<std::string> parts;
  std::string part;
  auto finish_part = [&]() -> bool {
    if (part.empty()) return false;  // a leading, doubled or trailing separator
    if (part == ".") {
      part.clear();
      return true;  // the directory we are in
    }
    if (std::count(part.begin(), part.end(), '.') > 1) return false;  // "..", "A.B.C"
    // "NAME." is DOS's way of writing a name without an extension.
    if (part.back() == '.') part.pop_back();
    parts.push_back(std::move(part));
    part.clear();
    return true;
  };
  for (const char c : dos_name) {
    if (c == '\\' || c == '/') {
      if (!finish_part()) return std::nullopt;
    } else if (c == ':' || c == '\0') {
      return std::nullopt;  // a drive letter, or the end of a C string inside the name
    } else {
      part.push_back(c);
    }
  }
  if (!finish_part() || parts.empty()) return std::nullopt;
  return parts;
}

enum class EntryKind { kDirectory, kFile };

// The entry of `directory` that `name` means: the exact spelling if it is there, else the first
// (in name order) that differs only in case. Entries of the other kind, and links that lead
// nowhere, do not count.
std::optional<fs::path> find_entry(const fs::path& directory, std::string_view name,
                                   EntryKind kind) {
  std::error_code ec;
  std::vector<fs::path> matches;
  for (fs::directory_iterator it(directory, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string entry_name = it->path().filename().string();
    if (!same_dos_name(entry_name, name)) continue;
    std::error_code status_ec;
    const auto status = fs::status(it->path(), status_ec);  // follows links
    const bool kind_fits =
        kind == EntryKind::kDirectory ? fs::is_directory(status) : fs::is_regular_file(status);
    if (!status_ec && kind_fits) matches.push_back(it->path());
  }
  if (ec || matches.empty()) return std::nullopt;
  const auto exact = std::find_if(matches.begin(), matches.end(),
                                  [&](const fs::path& p) { return p.filename() == name; });
  if (exact != matches.end()) return *exact;
  return *std::min_element(matches.begin(), matches.end());
}

// Whether any entry of `directory`, of whatever kind, has this name without regard to case.
bool name_taken(const fs::path& directory, std::string_view name) {
  std::error_code ec;
  for (fs::directory_iterator it(directory, ec), end; !ec && it != end; it.increment(ec)) {
    if (same_dos_name(it->path().filename().string(), name)) return true;
  }
  return ec.operator bool();  // a directory we cannot list takes nothing new either
}

// Whether `path`, with every link it passes through followed, still lies inside `root`.
bool stays_inside(const fs::path& root, const fs::path& path) {
  std::error_code ec;
  const fs::path real_root = fs::weakly_canonical(root, ec);
  if (ec) return false;
  const fs::path real_path = fs::weakly_canonical(path, ec);
  if (ec) return false;
  const fs::path relative = real_path.lexically_relative(real_root);
  return !relative.empty() && *relative.begin() != "..";
}

}  // namespace

std::optional<fs::path> resolve_dos_path(const fs::path& root, std::string_view dos_name,
                                         PathUse use) {
  const auto parts = split_dos_name(dos_name);
  if (!parts) return std::nullopt;

  fs::path current = root;
  for (std::size_t i = 0; i + 1 < parts->size(); ++i) {
    const auto directory = find_entry(current, (*parts)[i], EntryKind::kDirectory);
    if (!directory) return std::nullopt;
    current = *directory;
  }

  const std::string& last = parts->back();
  auto file = find_entry(current, last, EntryKind::kFile);
  if (!file) {
    // A directory, a dangling link or an unreadable entry of that name is no file to create:
    // creating through a dangling link would write wherever it points.
    if (use == PathUse::kExisting || name_taken(current, last)) return std::nullopt;
    file = current / last;
  }
  if (!stays_inside(root, *file)) return std::nullopt;
  return file;
}

}  // namespace vemko::platform
