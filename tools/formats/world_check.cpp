#include "formats/world_check.h"

#include <deque>
#include <optional>

#include "formats/tile_sheet.h"

namespace vemko::tools {

namespace {

constexpr int kScreenCells = kMapColumns * kMapRows;

struct Place {
  int screen;  // 10 * world y + world x
  int x, y;
};

int index_of(const Place& p) { return p.screen * kScreenCells + kMapRows * p.x + p.y; }

struct Step {
  int dx, dy;
  char edge;
};
// Screen rows grow downwards, world rows upwards: leaving over the top edge (dy -1) goes to the
// world row above (+1).
constexpr Step kSteps[] = {{0, -1, 'T'}, {0, 1, 'B'}, {-1, 0, 'L'}, {1, 0, 'R'}};

// Where a step over an edge arrives, or nothing at the world's own edge.
std::optional<Place> across(const Place& p, const Step& s) {
  int wx = p.screen % kWorldScreens, wy = p.screen / kWorldScreens;
  Place to = p;
  if (s.edge == 'T') {
    if (wy == kWorldScreens - 1) return std::nullopt;
    ++wy;
    to.y = kMapRows - 1;
  } else if (s.edge == 'B') {
    if (wy == 0) return std::nullopt;
    --wy;
    to.y = 0;
  } else if (s.edge == 'L') {
    if (wx == 0) return std::nullopt;
    --wx;
    to.x = kMapColumns - 1;
  } else {
    if (wx == kWorldScreens - 1) return std::nullopt;
    ++wx;
    to.x = 0;
  }
  to.screen = kWorldScreens * wy + wx;
  return to;
}

bool at_edge(const Place& p, const Step& s) {
  return (s.edge == 'T' && p.y == 0) || (s.edge == 'B' && p.y == kMapRows - 1) ||
         (s.edge == 'L' && p.x == 0) || (s.edge == 'R' && p.x == kMapColumns - 1);
}

bool walkable(const World& world, const Place& p) {
  return tile_walkable(world[p.screen].at(p.x, p.y));
}

}  // namespace

WorldReport check_world(const World& world, int start_x, int start_y) {
  WorldReport report;
  std::vector<bool> seen(world.size() * kScreenCells, false);
  std::vector<bool> screen_seen(world.size(), false);
  std::deque<Place> queue{{0, start_x, start_y}};
  seen[index_of(queue.front())] = true;
  while (!queue.empty()) {
    const Place p = queue.front();
    queue.pop_front();
    ++report.reachable_cells;
    screen_seen[p.screen] = true;
    for (const Step& s : kSteps) {
      std::optional<Place> next;
      if (at_edge(p, s)) {
        next = across(p, s);
      } else {
        Place to{p.screen, p.x + s.dx, p.y + s.dy};
        if (walkable(world, to)) next = to;
      }
      if (next && !seen[index_of(*next)]) {
        seen[index_of(*next)] = true;
        queue.push_back(*next);
      }
    }
  }
  for (int screen = 0; screen < static_cast<int>(world.size()); ++screen) {
    if (!screen_seen[screen]) {
      report.unreachable_screens.emplace_back(screen % kWorldScreens, screen / kWorldScreens);
    }
    // Each screen's crossings from its walkable edge cells.
    for (int x = 0; x < kMapColumns; ++x) {
      for (int y = 0; y < kMapRows; ++y) {
        const Place p{screen, x, y};
        if (!walkable(world, p)) continue;
        for (const Step& s : kSteps) {
          if (!at_edge(p, s)) continue;
          const auto to = across(p, s);
          if (to && !walkable(world, *to)) {
            report.misaligned_crossings.push_back(
                {screen % kWorldScreens, screen / kWorldScreens, x, y, s.edge});
          }
        }
      }
    }
  }
  return report;
}

std::string describe(const WorldReport& report) {
  std::string text;
  for (const auto& [x, y] : report.unreachable_screens) {
    text += "unreachable screen " + map_file_name(x, y) + "\n";
  }
  for (const Crossing& c : report.misaligned_crossings) {
    const char* edge = c.edge == 'T'   ? "top"
                       : c.edge == 'B' ? "bottom"
                       : c.edge == 'L' ? "left"
                                       : "right";
    text += "crossing from " + map_file_name(c.world_x, c.world_y) + " cell (" +
            std::to_string(c.x) + ", " + std::to_string(c.y) + ") over the " + edge +
            " edge lands on an obstacle\n";
  }
  if (report.unreachable_screens.empty()) text += "every screen is reachable\n";
  return text;
}

}  // namespace vemko::tools
