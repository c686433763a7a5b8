/*
 * Paints the game's world tiles and their palette by arithmetic. A pixel is an index that
 * ramp_index makes from a ramp and a brightness, and world_palette lays the same ramps at the same
 * places, so the two must be kept together. make_tile_sheet hands the helpers a TileCanvas on one
 * tile of the sheet; a ground goes on first, as it fills the tile, and figures such as trees,
 * boulders and fences go over it, some reading the ground back for their shadows. Variety comes
 * from hash01 and value_noise, with seeds that are fixed or taken from the tile's number.
 */
#include "content_builder/tiles.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "content_builder/painter.h"

namespace vemko::tools {

namespace {

// Sixteen ramps of sixteen entries, ramp n at 16 * n.
enum RampId {
  // Times 16 this is the ramp's first palette entry, so the order sets the colour indices in the
  // tiles. Gold, number 15, ends at 255; a byte index has no room for a seventeenth ramp.
  kGreys,
  kGrassRamp,
  kForestRamp,
  kWaterRamp,
  kSandRamp,
  kWoodRamp,
  kStoneRamp,
  kRoofRamp,
  kSkinRamp,
  kClothRamp,
  kYellowRamp,
  kRedRamp,
  kPurpleRamp,
  kHillRamp,
  kFoamRamp,
  kGoldRamp
};

// Holds a reference, so copies passed by value draw on the same tile, which must outlive them.
struct TileCanvas {
  Tile& tile;
  void set(int x, int y, std::uint8_t c) {
    // Pixels off the tile are dropped, which lets figures hang over an edge without checks of
    // their own.
    if (x >= 0 && y >= 0 && x < kTileSize && y < kTileSize) tile[kTileSize * y + x] = c;
  }
  std::uint8_t get(int x, int y) const {
    return tile[kTileSize * std::clamp(y, 0, 15) + std::clamp(x, 0, 15)];
  }
};

// Brightness to entry: 0.5 is step 8 of 15, so grass at 0.5 is 16 + 8 = 24. Clamping lets callers
// add up light and noise freely without running into the next ramp.
std::uint8_t ramp_index(RampId r, float level) {
  const int step = static_cast<int>(std::lround(std::clamp(level, 0.0f, 1.0f) * 15.0f));
  return static_cast<std::uint8_t>(16 * r + step);
}

// Ground of one ramp with soft noise; the noise tiles seamlessly across neighbours.
void ground(TileCanvas c, RampId r, float base, float spread, std::uint32_t seed) {
  for (int y = 0; y < kTileSize; ++y) {
    for (int x = 0; x < kTileSize; ++x) {
      const float n = 0.6f * value_noise(static_cast<float>(x), static_cast<float>(y), 4, seed) +
                      0.4f * hash01(x, y, seed + 1);
      // Noise of 0.5 leaves base alone; 0.9 with base 0.5 and spread 0.35 gives 0.64, step 10.
      c.set(x, y, ramp_index(r, base + spread * (n - 0.5f)));
    }
  }
}

// Fills the whole tile, so it comes before anything else drawn there. Each blade is a light pixel
// over a dark one, and y is scaled by 15 to keep the last row free for the dark one.
void grass(TileCanvas c, std::uint32_t seed) {
  ground(c, kGrassRamp, 0.5f, 0.35f, seed);
  for (int i = 0; i < 10; ++i) {  // blades
    const int x = static_cast<int>(hash01(i, 0, seed) * 16),
              y = static_cast<int>(hash01(i, 1, seed) * 15);
    c.set(x, y, ramp_index(kGrassRamp, 0.85f));
    c.set(x, y + 1, ramp_index(kGrassRamp, 0.25f));
  }
}

void hill_grass(TileCanvas c, std::uint32_t seed) {
  ground(c, kHillRamp, 0.55f, 0.35f, seed);
  for (int i = 0; i < 8; ++i) {
    const int x = static_cast<int>(hash01(i, 0, seed) * 16),
              y = static_cast<int>(hash01(i, 1, seed) * 15);
    c.set(x, y, ramp_index(kHillRamp, 0.9f));
  }
}

// Draws over grass already there. Both may be given the same seed, so the hash is asked at 5 and
// 6, where grass uses 0 and 1; otherwise the flowers would follow the blades.
void flowers(TileCanvas c, RampId colour, std::uint32_t seed) {
  for (int i = 0; i < 6; ++i) {
    const int x = 1 + static_cast<int>(hash01(i, 5, seed) * 13),
              y = 1 + static_cast<int>(hash01(i, 6, seed) * 13);
    c.set(x, y, ramp_index(colour, 0.95f));
    c.set(x - 1, y, ramp_index(colour, 0.7f));
    c.set(x + 1, y, ramp_index(colour, 0.7f));
    c.set(x, y - 1, ramp_index(colour, 0.8f));
    c.set(x, y + 1, ramp_index(kGrassRamp, 0.2f));
  }
}

// Stones 6 wide and 4 high, odd rows moved by half a stone. At x = 3, y = 5 the row is 1 and the
// shift 3, so bx is 0: a joint.
void cobbles(TileCanvas c) {
  for (int y = 0; y < kTileSize; ++y) {
    for (int x = 0; x < kTileSize; ++x) {
      const int row = y / 4, shift = (row % 2) * 3;
      const int bx = (x + shift) % 6, by = y % 4;
      const bool joint = bx == 0 || by == 0;
      // Hashed by stone, not by pixel, so the noise is one value for the whole stone.
      const float n = hash01((x + shift) / 6, row, 31);
      c.set(x, y,
            joint ? ramp_index(kStoneRamp, 0.25f)
                  : ramp_index(kStoneRamp, 0.55f + 0.25f * n - 0.08f * static_cast<float>(by)));
    }
  }
}

void planks(TileCanvas c, bool east_west, bool over_water) {
  for (int y = 0; y < kTileSize; ++y) {
    for (int x = 0; x < kTileSize; ++x) {
      // Boards are 4 pixels wide and lie at right angles to the way: for east_west they are
      // counted along x and run along y, with a bridge's water and rails at top and bottom.
      const int across = east_west ? x : y, along = east_west ? y : x;
      if (over_water && (along < 2 || along > 13)) {
        c.set(x, y, ramp_index(kWaterRamp, 0.45f + 0.2f * hash01(x, y, 5)));
        continue;
      }
      const bool rail = over_water && (along == 2 || along == 13);
      const bool gap = across % 4 == 3;
      const float grain =
          0.15f * std::sin(static_cast<float>(along) * 1.3f + static_cast<float>(across / 4));
      c.set(x, y,
            rail  ? ramp_index(kWoodRamp, 0.2f)
            : gap ? ramp_index(kWoodRamp, 0.3f)
                  : ramp_index(kWoodRamp, 0.6f + grain + 0.1f * hash01(across / 4, 0, 9)));
    }
  }
}

// Water, lighter in ripples, with sand and a wet rim on the sides in the shore mask.
void water(TileCanvas c, int mask) {
  for (int y = 0; y < kTileSize; ++y) {
    for (int x = 0; x < kTileSize; ++x) {
      const float ripple = std::sin(static_cast<float>(x) * 0.8f + static_cast<float>(y) * 0.4f) *
                           std::sin(static_cast<float>(y) * 1.1f);
      float level = 0.45f + 0.12f * ripple + 0.1f * hash01(x, y, 3);
      // Distance to the nearest shore side.
      int d = 99;
      // Bits 1, 2, 4 and 8 are the top, right, bottom and left sides; mask 0 leaves d at 99, open
      // water.
      if (mask & 1) d = std::min(d, y);
      if (mask & 2) d = std::min(d, 15 - x);
      if (mask & 4) d = std::min(d, 15 - y);
      if (mask & 8) d = std::min(d, x);
      // Frays the shore line: at d = 2 a wobble of 0 gives sand and 1 gives foam.
      const int wobble = static_cast<int>(hash01(x + y, mask, 8) * 2.0f);
      if (d + wobble < 3) {
        c.set(x, y, ramp_index(kSandRamp, 0.55f + 0.2f * hash01(x, y, 4)));
      } else if (d + wobble < 4) {
        c.set(x, y, ramp_index(kFoamRamp, 0.7f));
      } else {
        // The shallows are lighter: 0.25 more at d = 4, nothing more from d = 7 on.
        if (d < 7) level += 0.25f * (1.0f - static_cast<float>(d - 4) / 3.0f);
        c.set(x, y, ramp_index(kWaterRamp, level));
      }
    }
  }
}

// A round tree crown over the ground already drawn, lit from the top left.
void oak(TileCanvas c, std::uint32_t seed, float size) {
  const float cx = 7.5f + (hash01(1, 1, seed) - 0.5f) * 2, cy = 6.5f, r = 6.5f * size;
  // The trunk goes first, and the crown then covers its upper part.
  for (int y = 10; y < 16; ++y)  // trunk
    for (int x = 6; x < 10; ++x) c.set(x, y, ramp_index(kWoodRamp, x < 8 ? 0.45f : 0.25f));
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      const float dx = static_cast<float>(x) - cx, dy = static_cast<float>(y) - cy;
      // The radius changes with the angle, which makes the lumps; + 10 keeps the noise coordinate
      // above 0, as atan2 * 3 goes down to about -9.4.
      const float lumpy =
          r * (0.85f + 0.25f * value_noise(std::atan2(dy, dx) * 3.0f + 10.0f, 0, 1, seed));
      const float d = std::hypot(dx, dy);
      if (d > lumpy) {
        // Dividing an index by 16 gives its ramp back; skipping the wood ramp keeps the trunk from
        // being painted over by the shadow.
        if (y >= 13 && std::abs(dx) < r * 0.9f && d < lumpy + 4 && c.get(x, y) / 16 != kWoodRamp)
          c.set(x, y, ramp_index(kGrassRamp, 0.1f));  // the shadow at its foot
        continue;
      }
      // dx + dy is negative towards the top left, which brightens it: for r = 6.5, before the
      // grain, 3 pixels up and left gives 0.56, 3 down and right 0.15.
      const float light =
          0.55f - 0.45f * (dx + dy) / (2 * r) - 0.3f * d / r + 0.25f * hash01(x, y, seed);
      c.set(x, y, ramp_index(kForestRamp, light));
    }
  }
}

