#include "host/options/game_environment.h"

#include <gtest/gtest.h>

namespace vemko::host {
namespace {

TEST(GameEnvironmentTest, BlasterComesFromThePlayerOrTheCard) {
  struct Case {
    std::map<std::string, std::string> host;
    bool card;
    const char* expected;  // nullptr: no BLASTER at all
  };
  const Case cases[] = {
      {{{"HOME", "/home/p"}}, true, "A220 I5 D1 T3"},
      {{{"BLASTER", "A240 I7 D3"}}, true, "A240 I7 D3"},
      {{{"BLASTER", ""}}, true, ""},  // set empty on purpose: the game ends at its closing screen
      {{{"BLASTER", "A240 I7 D3"}}, false, nullptr},
      {{}, false, nullptr},
  };
  for (const Case& c : cases) {
    const auto env = game_environment(c.host, c.card);
    const auto it = env.find("BLASTER");
    if (c.expected == nullptr) {
      EXPECT_EQ(it, env.end());
    } else {
      ASSERT_NE(it, env.end());
      EXPECT_EQ(it->second, c.expected);
    }
  }
  EXPECT_EQ(game_environment({{"HOME", "/home/p"}}, true).at("HOME"), "/home/p");
}

}  // namespace
}  // namespace vemko::host
