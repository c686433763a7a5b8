#pragma once
// The world's tiles and the palette "default" they are drawn in.
//
// Tile numbers (0..12 ground the hero may enter, 13 and above obstacles):
//   0 grass  1 grass with yellow flowers  2 grass with red flowers  3 tall grass  4 dirt path
//   5 cobbles  6 sand  7 bridge east-west  8 bridge north-south  9 wooden floor  10 stone floor
//   11 hill grass  12 hill grass with pebbles
//   13..28 water; 13 + m has shore on the sides in m (1 north, 2 east, 4 south, 8 west)
//   29 oak  30 pine  31 forest canopy  32 bush  33 boulder on grass  34 boulder on hill grass
//   35 stone wall  36 fence east-west  37 fence north-south  38..40 roof left, middle, right
//   41 house wall  42 wall with window  43 door  44 well  45 cliff  46 pine on hill grass
//   47 reeds  48 lily pads  49 stump  50 hay bale  51 flower bed
//   52..101 oak and pine variants, 102..151 boulder variants

#include <cstdint>

#include "formats/picture.h"
#include "formats/tile_sheet.h"

namespace vemko::tools {

namespace tile {
inline constexpr std::int16_t kGrass = 0, kYellowFlowers = 1, kRedFlowers = 2, kTallGrass = 3,
                              kPath = 4, kCobbles = 5, kSand = 6, kBridgeEastWest = 7,
                              kBridgeNorthSouth = 8, kWoodFloor = 9, kStoneFloor = 10,
                              kHillGrass = 11, kHillPebbles = 12, kWater = 13, kOak = 29,
                              kPine = 30, kCanopy = 31, kBush = 32, kBoulder = 33,
                              kHillBoulder = 34, kStoneWall = 35, kFenceEastWest = 36,
                              kFenceNorthSouth = 37, kRoofLeft = 38, kRoofMiddle = 39,
                              kRoofRight = 40, kWall = 41, kWindow = 42, kDoor = 43, kWell = 44,
                              kCliff = 45, kHillPine = 46, kReeds = 47, kLilyPads = 48, kStump = 49,
                              kHayBale = 50, kFlowerBed = 51, kTreeVariants = 52,
                              kBoulderVariants = 102;
// Water with shore on the sides in the mask (1 north, 2 east, 4 south, 8 west).
constexpr std::int16_t water(int shore_mask) {
  return static_cast<std::int16_t>(kWater + shore_mask);
}
}  // namespace tile

// The palette "default": sixteen ramps of sixteen entries (see tiles.cpp).
Palette world_palette();
TileSheet make_tile_sheet();

// Palette entries the hero frames use, by name in the frames' sources.
namespace world_colour {
inline constexpr std::uint8_t kBlack = 1, kSkin = 136, kSkinShade = 132, kHair = 86, kTunic = 152,
                              kTunicShade = 148, kBelt = 84, kBoots = 82, kWhite = 239;
}

}  // namespace vemko::tools