void pine(TileCanvas c, std::uint32_t seed) {
  for (int y = 13; y < 16; ++y)
    for (int x = 7; x < 9; ++x) c.set(x, y, ramp_index(kWoodRamp, 0.3f));
  const float lean = (hash01(2, 2, seed) - 0.5f) * 1.5f;
  for (int y = 0; y < 14; ++y) {
    // tier climbs from 0 to 1 about three times down the tree, and the width springs back at each
    // turn: half is about 6.4 at y = 12 and 4.5 at y = 13. It is never below 0.55, so dividing by
    // it holds.
    const float t = static_cast<float>(y) / 13.0f, tier = std::fmod(t * 3.0f + 0.2f, 1.0f);
    const float half = (1.0f + 6.0f * t) * (0.55f + 0.45f * tier);
    for (int x = 0; x < 16; ++x) {
      // Moves the tip by the full lean and the foot not at all.
      const float dx = static_cast<float>(x) - 7.5f - lean * (1 - t);
      if (std::abs(dx) > half) continue;
      c.set(x, y,
            ramp_index(kForestRamp,
                       0.5f - 0.35f * dx / half - 0.25f * t + 0.2f * hash01(x, y, seed)));
    }
  }
}

void boulder(TileCanvas c, std::uint32_t seed) {
  const float cx = 7.5f + (hash01(0, 3, seed) - 0.5f) * 3, cy = 9.0f;
  const float rx = 5.0f + 2.0f * hash01(1, 3, seed), ry = 4.0f + 2.0f * hash01(2, 3, seed);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      // Measured in radii, so the smooth edge would lie at d = 1.
      const float dx = (static_cast<float>(x) - cx) / rx, dy = (static_cast<float>(y) - cy) / ry;
      const float d = std::hypot(dx, dy);
      if (d > 1.0f + 0.15f * value_noise(static_cast<float>(x), static_cast<float>(y), 3, seed)) {
        // Darkens whichever ramp lies below, so the shadow suits grass and hill grass alike; the
        // ground has to be there first.
        if (dy > 0.3f && d < 1.35f)
          c.set(x, y, ramp_index(static_cast<RampId>(c.get(x, y) / 16), 0.1f));
        continue;
      }
      // Height on a unit sphere. The lumpy edge lets d pass 1, and without the max a d of 1.1
      // would take the root of -0.21.
      const float nz = std::sqrt(std::max(0.0f, 1 - d * d));
      c.set(
          x, y,
          ramp_index(kStoneRamp, 0.2f + 0.5f * nz - 0.3f * (dx + dy) + 0.15f * hash01(x, y, seed)));
    }
  }
}

