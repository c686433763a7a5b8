// The text-field reader over any text: the first byte picks, bit by bit, whether each read is a
// number or a text, as a menu or map file mixes them.

#include <cstdlib>

#include "fuzz_game.h"
#include "platform/text_field.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t pattern = data[0];
  const std::string_view text = vemko::fuzz::as_text(data + 1, size - 1);
  vemko::platform::TextFieldReader reader{std::string(text)};
  // A read that does not fail uses up at least one character, so as many reads as there are
  // characters reach the end, and past it every read fails.
  for (std::size_t i = 0; i < text.size(); ++i) {
    if ((pattern >> (i % 8)) & 1) {
      reader.read_number();
    } else {
      reader.read_text();
    }
  }
  if (reader.read_number() || reader.read_text()) std::abort();
  return 0;
}
