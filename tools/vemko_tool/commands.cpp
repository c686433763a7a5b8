#include "vemko_tool/commands.h"

#include <filesystem>
#include <functional>
#include <map>

#include "formats/file_io.h"
#include "formats/map_screen.h"
#include "formats/png_conversions.h"
#include "formats/world_check.h"

namespace vemko::tools {

namespace fs = std::filesystem;

namespace {

using Args = std::vector<std::string>;

template <typename T>
Result<T> load(const std::string& path, Result<T> (*parse)(const Bytes&)) {
  auto bytes = read_file_bytes(path);
  if (!bytes) return Failure{bytes.error()};
  auto value = parse(*bytes);
  if (!value) return Failure{path + ": " + value.error()};
  return value;
}

CommandResult failed(const std::string& why) { return {why, {}}; }

CommandResult picture_to_png_command(const Args& a) {
  auto picture = load(a[1], parse_picture_file);
  if (!picture) return failed(picture.error());
  auto palette = load(a[2], parse_palette_file);
  if (!palette) return failed(palette.error());
  return {write_indexed_png(picture_to_png(*picture, *palette), a[3]), {}};
}

CommandResult png_to_picture_command(const Args& a) {
  auto image = read_indexed_png(a[1]);
  if (!image) return failed(image.error());
  auto picture = png_to_picture(*image);
  if (!picture) return failed(a[1] + ": " + picture.error());
  std::string e = write_file_bytes(a[2], picture_file_bytes(picture->first));
  if (e.empty()) e = write_file_bytes(a[3], palette_file_bytes(picture->second));
  return {e, {}};
}

CommandResult sheet_to_png_command(const Args& a) {
  auto sheet = load(a[1], parse_tile_sheet_file);
  if (!sheet) return failed(sheet.error());
  auto palette = load(a[2], parse_palette_file);
  if (!palette) return failed(palette.error());
  return {write_indexed_png(sheet_to_png(*sheet, *palette), a[3]), {}};
}

CommandResult png_to_sheet_command(const Args& a) {
  auto image = read_indexed_png(a[1]);
  if (!image) return failed(image.error());
  auto sheet = png_to_sheet(*image);
  if (!sheet) return failed(a[1] + ": " + sheet.error());
  return {write_file_bytes(a[2], tile_sheet_file_bytes(*sheet)), {}};
}

CommandResult frame_to_png_command(const Args& a) {
  auto frame = load(a[1], parse_hero_frame_file);
  if (!frame) return failed(frame.error());
  auto palette = load(a[2], parse_palette_file);
  if (!palette) return failed(palette.error());
  auto image = frame_to_png(*frame, *palette);
  if (!image) return failed(a[1] + ": " + image.error());
  return {write_indexed_png(*image, a[3]), {}};
}

CommandResult png_to_frame_command(const Args& a) {
  auto image = read_indexed_png(a[1]);
  if (!image) return failed(image.error());
  auto frame = png_to_frame(*image);
  if (!frame) return failed(a[1] + ": " + frame.error());
  return {write_file_bytes(a[2], hero_frame_file_bytes(*frame)), {}};
}

CommandResult map_to_csv_command(const Args& a) {
  auto text = read_file_text(a[1]);
  if (!text) return failed(text.error());
  auto screen = parse_map_file(*text);
  if (!screen) return failed(a[1] + ": " + screen.error());
  return {write_file_text(a[2], map_csv_text(*screen)), {}};
}

CommandResult csv_to_map_command(const Args& a) {
  auto text = read_file_text(a[1]);
  if (!text) return failed(text.error());
  auto screen = parse_map_csv(*text);
  if (!screen) return failed(a[1] + ": " + screen.error());
  return {write_file_text(a[2], map_file_text(*screen)), {}};
}

CommandResult world_command(const Args& a) {
  const fs::path root = a[1];
  auto sheet = load((root / "Sprite.DAT").string(), parse_tile_sheet_file);
  if (!sheet) return failed(sheet.error());
  auto palette = load((root / "data" / "images" / "default.PAL").string(), parse_palette_file);
  if (!palette) return failed(palette.error());
  World world;
  for (int wy = 0; wy < kWorldScreens; ++wy) {
    for (int wx = 0; wx < kWorldScreens; ++wx) {
      const fs::path path = root / "data" / "maps" / map_file_name(wx, wy);
      auto text = read_file_text(path);
      if (!text) return failed(text.error());
      auto screen = parse_map_file(*text);
      if (!screen) return failed(path.string() + ": " + screen.error());
      world[kWorldScreens * wy + wx] = *screen;
    }
  }
  const WorldReport report = check_world(world);
  const std::string e =
      write_indexed_png(world_to_png(world, *sheet, *palette, report.unreachable_screens), a[2]);
  return {e, describe(report)};
}

struct Command {
  int arguments;
  const char* help;
  std::function<CommandResult(const Args&)> run;
};

const std::map<std::string, Command>& commands() {
  static const std::map<std::string, Command> table{
      {"picture-to-png", {3, "NAME.IMG NAME.PAL OUT.png", picture_to_png_command}},
      {"png-to-picture", {3, "IN.png NAME.IMG NAME.PAL", png_to_picture_command}},
      {"sheet-to-png", {3, "Sprite.DAT default.PAL OUT.png", sheet_to_png_command}},
      {"png-to-sheet", {2, "IN.png Sprite.DAT", png_to_sheet_command}},
      {"frame-to-png", {3, "vemkoN.spr default.PAL OUT.png", frame_to_png_command}},
      {"png-to-frame", {2, "IN.png vemkoN.spr", png_to_frame_command}},
      {"map-to-csv", {2, "mapXY OUT.csv", map_to_csv_command}},
      {"csv-to-map", {2, "IN.csv mapXY", csv_to_map_command}},
      {"world", {2, "GAME-DIR OUT.png", world_command}},
  };
  return table;
}

}  // namespace

std::string usage() {
  std::string text = "usage: vemko-tool COMMAND ARGS...\n";
  for (const auto& [name, command] : commands()) text += "  " + name + " " + command.help + "\n";
  text +=
      "A frame PNG's index 0 is transparent; sheets and frames use the palette's indexes.\n"
      "world writes all 100 screens (world row 0 at the bottom) and reports screens and\n"
      "crossings that cannot be reached.\n";
  return text;
}

CommandResult run_command(const Args& args) {
  if (args.empty()) return failed(usage());
  const auto found = commands().find(args[0]);
  if (found == commands().end()) return failed("unknown command \"" + args[0] + "\"\n" + usage());
  if (static_cast<int>(args.size()) != found->second.arguments + 1) {
    return failed("usage: vemko-tool " + args[0] + " " + found->second.help);
  }
  return found->second.run(args);
}

}  // namespace vemko::tools