// Courses 5 high of stones 8 wide, odd ones moved by 4; as 8 divides 16, the upright joints line
// up with the next tile beside it.
void wall(TileCanvas c) {
  for (int y = 0; y < kTileSize; ++y) {
    for (int x = 0; x < kTileSize; ++x) {
      const int row = y / 5, shift = (row % 2) * 4, bx = (x + shift) % 8, by = y % 5;
      const bool joint = bx == 0 || by == 4;
      c.set(x, y,
            joint ? ramp_index(kStoneRamp, 0.15f)
                  : ramp_index(kStoneRamp, 0.45f + 0.2f * hash01((x + shift) / 8, row, 2) -
                                               0.06f * static_cast<float>(by)));
    }
  }
}

// Rails go first, then the posts over them. North to south is the same drawing with x and y
// swapped.
void fence(TileCanvas c, bool east_west) {
  for (int i = 0; i < 16; ++i) {
    for (int rail : {5, 10}) {
      if (east_west) {
        c.set(i, rail, ramp_index(kWoodRamp, 0.7f));
        c.set(i, rail + 1, ramp_index(kWoodRamp, 0.35f));
      } else {
        c.set(rail, i, ramp_index(kWoodRamp, 0.7f));
        c.set(rail + 1, i, ramp_index(kWoodRamp, 0.35f));
      }
    }
  }
  for (int post : {2, 13}) {
    for (int j = 2; j < 14; ++j) {
      for (int k = 0; k < 2; ++k) {
        if (east_west)
          c.set(post + k, j, ramp_index(kWoodRamp, k == 0 ? 0.8f : 0.4f));
        else
          c.set(j, post + k, ramp_index(kWoodRamp, k == 0 ? 0.8f : 0.4f));
      }
    }
  }
}

