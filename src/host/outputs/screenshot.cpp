/*
 * Saves a display as a PNG and, in the 80x25 text mode, its rows as a text file. Both forms meet
 * in the one taking a copy, and a PNG that fails ends the work before any text is written.
 */
#include "host/outputs/screenshot.h"

#include <cerrno>
#include <cstring>
#include <fstream>

#include "host/outputs/png_writer.h"

namespace vemko::host {

bool write_screenshot(const hw::Machine& machine, const std::filesystem::path& png_path,
                      std::string* failure) {
  return write_screenshot(copy_display(machine), png_path, failure);
}

bool write_screenshot(const DisplayCopy& display, const std::filesystem::path& png_path,
                      std::string* failure) {
  std::string reason;
  if (!write_png(render_display(display), png_path, &reason)) {
    if (failure) *failure = png_path.string() + ": " + reason;
    return false;
  }
  if (display.mode != hw::Vga::Mode::kText80x25) return true;

  std::filesystem::path text_path = png_path;
  text_path.replace_filename(png_path.stem().string() + ".txt");
  // Cleared so that an older error is not reported as this file's reason.
  errno = 0;
  std::ofstream text(text_path, std::ios::binary | std::ios::trunc);
  for (const std::string& row : text_rows(display)) text << row << '\n';
  // Closing flushes the last buffered rows, so a full disk shows in the test below.
  text.close();
  if (text) return true;
  if (failure) {
    *failure =
        text_path.string() + ": " + (errno != 0 ? std::strerror(errno) : "cannot be written");
  }
  return false;
}

}  // namespace vemko::host
