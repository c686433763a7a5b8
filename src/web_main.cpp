// The browser build's program (beside main.cpp, the desktop's): the page address's options, the
// web host, and the run builder (run/game_run.h) playing the game on it, as src/main.cpp does
// it for the desktop.
//
//   index.html?keys=SCRIPT   a key script (the --keys language, lines split by newlines)
//   index.html?args=TEXT     the game's command tail ("/debug")
//   index.html?clock=T       the time of day at which a scripted run starts (seconds, HH:MM:SS)
//
// The game's folder is /game and the demo disc /disc/vemko.table (a disc table), both put in the
// page's file system by the content packages that index.html loads; whatever did not load is
// missing, as a file missing on the desktop. The disc's tracks come after the game has started,
// each in a file of its own (the compressed disc): the drive has the table's tracks from the
// start, and a track's sectors once its file has arrived and been decoded; before, it waits on
// them as a drive spinning up (media/arriving_disc.h). The game plays the disc from its first
// sector on, so the files are fetched in the tracks' order.

#include <emscripten.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "hardware/disc_image.h"
#include "host/headless/key_script.h"
#include "host/options/command_line.h"
#include "host/options/game_environment.h"
#include "host/web/web_host.h"
#include "host/web/web_keymap.h"
#include "host/web/web_page.h"
#include "media/arriving_disc.h"
#include "media/disc_table.h"
#include "media/track_file.h"
#include "run/game_run.h"

namespace {

namespace fs = std::filesystem;
using namespace vemko;

constexpr const char* kGameRoot = "/game";
constexpr const char* kDemoDisc = "/disc/vemko.table";

int finish(int status, const std::string& reason) {
  if (!reason.empty() && status != 0) host::web::say("vemko: " + reason);
  host::web::finished(status, reason);
  return status;
}

// The table's disc, whose tracks arrive as the page fetches their files.
void insert_arriving_disc(run::GameRun& game_run, media::DiscTableLines table, bool scripted) {
  std::vector<std::string> files;
  for (const media::TrackPlace& place : table.places) {
    if (!place.file.empty() && std::find(files.begin(), files.end(), place.file) == files.end())
      files.push_back(place.file);
  }
  host::web::fetch_disc(files, table.audio_files);
  if (scripted) host::web::fetch_disc_and_wait();
  using Arrival = media::ArrivingDisc::TrackArrival;
  // The player is told while the drive waits for a track's file.
  auto waiting = [places = table.places](std::size_t track) {
    if (!places[track].file.empty()) host::web::disc_file_awaited(places[track].file);
  };
  auto arrival = [places = std::move(table.places)](std::size_t track) -> Arrival {
    const media::TrackPlace& place = places[track];
    if (place.file.empty()) return {Arrival::State::kNever, {}, 0};
    Arrival::State state = Arrival::State::kArrived;
    std::int64_t ready_sectors = 0;
    switch (host::web::disc_file_state(place.file)) {
      case host::web::DiscFileState::kComing:
        return {};
      case host::web::DiscFileState::kLost:
        return {Arrival::State::kNever, {}, 0};
      case host::web::DiscFileState::kArriving:
        // The track's sectors from the file's place of it on, as far as they came.
        ready_sectors = host::web::disc_file_ready_sectors(place.file) - place.file_first_sector;
        if (ready_sectors <= 0) return {};
        state = Arrival::State::kArriving;
        break;
      case host::web::DiscFileState::kArrived:
        break;
    }
    // The page decoded it to whole sectors, or all but the last; opened again for each part, as
    // the file grows.
    media::TrackFileOpening opened =
        media::open_raw_track_file(fs::path(host::web::kArrivedDiscFolder) / place.file,
                                   hw::kAudioSectorBytes, false, media::ShortLastSector::kPadded);
    if (!opened.file) {
      host::web::say("vemko: " + opened.error);
      return {Arrival::State::kNever, {}, 0};
    }
    return {state, std::move(opened.file), place.file_first_sector, ready_sectors};
  };
  game_run.insert_disc({std::make_unique<media::ArrivingDisc>(
                            std::move(table.tracks), std::move(arrival), std::move(waiting)),
                        {}});
}

int run_game() {
  std::optional<host::KeyScript> script;
  if (const auto keys = host::web::address_parameter("keys")) {
    auto parsed = host::parse_key_script_text(*keys, "keys");
    if (!parsed.error.empty()) return finish(2, parsed.error);
    script = std::move(parsed.script);
  }
  double clock_start_s = 12 * 3600.0;
  if (const auto clock = host::web::address_parameter("clock")) {
    const auto parsed = host::parse_time_of_day(*clock);
    if (!parsed) return finish(2, "clock=" + *clock + " is not a time of day");
    clock_start_s = *parsed;
  }

  std::error_code ec;
  // A folder the content never reached is the game's own empty folder, as on the desktop.
  fs::create_directories(kGameRoot, ec);

  const bool scripted = script.has_value();
  run::GameRun game_run(scripted ? std::optional<double>(clock_start_s) : std::nullopt,
                        hw::MachineConfig{});
  hw::Machine& machine = game_run.machine();
  if (fs::exists(kDemoDisc, ec)) {
    media::DiscTableLines table = media::read_disc_table(kDemoDisc);
    if (!table.error.empty()) {
      host::web::say("vemko: " + table.error);
    } else {
      insert_arriving_disc(game_run, std::move(table), scripted);
    }
  }

  auto page = std::make_unique<host::web::WebHost>(machine, std::move(script));
  host::web::WebHost& host = *page;
  // The page has no environment of its own: the game sees only the card's BLASTER.
  game_run.start(std::move(page), {kGameRoot, host::game_environment({}, true),
                                   host::web::address_parameter("args").value_or("")});
  const auto end = game_run.play();
  if (!end) return finish(0, {});
  host.present_now();
  return finish(end->status, end->reason);
}

}  // namespace

// Whether the page should keep a key from the browser (arrows that would scroll, ...): the keys
// the game or the page takes. Called by the page's key handler.
extern "C" EMSCRIPTEN_KEEPALIVE int vemko_key_is_taken(const char* dom_key, int modifiers) {
  const host::DomModifiers held{(modifiers & 1) != 0, (modifiers & 2) != 0, (modifiers & 4) != 0};
  return host::page_command_for(dom_key, held) != host::PageCommand::kNone ||
         host::bios_key_for_dom_key(dom_key, held).has_value();
}

int main() { return run_game(); }
