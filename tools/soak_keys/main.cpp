// vemko-soak-keys KEYS SEED [FILE]: writes a soak key script of KEYS keys drawn from SEED for the
// demo content, to FILE or to standard output.

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string_view>

#include "soak_keys/soak_script.h"

namespace {

template <typename T>
bool parse_number(std::string_view text, T& value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size();
}

}  // namespace

int main(int argc, char** argv) {
  std::int64_t keys = 0;
  std::uint64_t seed = 0;
  if (argc < 3 || argc > 4 || !parse_number(argv[1], keys) || !parse_number(argv[2], seed)) {
    std::fprintf(stderr, "usage: vemko-soak-keys KEYS SEED [FILE]\n");
    return 2;
  }
  if (keys < vemko::tools::kSoakMinimumKeys) {
    std::fprintf(stderr, "vemko-soak-keys: a soak script has at least %lld keys\n",
                 static_cast<long long>(vemko::tools::kSoakMinimumKeys));
    return 2;
  }
  const std::string script = vemko::tools::soak_script(keys, seed);
  if (argc == 3) {
    std::cout << script;
    return std::cout ? 0 : 1;
  }
  std::ofstream out(argv[3], std::ios::binary | std::ios::trunc);
  out << script;
  if (!out.flush()) {
    std::fprintf(stderr, "vemko-soak-keys: cannot write %s\n", argv[3]);
    return 1;
  }
  return 0;
}
