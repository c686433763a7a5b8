// A music source with a fault is refused with its name, the line and what is wrong there, and the
// builder ends with that line rather than an exception.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "content_builder/content_builder.h"
#include "content_builder/sounds.h"
#include "support/temp_dir.h"

namespace vemko::tools {
namespace {

namespace fs = std::filesystem;

TEST(MusicSourceTest, AFaultIsRefusedAsNameLineAndReason) {
  struct Case {
    const char* source;
    const char* error;
  };
  const std::string good = "title T\ntempo 100\nchords C G\n";
  const Case cases[] = {
      {"title T\nchords C\nmelody E5:x\n", "song.txt:3: note E5:x does not last a number of beats"},
      {"chords C\nmelody E5:1 G5:1x\n", "song.txt:2: note G5:1x does not last a number of beats"},
      {"chords C\nmelody E5:\n", "song.txt:2: note E5: does not last a number of beats"},
      {"chords C\nmelody E5:0\n", "song.txt:2: note E5:0 does not last a number of beats"},
      {"chords C\nmelody E5:-1\n", "song.txt:2: note E5:-1 does not last a number of beats"},
      {"chords C\nmelody E5:nan\n", "song.txt:2: note E5:nan does not last a number of beats"},
      {"chords C\nmelody E5:1e999\n", "song.txt:2: note E5:1e999 does not last a number of beats"},
      {"chords C\nmelody E5\n", "song.txt:2: note E5 has no :BEATS"},
      {"# a comment\n\nchords C\nmelody H5:1\n", "song.txt:4: unknown note H5"},
      {"chords C Q\n", "song.txt:1: unknown chord Q"},
      {"chords C\ntempo fast\n", "song.txt:2: tempo \"fast\" is not a number of beats a minute"},
      {"chords C\ntempo 0\n", "song.txt:2: tempo \"0\" is not a number of beats a minute"},
      {"chords C\r\nrounds 1\r\n", "song.txt:2: rounds \"1\" is not a whole number from 2 to 100"},
      {"chords C\nrounds 2.5\n", "song.txt:2: rounds \"2.5\" is not a whole number from 2 to 100"},
      {"chords C\nrounds 9999999999\n",
       "song.txt:2: rounds \"9999999999\" is not a whole number from 2 to 100"},
      {"chords C\nloop 2\n", "song.txt:2: unknown statement \"loop\""},
      {"title T\ntempo 90\n", "song.txt: a track needs its chords"},
  };
  for (const Case& c : cases) {
    const auto track = make_track(c.source, "song.txt");
    EXPECT_FALSE(track) << c.source;
    EXPECT_EQ(track.error(), c.error) << c.source;
  }
  // Beats and tempi with fractions, as the sources write them, are good.
  const auto track = make_track(good + "melody E5:1.5 R:0.5 G5:2\nrounds 2\n", "song.txt");
  EXPECT_TRUE(track) << track.error();
}

TEST(MusicSourceTest, TheBuilderEndsWithTheSourcesFileAndLine) {
  testing::TempDir dir;
  const fs::path content = dir.path() / "content";
  fs::copy(fs::path(VEMKO_SOURCE_DIR) / "content", content, fs::copy_options::recursive);
  const fs::path source = content / "music" / "track02.txt";
  dir.write("content/music/track02.txt", "title Broken\ntempo 100\nchords C G\nmelody E5:x\n");
  const std::string error = build_content({content, dir.path() / "game", dir.path() / "disc"});
  EXPECT_EQ(error, source.string() + ":4: note E5:x does not last a number of beats");
}

}  // namespace
}  // namespace vemko::tools
