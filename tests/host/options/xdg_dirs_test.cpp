/*
 * Checks two text functions: build_filename, which joins names into a path, and user_dirs_entry,
 * which finds one key's folder in the text of a user-dirs file. Both are given strings alone, with
 * the home folder passed in, so neither test sets up a file or an environment variable.
 */
#include "host/options/xdg_dirs.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace vemko::host {
namespace {

TEST(XdgDirsTest, NamesAreJoinedAsGlibJoinsThem) {
  // Separators that meet at a joint become one, from either side, while those at the outer ends
  // and inside a name stay.
  const struct {
    std::initializer_list<std::string_view> names;
    const char* joined;
  } kCases[] = {
      {{"/home/ada", ".config"}, "/home/ada/.config"},
      {{"/home/ada/", "/Bilder"}, "/home/ada/Bilder"},
      {{"/home/ada//", "//Bilder/"}, "/home/ada/Bilder/"},  // the last's trailing "/" stays
      {{"/home/ada", ""}, "/home/ada"},                     // an empty name is left out
      {{"", ".config"}, ".config"},
      {{"/", "Bilder"}, "/Bilder"},
      {{"/", ""}, "/"},
      {{"//", ""}, "//"},  // a lone name of separators stays as it is
      {{"a", "/"}, "a/"},
      {{"a/b//c", "d"}, "a/b//c/d"},  // inside a name nothing changes
  };
  for (const auto& c : kCases) EXPECT_EQ(build_filename(c.names), c.joined) << c.joined;
}

TEST(XdgDirsTest, AUserDirsLineNamesAFolderInTheHomeFolderOrByItsWholePath) {
  const std::string home = "/home/ada";
  // What follows $HOME is joined to the home folder by one slash, whether the text has it or not,
  // so $HOMEBilder and $HOME/Bilder give the same folder. A slash at the end is dropped once: //
  // leaves /.
  const struct {
    const char* name;
    const char* text;
    // nullopt when no good line names the key; of several good ones the last wins.
    std::optional<std::string> folder;
  } kCases[] = {
      {"in the home folder", "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", "/home/ada/Bilder"},
      {"a whole path", "XDG_PICTURES_DIR=\"/srv/pictures\"\n", "/srv/pictures"},
      {"blanks around the name and the =", " \tXDG_PICTURES_DIR \t= \t\"$HOME/Bilder\"\n",
       "/home/ada/Bilder"},
      {"one trailing slash taken off", "XDG_PICTURES_DIR=\"/srv/pictures//\"\n", "/srv/pictures/"},
      {"the home folder itself", "XDG_PICTURES_DIR=\"$HOME/\"\n", "/home/ada"},
      {"$HOME without a slash", "XDG_PICTURES_DIR=\"$HOMEBilder\"\n", "/home/ada/Bilder"},
      {"a later line over an earlier", "XDG_PICTURES_DIR=\"$HOME/a\"\nXDG_PICTURES_DIR=\"$HOME/b\"",
       "/home/ada/b"},
      {"the line's last quote ends it", "XDG_PICTURES_DIR=\"$HOME/my \"best\" shots\"  # x\n",
       "/home/ada/my \"best\" shots"},
      {"a relative path is no folder", "XDG_PICTURES_DIR=\"Bilder\"\n", std::nullopt},
      {"no quotes", "XDG_PICTURES_DIR=$HOME/Bilder\n", std::nullopt},
      {"no closing quote", "XDG_PICTURES_DIR=\"/srv/pictures\n", std::nullopt},
      {"a comment", "# XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", std::nullopt},
      {"another folder's line", "XDG_VIDEOS_DIR=\"$HOME/Videos\"\n", std::nullopt},
      {"a bad line leaves the good one before",
       "XDG_PICTURES_DIR=\"$HOME/Bilder\"\nXDG_PICTURES_DIR=Bilder\n", "/home/ada/Bilder"},
      {"an empty file", "", std::nullopt},
  };
  for (const auto& c : kCases)
    EXPECT_EQ(user_dirs_entry(c.text, "XDG_PICTURES_DIR", home), c.folder) << c.name;
}

}  // namespace
}  // namespace vemko::host
