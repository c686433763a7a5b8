// vemko-disc-table CUE TABLE BIN: turns a disc image (a CUE sheet with BIN or audio-file tracks)
// into a disc table and one BIN of all its sectors, the form the browser build plays, which has
// neither a CUE reader nor audio decoders.

#include <iostream>

#include "media/cue_sheet.h"
#include "media/disc_table.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: vemko-disc-table CUE TABLE BIN\n";
    return 2;
  }
  auto opened = vemko::media::open_disc_image(argv[1]);
  if (!opened.disc) {
    std::cerr << "vemko-disc-table: " << opened.error << "\n";
    return 1;
  }
  if (const auto error = vemko::media::write_disc_table(*opened.disc, argv[2], argv[3]);
      !error.empty()) {
    std::cerr << "vemko-disc-table: " << error << "\n";
    return 1;
  }
  return 0;
}
