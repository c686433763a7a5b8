#include "content_builder/world_gen.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <sstream>
#include <vector>

#include "content_builder/painter.h"
#include "content_builder/tiles.h"

namespace vemko::tools {

namespace {

constexpr int kWide = kWorldScreens * kMapColumns;  // 200
constexpr int kHigh = kWorldScreens * kMapRows;     // 120

struct Plan {
  std::uint32_t seed = 1;
  std::vector<std::string> regions;  // top line first
  std::vector<std::pair<int, int>> river;
};

Result<Plan> parse_plan(const std::string& text) {
  Plan plan;
  std::istringstream in(text);
  std::string line;
  int region_lines = -1;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    if (region_lines >= 0 && region_lines < kWorldScreens) {
      if (line.size() != kWorldScreens || line.find_first_not_of("MFLVH") != std::string::npos) {
        return Failure{"world plan: region line \"" + line + "\" is not 10 of M F L V H"};
      }
      plan.regions.push_back(line);
      ++region_lines;
      continue;
    }
    std::istringstream words(line);
    std::string word;
    words >> word;
    if (word == "seed") {
      words >> plan.seed;
    } else if (word == "regions") {
      region_lines = 0;
    } else if (word == "river") {
      for (std::string point; words >> point;) {
        int x = 0, y = 0;
        char comma = 0;
        std::istringstream p(point);
        if (!(p >> x >> comma >> y) || comma != ',')
          return Failure{"world plan: bad river point " + point};
        plan.river.emplace_back(x, y);
      }
    } else {
      return Failure{"world plan: unknown line \"" + line + "\""};
    }
  }
  if (plan.regions.size() != kWorldScreens)
    return Failure{"world plan: 10 region lines are needed"};
  return plan;
}

double distance_to_segment(double px, double py, double ax, double ay, double bx, double by) {
  const double dx = bx - ax, dy = by - ay;
  const double t =
      std::clamp(((px - ax) * dx + (py - ay) * dy) / std::max(1e-9, dx * dx + dy * dy), 0.0, 1.0);
  return std::hypot(px - ax - t * dx, py - ay - t * dy);
}

class Grower {
 public:
  explicit Grower(const Plan& plan)
      : plan_(plan), cells_(kWide * kHigh, tile::kGrass), rng_(plan.seed) {}

  World grow() {
    paint_regions();
    paint_river();
    carve_paths();
    build_village();
    clear_start();
    line_up_edges();
    shape_shores();
    return cut();
  }

 private:
  std::int16_t& at(int x, int y) { return cells_[static_cast<std::size_t>(kWide) * y + x]; }
  bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < kWide && y < kHigh; }
  bool is_water(int x, int y) {
    if (!inside(x, y)) return true;
    const std::int16_t t = at(x, y);
    return (t >= tile::kWater && t < tile::kWater + 16) || t == tile::kReeds ||
           t == tile::kLilyPads || t == tile::kBridgeEastWest || t == tile::kBridgeNorthSouth;
  }
  // The region letter at a cell, its borders roughened by noise so regions do not meet in lines.
  char region(int x, int y) const {
    const float jx =
        6.0f *
        (value_noise(static_cast<float>(x), static_cast<float>(y), 9, plan_.seed + 1) - 0.5f);
    const float jy =
        6.0f *
        (value_noise(static_cast<float>(x), static_cast<float>(y), 9, plan_.seed + 2) - 0.5f);
    const int sx = std::clamp(static_cast<int>((static_cast<float>(x) + jx) / kMapColumns), 0,
                              kWorldScreens - 1);
    const int sy =
        std::clamp(static_cast<int>((static_cast<float>(y) + jy) / kMapRows), 0, kWorldScreens - 1);
    return plan_.regions[sy][sx];
  }
  float noise(int x, int y, float cell, std::uint32_t salt) const {
    return fractal_noise(static_cast<float>(x), static_cast<float>(y), cell, plan_.seed + salt, 3);
  }
  float chance(int x, int y, std::uint32_t salt) const { return hash01(x, y, plan_.seed + salt); }
  std::int16_t tree_variant(int x, int y) const {
    return static_cast<std::int16_t>(tile::kTreeVariants + static_cast<int>(chance(x, y, 40) * 50));
  }
  std::int16_t boulder_variant(int x, int y, bool hill) const {
    const int k = static_cast<int>(chance(x, y, 41) * 25);
    return static_cast<std::int16_t>(tile::kBoulderVariants + 2 * k + (hill ? 1 : 0));
  }

