#include "media/disc_table.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <sstream>

#include "media/track_file.h"

namespace vemko::media {

namespace {

constexpr const char* kTableHeading = "vemko-disc-table 1";

std::int16_t sample_of(float value) {
  const float scaled = std::round(value * 32768.0f);
  return static_cast<std::int16_t>(std::clamp(scaled, -32768.0f, 32767.0f));
}

}  // namespace

DiscTableLines read_disc_table(const std::filesystem::path& table_path) {
  const auto fail = [&table_path](const std::string& reason) {
    return DiscTableLines{{}, {}, "disc table " + quoted_path(table_path) + ": " + reason};
  };
  std::ifstream in(table_path);
  if (!in) return fail("cannot open the table");
  std::string line;
  if (!std::getline(in, line) || line != kTableHeading) return fail("not a disc table");

  std::string file_name;
  std::vector<hw::DiscTrack> tracks;
  int line_number = 1;
  while (std::getline(in, line)) {
    ++line_number;
    std::istringstream words(line);
    std::string word;
    if (!(words >> word)) continue;
    const std::string where = "line " + std::to_string(line_number);
    if (word == "file") {
      if (!file_name.empty() || !(words >> file_name)) return fail(where + ": a bad file line");
    } else if (word == "track") {
      hw::DiscTrack track{};
      std::string kind;
      if (!(words >> track.number >> kind >> track.first_sector >> track.start_sector >>
            track.end_sector) ||
          (kind != "audio" && kind != "data")) {
        return fail(where + ": a bad track line");
      }
      track.audio = kind == "audio";
      tracks.push_back(track);
    } else {
      return fail(where + ": unknown item \"" + word + "\"");
    }
    if (words >> word) return fail(where + ": more than the item holds");
  }
  if (file_name.empty()) return fail("it names no file");
  // The file lies beside the table: a name that reaches elsewhere is refused.
  if (file_name.find_first_of("/\\") != std::string::npos || file_name == "." ||
      file_name == "..") {
    return fail("the file \"" + file_name + "\" is not beside the table");
  }
  if (tracks.empty()) return fail("it has no tracks");

  // The tracks must lie as a CUE sheet would have laid them: one after the other from the first
  // one's pregap, sector 0 the first track's INDEX 01, nothing past 99:59:74.
  for (std::size_t i = 0; i < tracks.size(); ++i) {
    const hw::DiscTrack& track = tracks[i];
    const std::string number = "track " + std::to_string(track.number);
    const bool follows =
        i == 0 ? track.start_sector == 0 : track.first_sector == tracks[i - 1].end_sector;
    if (!follows || track.first_sector > track.start_sector ||
        track.start_sector >= track.end_sector || track.end_sector > hw::kLastRedBookSector + 1) {
      return fail(number + " does not follow the track before it");
    }
  }
  return {std::move(tracks), std::move(file_name), {}};
}

DiscOpening open_disc_table(const std::filesystem::path& table_path) {
  const auto fail = [&table_path](const std::string& reason) {
    return DiscOpening{nullptr, "disc table " + quoted_path(table_path) + ": " + reason};
  };
  DiscTableLines lines = read_disc_table(table_path);
  if (!lines.error.empty()) return {nullptr, std::move(lines.error)};
  std::vector<hw::DiscTrack>& tracks = lines.tracks;
  const std::string& file_name = lines.file_name;

  const std::int32_t disc_first = tracks.front().first_sector;
  const std::int32_t disc_sectors = tracks.back().end_sector - disc_first;
  TrackFileOpening opening =
      open_raw_track_file(table_path.parent_path() / file_name, hw::kAudioSectorBytes, false,
                          ShortLastSector::kRefused);
  if (!opening.file) return fail(opening.error);
  if (opening.file->sectors() < disc_sectors)
    return fail("the tracks run past the end of the file");

  std::vector<std::unique_ptr<TrackFile>> files;
  files.push_back(std::move(opening.file));
  std::vector<FileDiscImage::Stretch> stretches;
  for (const hw::DiscTrack& track : tracks) {
    stretches.push_back({track.first_sector, track.end_sector - track.first_sector, 0,
                         track.first_sector - disc_first});
  }
  return {
      std::make_unique<FileDiscImage>(std::move(files), std::move(tracks), std::move(stretches)),
      {}};
}

std::string write_disc_table(hw::DiscImage& disc, const std::filesystem::path& table_path,
                             const std::filesystem::path& bin_path) {
  const auto& tracks = disc.tracks();
  if (tracks.empty()) return "the disc has no tracks";
  std::ofstream bin(bin_path, std::ios::binary | std::ios::trunc);
  if (!bin) return "cannot write " + quoted_path(bin_path);
  std::array<float, hw::kSectorSamples> samples{};
  std::array<char, hw::kAudioSectorBytes> bytes{};
  for (const hw::DiscTrack& track : tracks) {
    for (std::int32_t sector = track.first_sector; sector < track.end_sector; ++sector) {
      bytes.fill(0);
      if (track.audio) {
        disc.read_audio_sector(sector, samples);
        for (std::size_t i = 0; i < samples.size(); ++i) {
          const auto value = static_cast<std::uint16_t>(sample_of(samples[i]));
          bytes[2 * i] = static_cast<char>(value & 0xFF);
          bytes[2 * i + 1] = static_cast<char>(value >> 8);
        }
      }
      bin.write(bytes.data(), bytes.size());
    }
  }
  if (!bin.flush()) return "cannot write " + quoted_path(bin_path);

  std::ofstream table(table_path, std::ios::trunc);
  if (!table) return "cannot write " + quoted_path(table_path);
  table << kTableHeading << "\nfile " << bin_path.filename().string() << "\n";
  for (const hw::DiscTrack& track : tracks) {
    table << "track " << track.number << (track.audio ? " audio " : " data ") << track.first_sector
          << ' ' << track.start_sector << ' ' << track.end_sector << "\n";
  }
  if (!table.flush()) return "cannot write " + quoted_path(table_path);
  return {};
}

}  // namespace vemko::media