void roof(TileCanvas c, int part) {  // 0 left, 1 middle, 2 right
  for (int y = 0; y < kTileSize; ++y) {
    for (int x = 0; x < kTileSize; ++x) {
      const bool tile_edge = y % 4 == 3 || (x + (y / 4) * 4) % 8 == 0;
      float level = 0.65f - 0.03f * static_cast<float>(y) + (tile_edge ? -0.25f : 0.0f);
      // Later lines win: the side edges replace the tile pattern, and the eave replaces both.
      if (part == 0 && x < 2) level = 0.2f;
      if (part == 2 && x > 13) level = 0.2f;
      if (y > 13) level = 0.15f;  // the eave's shadow
      c.set(x, y, ramp_index(kRoofRamp, level));
    }
  }
}

void house_wall(TileCanvas c, int kind) {  // 0 plain, 1 window, 2 door
  for (int y = 0; y < kTileSize; ++y)
    for (int x = 0; x < kTileSize; ++x)
      c.set(x, y, ramp_index(kSandRamp, 0.75f - 0.1f * hash01(x, y, 12) - (y < 2 ? 0.3f : 0.0f)));
  for (int y = 0; y < 16; ++y) {  // timber beams at the sides
    c.set(0, y, ramp_index(kWoodRamp, 0.3f));
    c.set(15, y, ramp_index(kWoodRamp, 0.3f));
  }
  if (kind == 1) {
    // Bars lie at columns 7 and 8 and row 7; the glass darkens from 0.85 at y = 4 to 0.55 at y =
    // 10.
    for (int y = 4; y < 11; ++y)
      for (int x = 4; x < 12; ++x)
        c.set(x, y,
              (x == 7 || x == 8 || y == 7)
                  ? ramp_index(kWoodRamp, 0.4f)
                  : ramp_index(kYellowRamp, 0.5f + 0.05f * static_cast<float>(11 - y)));
  } else if (kind == 2) {
    for (int y = 3; y < 16; ++y)
      for (int x = 4; x < 12; ++x)
        c.set(x, y,
              ramp_index(kWoodRamp, (x == 4 || x == 11 || y == 3)
                                        ? 0.2f
                                        : 0.5f + 0.1f * static_cast<float>(x % 2)));
    c.set(10, 10, ramp_index(kGoldRamp, 0.9f));
  }
}

