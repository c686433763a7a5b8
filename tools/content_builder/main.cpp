// vemko-content CONTENT GAME [DISC]: builds the game's data tree in GAME, and the demo disc in
// DISC, from the sources in CONTENT.

#include <cstdio>

#include "content_builder/content_builder.h"

int main(int argc, char** argv) {
  if (argc < 3 || argc > 4) {
    std::fprintf(stderr, "usage: vemko-content CONTENT-DIR GAME-DIR [DISC-DIR]\n");
    return 2;
  }
  vemko::tools::BuildPaths paths{argv[1], argv[2], argc == 4 ? argv[3] : ""};
  const std::string error = vemko::tools::build_content(paths);
  if (!error.empty()) {
    std::fprintf(stderr, "vemko-content: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
