/*
 * Opens a DVD-Video disc through libdvdread and turns its IFO tables into per-title details,
 * checking that each title's tables agree with one another and that its video is there. Open reads
 * the video manager (VIDEO_TS.IFO, or its backup) once. Title sets and titles are read on first
 * request and cached, failures included, so a title's problem text and kind are worked out once.
 * ReadTitle walks manager entry, title set, part of title, program chain and VOB size, and stops
 * at the first inconsistency with a message naming the file.
 */
#include "dvd_disc.h"

#include <strings.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "stream_names.h"
// The time code conversion the engine and the host use as well.
#include "../TarnPlayer/DvdTimecode.h"

namespace tarn::dvdreader {
namespace {

// libdvdread reports every oddity of a disc on the console; the program has
// no console, and a damaged disc is answered by the return values.
void DiscardLibraryMessage(void*, dvd_logger_level_t, const char*, va_list) {}
// Handed to DVDOpen2 so every library message is dropped.
const dvd_logger_cb kQuietLogger = {DiscardLibraryMessage};

// Title set numbers above this are refused by ReadTitle and SetPicture even when the manager
// states more.
constexpr int kMaxTitleSets = 99;
constexpr int kMaxAngles = 9;
// libdvdread's logical block size (2048 bytes); IFO sizes and cell sector numbers are converted
// with it.
constexpr int64_t kSectorSize = DVD_VIDEO_LB_LEN;
// IFO files hold tables only; anything larger is not one.
constexpr size_t kMaxIfoSize = 32u << 20;

// A title set holds its video in up to nine files VTS_nn_1.VOB .. VTS_nn_9.VOB.
constexpr int kMaxVobParts = 9;

// "VTS_01_0.IFO", "VTS_01_1.VOB", ...
std::string SetFileName(int title_set, int part, const char* extension) {
  // With a fixed 32-byte buffer, snprintf truncates an oversized name rather than writing past the
  // buffer.
  char name[32];
  std::snprintf(name, sizeof name, "VTS_%02d_%d.%s", title_set, part, extension);
  return name;
}

// Two BCD digits per byte: 0x59 gives 5 * 10 + 9 = 59.
int FromBcd(uint8_t value) { return (value >> 4) * 10 + (value & 0x0F); }

// The bytes of VIDEO_TS.IFO (title set 0) or VTS_nn_0.IFO, or of its backup.
std::optional<std::vector<uint8_t>> ReadInfoFile(dvd_reader_t* reader, int title_set,
                                                 dvd_read_domain_t which) {
  // A file that cannot be opened gives nullopt, which ReadTables handles the same way as an
  // unreadable one.
  dvd_file_t* file = DVDOpenFile(reader, title_set, which);
  if (!file) return std::nullopt;
  // libdvdread reads whole blocks of the file and nothing when asked for
  // more than it holds (or, in an image, the bytes after it), so the read
  // asks for exactly the file's blocks.
  const ssize_t blocks = DVDFileSize(file);
  std::optional<std::vector<uint8_t>> bytes;
  // The cap is kMaxIfoSize / 2048 = 16384 blocks; zero, negative or larger sizes leave `bytes`
  // empty.
  if (blocks > 0 && static_cast<size_t>(blocks) <= kMaxIfoSize / kSectorSize) {
    bytes.emplace(static_cast<size_t>(blocks) * kSectorSize);
    // A short read discards the whole buffer, so a parser never sees a partly filled file.
    if (DVDReadBytes(file, bytes->data(), bytes->size()) != static_cast<ssize_t>(bytes->size())) {
      bytes.reset();
    }
  }
  DVDCloseFile(file);
  return bytes;
}

// Parses the IFO file with `parse`, falling back to the backup copy.
template <typename Parse>
auto ReadTables(dvd_reader_t* reader, int title_set, Parse parse)
    -> decltype(parse(nullptr, 0)) {
  // The IFO is tried first and the BUP only after it; the first copy that both reads and parses
  // wins.
  for (dvd_read_domain_t which : {DVD_READ_INFO_FILE, DVD_READ_INFO_BACKUP_FILE}) {
    if (auto bytes = ReadInfoFile(reader, title_set, which)) {
      // A copy that reads but fails to parse still falls through to the backup.
      if (auto tables = parse(bytes->data(), bytes->size())) return tables;
    }
  }
  return std::nullopt;
}

}  // namespace

std::string DiscRootPath(const std::string& path) {
  std::string root = path;
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  const size_t slash = root.rfind('/');
  const std::string last = slash == std::string::npos ? root : root.substr(slash + 1);
  struct stat info {};
  // The name match ignores case and the folder must exist: "/media/dvd/video_ts/" becomes
  // "/media/dvd", while a plain file named VIDEO_TS is returned unchanged.
  if (strcasecmp(last.c_str(), "VIDEO_TS") == 0 && stat(root.c_str(), &info) == 0 &&
      S_ISDIR(info.st_mode)) {
    // A bare relative "VIDEO_TS" has no parent in the string, so the current directory stands in.
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : root.substr(0, slash);
  }
  return root;
}

// Example: {0x01, 0x30, 0x15, 0x45} reads as 1:30:15 with frames 0x45 & 0x3F = 5 and rate bits
// 0x45 >> 6 = 1, so the PAL conversion is used.
double PlaybackSeconds(const std::array<uint8_t, 4>& bcd) {
  tarnplayer::DVD_HMSF_TIMECODE code;
  code.bHours = uint8_t(FromBcd(bcd[0]));
  code.bMinutes = uint8_t(FromBcd(bcd[1]));
  code.bSeconds = uint8_t(FromBcd(bcd[2]));
  code.bFrames = uint8_t(FromBcd(bcd[3] & 0x3F));
  switch (bcd[3] >> 6) {
    case 1: return double(tarnplayer::TimecodeToReal90k(code, tarnplayer::kPalTimecodeRate)) / 90000.0;
    case 3: return double(tarnplayer::TimecodeToReal90k(code, tarnplayer::kNtscTimecodeRate)) / 90000.0;
    // With rate bits 2 or 0, {0x01, 0x30, 0x15, 0x85} gives 3600 + 1800 + 15 = 5415 seconds; the
    // frames are dropped.
    default:  // reserved rate codes: the frames cannot be converted
      return code.bHours * 3600.0 + code.bMinutes * 60.0 + code.bSeconds;
  }
}

std::unique_ptr<Disc> Disc::Open(const std::string& path) {
  const std::string root = DiscRootPath(path);
  struct stat info {};
  // libdvdread prints to stderr itself when it cannot stat the path.
  if (root.empty() || stat(root.c_str(), &info) != 0) return nullptr;
  Reader reader(DVDOpen2(nullptr, &kQuietLogger, root.c_str()));
  if (!reader) return nullptr;
  // Title set 0 is the video manager; without its tables there is no title list, so Open fails.
  std::optional<VideoManager> manager = ReadTables(reader.get(), 0, ParseVideoManager);
  if (!manager) return nullptr;
  return std::unique_ptr<Disc>(new Disc(std::move(reader), std::move(*manager)));
}

// The three per-title vectors are sized once here and never resized, so pointers returned by Title
// stay valid as long as the Disc lives.
Disc::Disc(Reader reader, VideoManager manager)
    : reader_(std::move(reader)),
      manager_(std::move(manager)),
      titles_(manager_.titles.size()),
      problems_(manager_.titles.size()),
      problem_kinds_(manager_.titles.size(), ProblemKind::kNone) {}

const TitleDetails* Disc::Title(int number) {
  if (number < 1 || number > TitleCount()) return nullptr;
  auto& slot = titles_[number - 1];
  // The outer optional marks "not yet read"; ReadTitle runs once per title and fills its problems_
  // entry at the same time.
  if (!slot) slot = ReadTitle(number, problems_[number - 1]);
  // A title that failed to read is cached as an inner nullopt, so later calls return nullptr
  // without re-reading.
  return *slot ? &**slot : nullptr;
}

std::string Disc::TitleProblem(int number) {
  // With three titles, number 5 gives "the disc has no title 5 (its title table lists 3)".
  if (number < 1 || number > TitleCount()) {
    return "the disc has no title " + std::to_string(number) + " (its title table lists " +
           std::to_string(TitleCount()) + ")";
  }
  // Calling Title first ensures problems_ has been filled for this title.
  return Title(number) ? std::string() : problems_[number - 1];
}

Disc::ProblemKind Disc::TitleProblemKind(int number) {
  // Out-of-range and usable titles both report kNone.
  if (number < 1 || number > TitleCount() || Title(number)) return ProblemKind::kNone;
  return problem_kinds_[number - 1];
}

std::string Disc::InfoFileProblem(int title_set) {
  const std::string ifo = SetFileName(title_set, 0, "IFO"), bup = SetFileName(title_set, 0, "BUP");
  dvd_stat_t stat{};
  // Runs only after both copies failed to parse; stat only tells a missing file from a present but
  // unusable one.
  const bool ifo_there = DVDFileStat(reader_.get(), title_set, DVD_READ_INFO_FILE, &stat) == 0;
  const bool bup_there = DVDFileStat(reader_.get(), title_set, DVD_READ_INFO_BACKUP_FILE, &stat) == 0;
  if (!ifo_there && !bup_there) return ifo + " and its backup " + bup + " are missing";
  if (!ifo_there) return ifo + " is missing and its backup " + bup + " is damaged or cut short";
  if (!bup_there) return ifo + " is damaged or cut short and its backup " + bup + " is missing";
  return ifo + " is damaged or cut short (and so is its backup " + bup + ")";
}

PictureSize Disc::SetPicture(int title_set, bool menu) {
  // The video manager has only menus, so its title picture is 0 x 0.
  if (title_set == 0) return menu ? manager_.menu_picture : PictureSize{};
  if (title_set < 1 || title_set > manager_.title_sets || title_set > kMaxTitleSets) return {};
  const TitleSet* set = TitleSetNumber(title_set);
  if (!set) return {};
  return menu ? set->menu_picture : set->picture;
}

const TitleSet* Disc::TitleSetNumber(int number) {
  auto found = title_sets_.find(number);
  if (found == title_sets_.end()) {
    // Failures are cached as nullopt too, so a broken title set is read once, not once per title;
    // std::map nodes do not move, so returned pointers stay valid.
    found = title_sets_.emplace(number, ReadTables(reader_.get(), number, ParseTitleSet)).first;
  }
  return found->second ? &*found->second : nullptr;
}

std::string Disc::VideoProblem(int title_set, const ProgramChain& chain, ProblemKind& kind) {
  dvd_stat_t video{};
  // A set with no title VOBs, or with empty ones, is reported as missing its first VOB.
  if (DVDFileStat(reader_.get(), title_set, DVD_READ_TITLE_VOBS, &video) != 0 || video.size <= 0 ||
      video.nr_parts < 1) {
    kind = ProblemKind::kNoVideo;
    return SetFileName(title_set, 1, "VOB") + " is missing";
  }
  // Set before the range check; callers use `kind` only when the returned text is not empty.
  kind = ProblemKind::kVideoCutShort;
  // Example: VOBs totalling 1,048,576 bytes hold 512 sectors, so a cell ending at sector 600, or
  // one whose first sector lies after its last, is outside.
  const int64_t sectors = video.size / kSectorSize;
  const bool inside = std::all_of(chain.cells.begin(), chain.cells.end(), [sectors](const CellSectors& cell) {
    return cell.first <= cell.last && cell.last < sectors;
  });
  if (inside) return {};
  // The title's video runs past the end of the last VOB file there is.
  const std::string last = SetFileName(title_set, video.nr_parts, "VOB");
  // With all nine parts present no further file can be missing, so only the last one is blamed.
  if (video.nr_parts >= kMaxVobParts) return last + " is cut short";
  return last + " is cut short or " + SetFileName(title_set, video.nr_parts + 1, "VOB") + " is missing";
}

std::optional<TitleDetails> Disc::ReadTitle(int number, std::string& problem) {
  const TitleEntry& entry = manager_.titles[number - 1];
  // Every early return below leaves kTables; only the video check may replace it.
  problem_kinds_[number - 1] = ProblemKind::kTables;  // until the tables are read whole
  const std::string title = "title " + std::to_string(number);
  if (entry.title_set < 1 || entry.title_set > manager_.title_sets || entry.title_set > kMaxTitleSets) {
    problem = "VIDEO_TS.IFO is damaged: it places " + title + " in title set " + std::to_string(entry.title_set) +
              ", which the disc does not have";
    return std::nullopt;
  }
  const std::string ifo = SetFileName(entry.title_set, 0, "IFO");
  const TitleSet* set = TitleSetNumber(entry.title_set);
  if (!set) {
    problem = InfoFileProblem(entry.title_set);
    return std::nullopt;
  }
  // ttn is the title's 1-based index within its title set's part-of-title table.
  if (entry.ttn < 1 || entry.ttn > static_cast<int>(set->titles.size())) {
    problem = "VIDEO_TS.IFO is damaged: it names a title of " + ifo + " that the file does not have for " + title;
    return std::nullopt;
  }
  const std::vector<PartOfTitle>& parts = set->titles[entry.ttn - 1];
  // The smaller of the manager's chapter count and the parts actually parsed; an empty parts list
  // ends here.
  const int chapters = std::min<int>(entry.chapters, static_cast<int>(parts.size()));
  if (chapters < 1) {
    problem = ifo + " is damaged: it lists no chapters for " + title;
    return std::nullopt;
  }

  // The title's start (its first part) picks the program chain whose cells, time and streams
  // describe the title.
  const PartOfTitle& start = parts.front();
  if (start.pgcn < 1 || start.pgcn > static_cast<int>(set->chains.size())) {
    problem = ifo + " is damaged: " + title + " starts in a program chain the file does not have";
    return std::nullopt;
  }
  const std::optional<ProgramChain>& chain = set->chains[start.pgcn - 1];
  // The chain is nullopt when its own header or cells did not fit its table.
  if (!chain || chain->cells.empty() || start.pgn < 1 || start.pgn > chain->programs) {
    problem = ifo + " is damaged: the program chain of " + title + " does not fit its table";
    return std::nullopt;
  }
  ProblemKind video = ProblemKind::kNone;
  problem_kinds_[number - 1] = ProblemKind::kNone;
  problem = VideoProblem(entry.title_set, *chain, video);
  if (!problem.empty()) {
    problem_kinds_[number - 1] = video;
    return std::nullopt;
  }

  TitleDetails details;
  details.seconds = PlaybackSeconds(chain->playback_time);
  details.chapters = chapters;
  // Angle counts outside 1..9 are pulled in: 0 becomes 1 and 12 becomes 9.
  details.angles = std::clamp(entry.angles, 1, kMaxAngles);
  details.aspect = static_cast<unsigned char>(set->aspect);
  details.picture = set->picture;
  for (size_t i = 0; i < set->audio.size(); ++i) {
    // A stream is described only when the chain's control word for it has its top bit set; the
    // array index is the stream number, so present streams may have gaps.
    if (!(chain->audio_control[i] & 0x8000)) continue;
    const AudioAttributes& audio = set->audio[i];
    details.audio[i] = AudioDescription(audio.has_language, audio.language, audio.coding, audio.channels);
  }
  for (size_t i = 0; i < set->subpictures.size(); ++i) {
    if (!(chain->subpicture_control[i] & 0x80000000u)) continue;
    const SubpictureAttributes& subpicture = set->subpictures[i];
    details.subtitles[i] = SubtitleDescription(subpicture.has_language, subpicture.language);
  }
  return details;
}

}  // namespace tarn::dvdreader
