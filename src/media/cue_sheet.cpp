// Disc images from CUE sheets: libcue reads the sheet, cue_text.h what libcue leaves out, and
// the track files are raw sectors or audio files (sound_track_file.h).

#include "media/cue_sheet.h"

#include <fcntl.h>
#include <libcue.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>

#include "media/cue_text.h"
#include "media/sound_track_file.h"
#include "media/track_file.h"
#include "media/track_file_path.h"

namespace vemko::media {

namespace {

// libcue reports each syntax error on standard error in words of its own parser; the image's
// one line of reason says it better, so its chatter is kept off the terminal while it parses.
class StderrSilenced {
 public:
  StderrSilenced() {
    std::fflush(stderr);
    saved_ = dup(STDERR_FILENO);
    const int null_fd = open("/dev/null", O_WRONLY);
    if (saved_ >= 0 && null_fd >= 0) dup2(null_fd, STDERR_FILENO);
    if (null_fd >= 0) close(null_fd);
  }
  ~StderrSilenced() {
    std::fflush(stderr);
    if (saved_ >= 0) {
      dup2(saved_, STDERR_FILENO);
      close(saved_);
    }
  }
  StderrSilenced(const StderrSilenced&) = delete;
  StderrSilenced& operator=(const StderrSilenced&) = delete;