  // lo..hi from the generator's own numbers: the standard distributions differ between
  // libraries, and the same plan must give the same world everywhere.
  int roll(int lo, int hi) {
    return lo + static_cast<int>(rng_() % static_cast<std::uint32_t>(hi - lo + 1));
  }

  void paint_regions() {
    for (int y = 0; y < kHigh; ++y) {
      for (int x = 0; x < kWide; ++x) {
        const float n = noise(x, y, 10, 3), r = chance(x, y, 4);
        std::int16_t t = tile::kGrass;
        switch (region(x, y)) {
          case 'M':
            t = n > 0.62f  ? tile::kYellowFlowers
                : n < 0.3f ? tile::kRedFlowers
                : r < 0.2f ? tile::kTallGrass
                           : tile::kGrass;
            if (r > 0.975f)
              t = tile::kBush;
            else if (r > 0.96f)
              t = tile::kOak;
            else if (r > 0.953f)
              t = tile::kBoulder;
            break;
          case 'F': {
            const float density = noise(x, y, 8, 5);
            t = r < 0.5f ? tile::kTallGrass : tile::kGrass;
            if (density > 0.42f && r < 0.8f)
              t = r < 0.25f ? tile::kCanopy : tree_variant(x, y);
            else if (r > 0.97f)
              t = tile::kStump;
            break;
          }
          case 'H': {
            t = r < 0.15f ? tile::kHillPebbles : tile::kHillGrass;
            const float ridge = std::abs(noise(x, y, 14, 6) - 0.5f);
            if (ridge < 0.035f)
              t = tile::kCliff;
            else if (r > 0.94f)
              t = boulder_variant(x, y, true);
            else if (r > 0.91f)
              t = tile::kHillPine;
            break;
          }
          case 'L': {
            // The lake fills the middle of each lake screen group, ragged at its rim.
            const int sx = x / kMapColumns, sy = y / kMapRows;
            const float cx = static_cast<float>(sx * kMapColumns) + 9.5f,
                        cy = static_cast<float>(sy * kMapRows) + 5.5f;
            float d = std::hypot((static_cast<float>(x) - cx) / 11.0f,
                                 (static_cast<float>(y) - cy) / 7.0f);
            // Lake screens next to lake screens join up.
            auto lake = [&](int ax, int ay) {
              return ax >= 0 && ay >= 0 && ax < kWorldScreens && ay < kWorldScreens &&
                     plan_.regions[ay][ax] == 'L';
            };
            const float fx = static_cast<float>(x % kMapColumns) / kMapColumns,
                        fy = static_cast<float>(y % kMapRows) / kMapRows;
            if (lake(sx + 1, sy) && fx > 0.5f)
              d = std::min(d, std::abs(static_cast<float>(y) - cy) / 7.0f);
            if (lake(sx - 1, sy) && fx < 0.5f)
              d = std::min(d, std::abs(static_cast<float>(y) - cy) / 7.0f);
            if (lake(sx, sy + 1) && fy > 0.5f)
              d = std::min(d, std::abs(static_cast<float>(x) - cx) / 11.0f);
            if (lake(sx, sy - 1) && fy < 0.5f)
              d = std::min(d, std::abs(static_cast<float>(x) - cx) / 11.0f);
            d += 0.35f * (n - 0.5f);
            if (d < 0.8f)
              t = r > 0.97f ? tile::kLilyPads : tile::kWater;
            else if (d < 0.8f + 0.02f && r > 0.6f)
              t = tile::kReeds;
            else if (d < 1.0f)
              t = tile::kSand;
            else
              t = r > 0.97f ? tile::kBush : tile::kGrass;
            break;
          }
          case 'V':
            t = r < 0.1f ? tile::kTallGrass : tile::kGrass;
            break;
        }
        at(x, y) = t;
      }
    }
  }

