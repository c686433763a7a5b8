/*
 * Settles the game's BLASTER variable: removed without a sound card, and with one added only when
 * it is missing.
 */
#include "host/options/game_environment.h"

namespace vemko::host {

std::map<std::string, std::string> game_environment(std::map<std::string, std::string> host,
                                                    bool sound_card) {
  if (!sound_card) {
    host.erase("BLASTER");
  } else {
    host.try_emplace("BLASTER", kDefaultBlaster);
  }
  return host;
}

}  // namespace vemko::host
