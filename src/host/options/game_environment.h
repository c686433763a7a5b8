#pragma once
// The environment the game sees: the host's own, with the sound card's BLASTER setting added when
// the card is there and the player has not set one. A BLASTER the player sets, even an empty one,
// goes to the game as it is; without a card the game sees none, as on a PC without one.

#include <map>
#include <string>

namespace vemko::host {

// What the card at port 0x220, interrupt 5, DMA channel 1 would have its installer write.
inline constexpr const char* kDefaultBlaster = "A220 I5 D1 T3";

std::map<std::string, std::string> game_environment(std::map<std::string, std::string> host,
                                                    bool sound_card);

}  // namespace vemko::host