  void paint_river() {
    for (std::size_t i = 0; i + 1 < plan_.river.size(); ++i) {
      const auto [ax, ay] = plan_.river[i];
      const auto [bx, by] = plan_.river[i + 1];
      for (int y = std::max(0, std::min(ay, by) - 4);
           y <= std::min(kHigh - 1, std::max(ay, by) + 4); ++y) {
        for (int x = std::max(0, std::min(ax, bx) - 4);
             x <= std::min(kWide - 1, std::max(ax, bx) + 4); ++x) {
          const double d = distance_to_segment(x, y, ax, ay, bx, by);
          const double width = 1.2 + 0.8 * noise(x, y, 12, 7);
          if (d <= width)
            at(x, y) = tile::kWater;
          else if (d <= width + 1.0 && at(x, y) < tile::kWater && region(x, y) != 'V')
            at(x, y) = tile::kSand;
        }
      }
    }
  }

  // Paths from the middle of every screen to its neighbours: a tree that reaches every screen,
  // and a few more links that make loops.
  void carve_paths() {
    for (auto& h : hubs_) h = {roll(5, 14), roll(4, 7)};
    std::vector<bool> joined(kWorldScreens * kWorldScreens, false);
    std::vector<int> frontier{0};
    joined[0] = true;
    while (!frontier.empty()) {
      const auto i = static_cast<std::size_t>(roll(0, static_cast<int>(frontier.size()) - 1));
      const int s = frontier[i];
      std::vector<int> open;
      for (int n : neighbours(s))
        if (!joined[n]) open.push_back(n);
      if (open.empty()) {
        frontier.erase(frontier.begin() + static_cast<std::ptrdiff_t>(i));
        continue;
      }
      const int n = open[static_cast<std::size_t>(roll(0, static_cast<int>(open.size()) - 1))];
      joined[n] = true;
      frontier.push_back(n);
      link(s, n);
    }
    for (int extra = 0; extra < 25; ++extra) {
      const int s = roll(0, kWorldScreens * kWorldScreens - 1);
      const auto ns = neighbours(s);
      link(s, ns[static_cast<std::size_t>(roll(0, static_cast<int>(ns.size()) - 1))]);
    }
  }

  // Screens are numbered 10 * top-row + column here, the field's own order.
  std::vector<int> neighbours(int s) const {
    std::vector<int> out;
    const int sx = s % kWorldScreens, sy = s / kWorldScreens;
    if (sx > 0) out.push_back(s - 1);
    if (sx < kWorldScreens - 1) out.push_back(s + 1);
    if (sy > 0) out.push_back(s - kWorldScreens);
    if (sy < kWorldScreens - 1) out.push_back(s + kWorldScreens);
    return out;
  }

  void link(int a, int b) {
    if (a > b) std::swap(a, b);
    const int ax = a % kWorldScreens, ay = a / kWorldScreens;
    const int ox = ax * kMapColumns, oy = ay * kMapRows;
    const auto [hax, hay] = hubs_[a];
    const auto [hbx, hby] = hubs_[b];
    if (b == a + 1) {  // b to the right: cross at a row away from the corners
      const int r = roll(2, 9);
      carve_line(ox + hax, oy + hay, ox + hax, oy + r);
      carve_line(ox + hax, oy + r, ox + kMapColumns + hbx, oy + r);
      carve_line(ox + kMapColumns + hbx, oy + r, ox + kMapColumns + hbx, oy + hby);
    } else {  // b below
      const int c = roll(3, 16);
      carve_line(ox + hax, oy + hay, ox + c, oy + hay);
      carve_line(ox + c, oy + hay, ox + c, oy + kMapRows + hby);
      carve_line(ox + c, oy + kMapRows + hby, ox + hbx, oy + kMapRows + hby);
    }
  }