void well(TileCanvas c) {
  cobbles(c);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      // Water lies within 3.5, the stone rim from there to 6.5, lighter at the top left; beyond it
      // the cobbles stay.
      const float d = std::hypot(static_cast<float>(x) - 7.5f, static_cast<float>(y) - 8.5f);
      if (d < 3.5f)
        c.set(x, y, ramp_index(kWaterRamp, 0.2f + 0.1f * hash01(x, y, 2)));
      else if (d < 6.5f)
        c.set(x, y, ramp_index(kStoneRamp, 0.75f - 0.08f * (static_cast<float>(x + y) - 16) / 2));
    }
  }
  for (int x = 2; x < 14; ++x) c.set(x, 1, ramp_index(kWoodRamp, 0.6f));
  for (int y = 1; y < 6; ++y) {
    c.set(2, y, ramp_index(kWoodRamp, 0.4f));
    c.set(13, y, ramp_index(kWoodRamp, 0.4f));
  }
}

void cliff(TileCanvas c) {
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      // Layers about 4 rows apart (2 pi / 1.6), bent by noise that depends on x alone.
      const float strata = std::sin(static_cast<float>(y) * 1.6f +
                                    2.0f * value_noise(static_cast<float>(x), 0, 4, 6));
      c.set(x, y,
            ramp_index(kStoneRamp,
                       0.4f + 0.15f * strata + 0.15f * hash01(x, y, 7) - (y > 12 ? 0.2f : 0.0f)));
    }
  }
}

void reeds(TileCanvas c) {
  water(c, 0);
  for (int i = 0; i < 7; ++i) {
    const int x = 1 + 2 * i, top = 2 + static_cast<int>(hash01(i, 0, 3) * 5);
    for (int y = top; y < 15; ++y)
      c.set(x, y, ramp_index(kHillRamp, 0.4f + 0.3f * static_cast<float>(y - top) / 13));
    // Comes after the stem, as the head takes over its two top pixels.
    c.set(x, top, ramp_index(kWoodRamp, 0.4f));
    c.set(x, top + 1, ramp_index(kWoodRamp, 0.4f));
  }
}

void lily_pads(TileCanvas c) {
  water(c, 0);
  for (int i = 0; i < 3; ++i) {
    // The centres are at x = 3.5, 8 and 12.5; the red pixel's cast cuts the fraction off, so it
    // sits at 3, 8 and 12.
    const float cx = 3.5f + 4.5f * static_cast<float>(i), cy = 4.0f + 7.0f * hash01(i, 1, 4);
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x)
        if (std::hypot(static_cast<float>(x) - cx, static_cast<float>(y) - cy) < 2.6f)
          c.set(x, y, ramp_index(kGrassRamp, 0.55f + 0.2f * hash01(x, y, 6)));
    c.set(static_cast<int>(cx), static_cast<int>(cy), ramp_index(kRedRamp, 0.9f));
  }
}