 private:
  int saved_ = -1;
};

struct CdDeleter {
  void operator()(Cd* cd) const { cd_delete(cd); }
};

// The bytes of one sector of a track's mode, as it lies in a BINARY file.
int sector_bytes_of(TrackMode mode) {
  switch (mode) {
    case MODE_MODE1:
    case MODE_MODE2_FORM1:
      return 2048;
    case MODE_MODE2:
      return 2336;
    case MODE_MODE2_FORM2:
      return 2324;
    case MODE_MODE2_FORM_MIX:
      return 2332;
    default:
      return hw::kAudioSectorBytes;
  }
}

}  // namespace

DiscOpening open_disc_image(const std::filesystem::path& cue_path) {
  const auto fail = [&cue_path](const std::string& reason) {
    return DiscOpening{nullptr, "disc image " + quoted_path(cue_path) + ": " + reason};
  };
  std::ifstream in(cue_path, std::ios::binary);
  if (!in) return fail("cannot open the CUE sheet");
  const std::string sheet{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (sheet.find('\0') != std::string::npos) return fail("not a CUE sheet (it holds binary data)");
  const CueText text = read_cue_text(sheet);

  std::unique_ptr<Cd, CdDeleter> cd;
  {
    StderrSilenced quiet;
    cd.reset(cue_parse_string(text.sheet.c_str()));
  }
  if (!cd) return fail("not a CUE sheet that can be read (a bad line, or an unknown track type)");
  const int track_count = cd_get_ntrack(cd.get());
  if (track_count < 1) return fail("the CUE sheet has no tracks");

  // Each track's files and indexes, in the sectors of the file each index lies in.
  struct Entry {
    std::string file_at_index_0;  // where its INDEX 00 lies, when it has one
    std::string file;             // where its INDEX 01 lies
    long index_0;                 // -1: none
    long start;                   // INDEX 01
    std::int32_t silent_sectors;  // a PREGAP
    TrackMode mode;
  };
  std::vector<Entry> entries;
  for (int i = 1; i <= track_count; ++i) {
    const Track* track = cd_get_track(cd.get(), i);
    const std::string number = "track " + std::to_string(i);
    if (track == nullptr) return fail(number + " has no FILE");
    const auto lines = static_cast<std::size_t>(i - 1) < text.tracks.size()
                           ? text.tracks[static_cast<std::size_t>(i - 1)]
                           : CueText::TrackFiles{};
    // A FILE line libcue could not read leaves the track without one, whatever the lines say.
    const char* libcue_name = track_get_filename(track);
    if (libcue_name == nullptr) return fail(number + " has no FILE");
    const std::string file = lines.at_index_1.empty() ? std::string(libcue_name) : lines.at_index_1;
    const long index_0 = track_get_index(track, 0);
    // libcue counts a PREGAP or an INDEX 00 stretch as the pregap alike; only an INDEX 00 says
    // that the pregap lies in a file.
    const long pregap = std::max(track_get_zero_pre(track), 0L);
    entries.push_back({lines.at_index_0.empty() ? file : lines.at_index_0, file, index_0,
                       track_get_start(track), index_0 >= 0 ? 0 : static_cast<std::int32_t>(pregap),
                       track_get_mode(track)});
  }

  const auto folder = cue_path.parent_path();
  std::vector<std::unique_ptr<TrackFile>> files;
  std::map<std::string, int> file_of_name;
  std::string open_error;
  // The index of a file by its name on the sheet, opened on first use.
  const auto file_named = [&](const std::string& name, TrackMode mode) -> std::optional<int> {
    if (const auto found = file_of_name.find(name); found != file_of_name.end()) {
      return found->second;
    }
    const auto type = text.types.find(name);
    const std::string type_word = type == text.types.end() ? std::string{} : type->second;
    const auto path = find_track_file(folder, name);
    TrackFileOpening opening =
        type_word == "BINARY" || type_word == "MOTOROLA"
            ? open_raw_track_file(path, sector_bytes_of(mode), type_word == "MOTOROLA",
                                  ShortLastSector::kPadded)
            : open_sound_track_file(path);
    if (!opening.file) {
      open_error = opening.error;
      return std::nullopt;
    }
    files.push_back(std::move(opening.file));
    return file_of_name.emplace(name, static_cast<int>(files.size() - 1)).first->second;
  };

  std::vector<hw::DiscTrack> tracks;
  std::vector<FileDiscImage::Stretch> stretches;
  std::int32_t next_sector = 0;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const Entry& entry = entries[i];
    const int track_number = static_cast<int>(i) + 1;
    const std::string number = "track " + std::to_string(track_number);
    const std::optional<int> before = file_named(entry.file_at_index_0, entry.mode);
    if (!before) return fail(open_error);
    const std::optional<int> file = file_named(entry.file, entry.mode);
    if (!file) return fail(open_error);
    const std::int64_t file_sectors = files[static_cast<std::size_t>(*file)]->sectors();
    const std::int64_t before_sectors = files[static_cast<std::size_t>(*before)]->sectors();

    // The track runs in its file up to where the next track's first index lies in it, or to the
    // file's end when the next track begins in a file of its own.
    std::int64_t file_end = file_sectors;
    if (i + 1 < entries.size()) {
      const Entry& next = entries[i + 1];
      if (next.index_0 >= 0 && next.file_at_index_0 == entry.file) {
        file_end = next.index_0;
      } else if (next.index_0 < 0 && next.file == entry.file) {
        file_end = next.start;
      }
    }
    // The pregap's stretches in files: INDEX 00 to INDEX 01 in one file, or, when INDEX 01
    // opens a file of its own, INDEX 00 to the end of the file before and that file's sectors
    // before INDEX 01.
    struct Piece {
      int file;
      std::int64_t first;
      std::int64_t end;
    };
    std::vector<Piece> pieces;
    if (entry.index_0 >= 0 && entry.file_at_index_0 == entry.file) {
      if (entry.index_0 > entry.start) return fail(number + " has no usable INDEX 01");
      pieces.push_back({*file, entry.index_0, entry.start});
    } else if (entry.index_0 >= 0) {
      if (entry.index_0 > before_sectors) {
        return fail(number + "'s INDEX 00 lies past the end of its file");
      }
      pieces.push_back({*before, entry.index_0, before_sectors});
      pieces.push_back({*file, 0, entry.start});
    }
    if (entry.start < 0) return fail(number + " has no usable INDEX 01");
    if (file_end <= entry.start) return fail(number + " has no sectors after its INDEX 01");
    if (file_end > file_sectors) return fail(number + " runs past the end of its file");
    pieces.push_back({*file, entry.start, file_end});

    std::int64_t before_start = entry.silent_sectors;
    for (std::size_t p = 0; p + 1 < pieces.size(); ++p)
      before_start += pieces[p].end - pieces[p].first;
    // Sector 0 is the first track's INDEX 01; its pregap lies before it.
    const std::int64_t first_sector = i == 0 ? -before_start : next_sector;
    const std::int64_t start_sector = first_sector + before_start;
    const std::int64_t end_sector = start_sector + (file_end - entry.start);
    if (end_sector > hw::kLastRedBookSector + 1) {
      return fail("the disc would run past 99:59:74");
    }
    std::int64_t sector = first_sector + entry.silent_sectors;
    for (const Piece& piece : pieces) {
      if (piece.end > piece.first) {
        stretches.push_back({static_cast<std::int32_t>(sector),
                             static_cast<std::int32_t>(piece.end - piece.first), piece.file,
                             piece.first});
      }
      sector += piece.end - piece.first;
    }
    next_sector = static_cast<std::int32_t>(end_sector);
    tracks.push_back({track_number, entry.mode == MODE_AUDIO,
                      static_cast<std::int32_t>(first_sector),
                      static_cast<std::int32_t>(start_sector), next_sector});
  }
  return {
      std::make_unique<FileDiscImage>(std::move(files), std::move(tracks), std::move(stretches)),
      {}};
}

}  // namespace vemko::media