  void carve_line(int x0, int y0, int x1, int y1) {
    const int dx = (x1 > x0) - (x1 < x0), dy = (y1 > y0) - (y1 < y0);
    for (int x = x0, y = y0;; x += dx, y += dy) {
      carve(x, y, dx != 0);
      if (x == x1 && y == y1) break;
    }
  }

  void carve(int x, int y, bool east_west) {
    std::int16_t& t = at(x, y);
    if (t == tile::kBridgeEastWest || t == tile::kBridgeNorthSouth) return;
    if (is_water(x, y)) {
      t = east_west ? tile::kBridgeEastWest : tile::kBridgeNorthSouth;
    } else if (t != tile::kCobbles) {
      t = region(x, y) == 'V' ? tile::kCobbles : tile::kPath;
    }
    on_path_.push_back(static_cast<std::size_t>(kWide) * y + x);
  }

  bool free_for_building(int x, int y) {
    if (!inside(x, y) || region(x, y) != 'V') return false;
    const std::int16_t t = at(x, y);
    return t == tile::kGrass || t == tile::kTallGrass;
  }

  // Houses of three by two tiles beside the village streets, with gardens, fences and a well.
  void build_village() {
    for (int y = 1; y + 2 < kHigh; y += 4) {
      for (int x = 1; x + 3 < kWide; x += 5) {
        const int hx = x + static_cast<int>(chance(x, y, 20) * 2),
                  hy = y + static_cast<int>(chance(x, y, 21) * 2);
        bool room = true;
        for (int j = -1; j <= 2 && room; ++j)
          for (int i = -1; i <= 3 && room; ++i) room = free_for_building(hx + i, hy + j);
        if (!room || chance(x, y, 22) < 0.25f) continue;
        at(hx, hy) = tile::kRoofLeft;
        at(hx + 1, hy) = tile::kRoofMiddle;
        at(hx + 2, hy) = tile::kRoofRight;
        at(hx, hy + 1) = tile::kWindow;
        at(hx + 1, hy + 1) = tile::kDoor;
        at(hx + 2, hy + 1) = chance(x, y, 23) < 0.5f ? tile::kWindow : tile::kWall;
        // The doorstep is a wooden floor; a garden fence beside the house now and then.
        if (inside(hx + 1, hy + 2) && free_for_building(hx + 1, hy + 2))
          at(hx + 1, hy + 2) = tile::kWoodFloor;
        if (chance(x, y, 24) < 0.5f && free_for_building(hx + 3, hy) &&
            free_for_building(hx + 3, hy + 1)) {
          at(hx + 3, hy) = tile::kFenceNorthSouth;
          at(hx + 3, hy + 1) = tile::kFenceNorthSouth;
        } else if (free_for_building(hx - 1, hy + 1)) {
          at(hx - 1, hy + 1) = chance(x, y, 25) < 0.5f ? tile::kFlowerBed : tile::kHayBale;
        }
      }
    }
    // A square with a well in the middle of each village screen.
    for (int sy = 0; sy < kWorldScreens; ++sy) {
      for (int sx = 0; sx < kWorldScreens; ++sx) {
        if (plan_.regions[sy][sx] != 'V') continue;
        const int cx = sx * kMapColumns + hubs_[sy * kWorldScreens + sx].first;
        const int cy = sy * kMapRows + hubs_[sy * kWorldScreens + sx].second;
        for (int j = -1; j <= 1; ++j)
          for (int i = -2; i <= 2; ++i)
            if (inside(cx + i, cy + j) && !is_water(cx + i, cy + j) &&
                at(cx + i, cy + j) < tile::kWater)
              at(cx + i, cy + j) = tile::kStoneFloor;
        if (free_for_building(cx + 3, cy) || at(cx + 3, cy) == tile::kGrass) {
          bool on_path = false;
          for (std::size_t p : on_path_)
            on_path = on_path || p == static_cast<std::size_t>(kWide) * cy + cx + 3;
          if (!on_path) at(cx + 3, cy) = tile::kWell;
        }
      }
    }
  }