void stump(TileCanvas c) {
  grass(c, 50);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      const float d =
          std::hypot(static_cast<float>(x) - 7.5f, (static_cast<float>(y) - 8.0f) * 1.3f);
      if (d < 5.0f)
        c.set(x, y, ramp_index(kWoodRamp, 0.55f + 0.2f * std::sin(d * 2.0f)));
      else if (d < 6.0f)
        c.set(x, y, ramp_index(kWoodRamp, 0.2f));
    }
}

void hay_bale(TileCanvas c) {
  grass(c, 51);
  // Halving y gives straws two pixels high; columns 5 and 10 are the darker bands.
  for (int y = 3; y < 14; ++y)
    for (int x = 1; x < 15; ++x)
      c.set(x, y,
            ramp_index(kYellowRamp, 0.35f + 0.35f * hash01(x, y / 2, 8) -
                                        0.02f * static_cast<float>(y) +
                                        ((x == 5 || x == 10) ? -0.3f : 0.0f)));
}

void flower_bed(TileCanvas c) {
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) c.set(x, y, ramp_index(kWoodRamp, 0.25f + 0.1f * hash01(x, y, 2)));
  for (int y = 2; y < 15; y += 3)
    for (int x = 1 + (y % 2); x < 15; x += 3) {
      const RampId colour = (x + y) % 3 == 0   ? kRedRamp
                            : (x + y) % 3 == 1 ? kYellowRamp
                                               : kPurpleRamp;
      c.set(x, y, ramp_index(colour, 0.9f));
      c.set(x + 1, y, ramp_index(colour, 0.6f));
      c.set(x, y + 1, ramp_index(kGrassRamp, 0.4f));
    }
  // Drawn last, as the leaves under the flowers of row 14 fall on row 15.
  for (int i = 0; i < 16; ++i) {
    c.set(i, 0, ramp_index(kStoneRamp, 0.6f));
    c.set(i, 15, ramp_index(kStoneRamp, 0.4f));
  }
}

}  // namespace

Palette world_palette() {
  // Nothing is drawn on this canvas; just the palette is taken, so one pixel will do.
  Painter p(1, 1);
  // The same 16 * r as in ramp_index. Stops go from dark to light, so a higher level is a brighter
  // colour.
  auto ramp = [&](RampId r, std::initializer_list<Colour> stops) { p.add_ramp(16 * r, 16, stops); };
  ramp(kGreys, {{0, 0, 0}, {1, 1, 1}});
  ramp(kGrassRamp, {{0.08f, 0.22f, 0.06f}, {0.28f, 0.56f, 0.16f}, {0.62f, 0.84f, 0.36f}});
  ramp(kForestRamp, {{0.02f, 0.10f, 0.04f}, {0.10f, 0.36f, 0.14f}, {0.40f, 0.66f, 0.28f}});
  ramp(kWaterRamp, {{0.04f, 0.10f, 0.32f}, {0.14f, 0.36f, 0.70f}, {0.56f, 0.80f, 0.96f}});
  ramp(kSandRamp, {{0.46f, 0.36f, 0.20f}, {0.84f, 0.74f, 0.48f}, {0.98f, 0.94f, 0.80f}});
  ramp(kWoodRamp, {{0.16f, 0.08f, 0.03f}, {0.46f, 0.28f, 0.12f}, {0.78f, 0.58f, 0.34f}});
  ramp(kStoneRamp, {{0.14f, 0.15f, 0.18f}, {0.48f, 0.50f, 0.54f}, {0.86f, 0.88f, 0.90f}});
  ramp(kRoofRamp, {{0.22f, 0.04f, 0.04f}, {0.66f, 0.20f, 0.12f}, {0.92f, 0.52f, 0.36f}});
  ramp(kSkinRamp, {{0.36f, 0.20f, 0.12f}, {0.86f, 0.62f, 0.46f}, {1.0f, 0.88f, 0.76f}});
  ramp(kClothRamp, {{0.04f, 0.06f, 0.24f}, {0.16f, 0.30f, 0.72f}, {0.58f, 0.72f, 1.0f}});
  ramp(kYellowRamp, {{0.42f, 0.30f, 0.02f}, {0.92f, 0.78f, 0.12f}, {1.0f, 1.0f, 0.66f}});
  ramp(kRedRamp, {{0.36f, 0.02f, 0.06f}, {0.86f, 0.16f, 0.22f}, {1.0f, 0.64f, 0.70f}});
  ramp(kPurpleRamp, {{0.20f, 0.06f, 0.28f}, {0.56f, 0.28f, 0.72f}, {0.88f, 0.74f, 1.0f}});
  ramp(kHillRamp, {{0.22f, 0.26f, 0.08f}, {0.56f, 0.62f, 0.26f}, {0.86f, 0.88f, 0.56f}});
  ramp(kFoamRamp, {{0.50f, 0.60f, 0.66f}, {0.84f, 0.92f, 0.96f}, {1, 1, 1}});
  ramp(kGoldRamp, {{0.40f, 0.24f, 0.04f}, {0.90f, 0.70f, 0.18f}, {1.0f, 0.98f, 0.84f}});
  return p.palette();
}

TileSheet make_tile_sheet() {
  TileSheet sheet{};
  auto on = [&](int k) { return TileCanvas{sheet[k]}; };
  grass(on(tile::kGrass), 100);
  grass(on(tile::kYellowFlowers), 101);
  flowers(on(tile::kYellowFlowers), kYellowRamp, 101);
  grass(on(tile::kRedFlowers), 102);
  flowers(on(tile::kRedFlowers), kRedRamp, 102);
  ground(on(tile::kTallGrass), kGrassRamp, 0.38f, 0.5f, 103);
  // Each blade is three pixels going up, at 0.6, 0.72 and 0.84, the tip one to the right; y starts
  // at 3, so y - 2 is still on the tile.
  for (int i = 0; i < 12; ++i) {
    const int x = static_cast<int>(hash01(i, 0, 104) * 16),
              y = 3 + static_cast<int>(hash01(i, 1, 104) * 12);
    for (int d = 0; d < 3; ++d)
      on(tile::kTallGrass)
          .set(x + (d == 2), y - d, ramp_index(kGrassRamp, 0.6f + 0.12f * static_cast<float>(d)));
  }
  ground(on(tile::kPath), kWoodRamp, 0.62f, 0.25f, 105);
  for (int i = 0; i < 6; ++i)
    on(tile::kPath)
        .set(static_cast<int>(hash01(i, 0, 106) * 16), static_cast<int>(hash01(i, 1, 106) * 16),
             ramp_index(kStoneRamp, 0.7f));
  cobbles(on(tile::kCobbles));
  ground(on(tile::kSand), kSandRamp, 0.62f, 0.25f, 107);
  planks(on(tile::kBridgeEastWest), true, true);
  planks(on(tile::kBridgeNorthSouth), false, true);
  planks(on(tile::kWoodFloor), true, false);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      // Four slabs of 8 by 8: hashing x / 8 and y / 8 shades a slab as a whole, and the second
      // hash adds grain.
      const bool joint = x % 8 == 0 || y % 8 == 0;
      on(tile::kStoneFloor)
          .set(x, y,
               ramp_index(kStoneRamp, joint ? 0.35f
                                            : 0.62f + 0.1f * hash01(x / 8, y / 8, 9) +
                                                  0.06f * hash01(x, y, 10)));
    }
  hill_grass(on(tile::kHillGrass), 108);
  hill_grass(on(tile::kHillPebbles), 109);
  for (int i = 0; i < 5; ++i) {
    const int x = 1 + static_cast<int>(hash01(i, 0, 110) * 13),
              y = 1 + static_cast<int>(hash01(i, 1, 110) * 13);
    on(tile::kHillPebbles).set(x, y, ramp_index(kStoneRamp, 0.8f));
    on(tile::kHillPebbles).set(x + 1, y, ramp_index(kStoneRamp, 0.5f));
    on(tile::kHillPebbles).set(x, y + 1, ramp_index(kStoneRamp, 0.3f));
  }
  // One tile for each set of shore sides; the mask chooses both the tile and its shores.
  for (int mask = 0; mask < 16; ++mask) water(on(tile::water(mask)), mask);
  grass(on(tile::kOak), 111);
  oak(on(tile::kOak), 111, 1.0f);
  grass(on(tile::kPine), 112);
  pine(on(tile::kPine), 112);
  ground(on(tile::kCanopy), kForestRamp, 0.35f, 0.2f, 113);
  // Four crowns centred at 4 and 12. A radius of 4.6 is over half their distance of 8, so later
  // ones overlap earlier ones a little.
  for (int k = 0; k < 4; ++k) {
    TileCanvas c = on(tile::kCanopy);
    const float cx = 4.0f + 8.0f * static_cast<float>(k % 2),
                cy = 4.0f + 8.0f * static_cast<float>(k / 2);
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) {
        const float dx = static_cast<float>(x) - cx, dy = static_cast<float>(y) - cy,
                    d = std::hypot(dx, dy);
        if (d < 4.6f)
          c.set(x, y,
                ramp_index(kForestRamp,
                           0.55f - 0.1f * (dx + dy) - 0.08f * d + 0.15f * hash01(x, y, 114)));
      }
  }
  grass(on(tile::kBush), 115);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      const float dx = static_cast<float>(x) - 7.5f, dy = (static_cast<float>(y) - 9.0f) * 1.3f,
                  d = std::hypot(dx, dy);
      if (d < 6.5f + hash01(x, y, 116))
        on(tile::kBush)
            .set(x, y,
                 ramp_index(kForestRamp,
                            0.6f - 0.06f * (dx + dy) - 0.06f * d + 0.2f * hash01(x, y, 117)));
    }
  grass(on(tile::kBoulder), 118);
  boulder(on(tile::kBoulder), 118);
  hill_grass(on(tile::kHillBoulder), 119);
  boulder(on(tile::kHillBoulder), 119);
  wall(on(tile::kStoneWall));
  grass(on(tile::kFenceEastWest), 120);
  fence(on(tile::kFenceEastWest), true);
  grass(on(tile::kFenceNorthSouth), 121);
  fence(on(tile::kFenceNorthSouth), false);
  roof(on(tile::kRoofLeft), 0);
  roof(on(tile::kRoofMiddle), 1);
  roof(on(tile::kRoofRight), 2);
  house_wall(on(tile::kWall), 0);
  house_wall(on(tile::kWindow), 1);
  house_wall(on(tile::kDoor), 2);
  well(on(tile::kWell));
  cliff(on(tile::kCliff));
  hill_grass(on(tile::kHillPine), 122);
  pine(on(tile::kHillPine), 122);
  reeds(on(tile::kReeds));
  lily_pads(on(tile::kLilyPads));
  stump(on(tile::kStump));
  hay_bale(on(tile::kHayBale));
  flower_bed(on(tile::kFlowerBed));
  // Runs up to where the boulder variants start, so the two constants must stay in this order.
  // Even numbers are oaks, odd ones pines, and k goes into the seed, so no two tiles here share
  // one.
  for (int k = tile::kTreeVariants; k < tile::kBoulderVariants; ++k) {
    const auto seed = static_cast<std::uint32_t>(200 + k);
    grass(on(k), seed);
    if (k % 2 == 0)
      oak(on(k), seed, 0.85f + 0.25f * hash01(k, 0, 3));
    else
      pine(on(k), seed);
  }
  // The remaining tiles, up to the end of the sheet: boulders, on grass for even k and on hill
  // grass for odd.
  for (int k = tile::kBoulderVariants; k < kTileCount; ++k) {
    const auto seed = static_cast<std::uint32_t>(300 + k);
    if (k % 2 == 0)
      grass(on(k), seed);
    else
      hill_grass(on(k), seed);
    boulder(on(k), seed);
  }
  return sheet;
}

}  // namespace vemko::tools