  // Across every screen edge a walkable cell that faces an obstacle takes on that obstacle.
  void line_up_edges() {
    auto fix = [&](int ax, int ay, int bx, int by) {
      const bool wa = tile_walkable(at(ax, ay)), wb = tile_walkable(at(bx, by));
      if (wa == wb) return;
      const auto [wx, wy] = wa ? std::pair{ax, ay} : std::pair{bx, by};
      const std::int16_t blocked = wa ? at(bx, by) : at(ax, ay);
      const bool plain = is_water(wa ? bx : ax, wa ? by : ay) || blocked == tile::kCanopy ||
                         blocked == tile::kCliff || (blocked >= tile::kTreeVariants);
      at(wx, wy) = plain ? blocked : tile::kBush;
    };
    for (int x = kMapColumns; x < kWide; x += kMapColumns)
      for (int y = 0; y < kHigh; ++y) fix(x - 1, y, x, y);
    for (int y = kMapRows; y < kHigh; y += kMapRows)
      for (int x = 0; x < kWide; ++x) fix(x, y - 1, x, y);
  }

  // Map00 is the bottom-left screen; the hero starts on its cells (0, 0) or (1, 1).
  void clear_start() {
    const int oy = (kWorldScreens - 1) * kMapRows;
    // The two cells across the top edge too, so the start's crossing northwards lines up.
    for (int y = -1; y < 2; ++y)
      for (int x = 0; x < 2; ++x) at(x, oy + y) = tile::kGrass;
    const auto [hx, hy] = hubs_[(kWorldScreens - 1) * kWorldScreens];
    carve_line(1, oy + 1, hx, oy + 1);
    carve_line(hx, oy + 1, hx, oy + hy);
    at(0, oy) = tile::kGrass;
    at(1, oy + 1) = tile::kPath;
  }

  void shape_shores() {
    for (int y = 0; y < kHigh; ++y) {
      for (int x = 0; x < kWide; ++x) {
        const std::int16_t t = at(x, y);
        if (t < tile::kWater || t >= tile::kWater + 16) continue;
        int mask = 0;
        if (!is_water(x, y - 1)) mask |= 1;
        if (!is_water(x + 1, y)) mask |= 2;
        if (!is_water(x, y + 1)) mask |= 4;
        if (!is_water(x - 1, y)) mask |= 8;
        at(x, y) = tile::water(mask);
      }
    }
  }

  World cut() {
    World world;
    for (int wy = 0; wy < kWorldScreens; ++wy) {
      for (int wx = 0; wx < kWorldScreens; ++wx) {
        MapScreen& screen = world[kWorldScreens * wy + wx];
        const int ox = wx * kMapColumns,
                  oy = (kWorldScreens - 1 - wy) * kMapRows;  // row 0 at the bottom
        for (int x = 0; x < kMapColumns; ++x)
          for (int y = 0; y < kMapRows; ++y) screen.at(x, y) = at(ox + x, oy + y);
      }
    }
    return world;
  }

  const Plan& plan_;
  std::vector<std::int16_t> cells_;
  std::mt19937 rng_;
  std::array<std::pair<int, int>, kWorldScreens * kWorldScreens> hubs_{};
  std::vector<std::size_t> on_path_;
};

}  // namespace

Result<World> make_world(const std::string& plan_text) {
  auto plan = parse_plan(plan_text);
  if (!plan) return Failure{plan.error()};
  return Grower(*plan).grow();
}

}  // namespace vemko::tools
