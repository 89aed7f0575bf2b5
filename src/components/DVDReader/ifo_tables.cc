/*
 * Parses the raw bytes of IFO files into the video manager's title list and a title set's picture,
 * stream attributes, part-of-title table and program chains. Field positions are taken from
 * libdvdread's packed structures through offsetof and checked against the format's positions at
 * compile time. Each count the file states is capped both by a fixed maximum and by what fits in
 * the table or file. Tables are reached through sector pointers, and entries within a table
 * through byte offsets relative to its start. A single chain may fail on its own while the title
 * set still parses; a failed read reported by IfoBytes fails the whole parse.
 */
#include "ifo_tables.h"

#include <dvdread/ifo_types.h>

#include <algorithm>
#include <cstddef>

#include "ifo_bytes.h"

namespace tarn::dvdreader {
namespace {

// Field positions come from libdvdread's packed structures, which lay the
// tables out as they are on the disc.
constexpr uint64_t kSector = 2048;
// Entries start eight bytes after a table's start; its last-byte field sits at start + 4.
constexpr size_t kTableHeader = 8;  // count, reserved, last byte
constexpr size_t kTitleEntrySize = sizeof(title_info_t);
constexpr size_t kPgcHeaderSize = PGC_SIZE;
constexpr size_t kCellSize = sizeof(cell_playback_t);
constexpr size_t kPgciSrpSize = PGCI_SRP_SIZE;
constexpr size_t kAudioAttrSize = sizeof(audio_attr_t);
constexpr size_t kSubpAttrSize = sizeof(subp_attr_t);
// The table walks step by these sizes, so a libdvdread layout with other sizes would misplace
// every entry.
static_assert(kTitleEntrySize == 12 && kCellSize == 24 && kAudioAttrSize == 8 && kSubpAttrSize == 6);
// The positions the DVD-Video format gives these fields.
static_assert(offsetof(vmgi_mat_t, vmg_nr_of_title_sets) == 0x3E && offsetof(vmgi_mat_t, tt_srpt) == 0xC4 &&
              offsetof(vmgi_mat_t, vmgm_video_attr) == 0x100);
static_assert(offsetof(vtsi_mat_t, vtsm_video_attr) == 0x100);
static_assert(offsetof(vtsi_mat_t, vts_ptt_srpt) == 0xC8 && offsetof(vtsi_mat_t, vts_pgcit) == 0xCC);
static_assert(offsetof(vtsi_mat_t, vts_video_attr) == 0x200 &&
              offsetof(vtsi_mat_t, nr_of_vts_audio_streams) == 0x203 &&
              offsetof(vtsi_mat_t, vts_audio_attr) == 0x204 &&
              offsetof(vtsi_mat_t, nr_of_vts_subp_streams) == 0x255 &&
              offsetof(vtsi_mat_t, vts_subp_attr) == 0x256);
static_assert(offsetof(pgc_t, playback_time) == 0x04 && offsetof(pgc_t, audio_control) == 0x0C &&
              offsetof(pgc_t, subp_control) == 0x1C && offsetof(pgc_t, cell_playback_offset) == 0xE8);

// Caps keep a damaged count from producing huge vectors.
constexpr int kMaxTitles = 99;     // per disc and per title set
constexpr int kMaxChapters = 999;  // per title
constexpr int kMaxChains = 32767;  // per title set

// The end (exclusive) of a table that starts at `start`: its last byte as
// the table states it, but never past the file.
uint64_t TableEnd(IfoBytes& ifo, uint64_t start) {
  // Example: a table at 0x1000 whose last-byte field is 0x3F ends at 0x1040, or earlier if the
  // file is shorter.
  const uint64_t stated = start + uint64_t{ifo.U32(start + 4)} + 1;
  return std::min<uint64_t>(stated, ifo.size());
}

// Entries of `entry_size` bytes after a table header that fit before `end`.
uint64_t EntriesThatFit(uint64_t start, uint64_t end, size_t entry_size) {
  const uint64_t first = start + kTableHeader;
  // Example: start 0x1000, end 0x1040 and 12-byte entries leave (0x1040 - 0x1008) / 12 = 4
  // entries.
  return end > first ? (end - first) / entry_size : 0;
}

std::optional<ProgramChain> ParseChain(IfoBytes& ifo, uint64_t pgc, uint64_t table_end) {
  // The fixed chain header must lie wholly inside its table.
  if (pgc + kPgcHeaderSize > table_end) return std::nullopt;
  ProgramChain chain;
  chain.programs = ifo.U8(pgc + offsetof(pgc_t, nr_of_programs));
  const int cells = ifo.U8(pgc + offsetof(pgc_t, nr_of_cells));
  const uint64_t time = pgc + offsetof(pgc_t, playback_time);
  for (size_t i = 0; i < chain.playback_time.size(); ++i) chain.playback_time[i] = ifo.U8(time + i);
  for (size_t i = 0; i < chain.audio_control.size(); ++i) {
    chain.audio_control[i] = ifo.U16(pgc + offsetof(pgc_t, audio_control) + 2 * i);
  }
  for (size_t i = 0; i < chain.subpicture_control.size(); ++i) {
    chain.subpicture_control[i] = ifo.U32(pgc + offsetof(pgc_t, subp_control) + 4 * i);
  }
  if (cells > 0) {
    const uint16_t offset = ifo.U16(pgc + offsetof(pgc_t, cell_playback_offset));
    const uint64_t first_cell = pgc + offset;
    // A cell offset pointing into the header, or cells running past the table end, makes the chain
    // unusable.
    if (offset < kPgcHeaderSize || first_cell + uint64_t{kCellSize} * cells > table_end) {
      return std::nullopt;
    }
    for (int i = 0; i < cells; ++i) {
      const uint64_t cell = first_cell + uint64_t{kCellSize} * i;
      chain.cells.push_back({ifo.U32(cell + offsetof(cell_playback_t, first_sector)),
                             ifo.U32(cell + offsetof(cell_playback_t, last_sector))});
    }
  }
  // Any read IfoBytes reported as failed rejects the chain even after its fields were filled.
  if (ifo.failed()) return std::nullopt;
  return chain;
}

bool ParsePartsOfTitles(IfoBytes& ifo, uint64_t table, TitleSet& set) {
  const uint64_t end = TableEnd(ifo, table);
  const int count = std::min<int>(ifo.U16(table), kMaxTitles);
  if (ifo.failed()) return false;
  std::vector<uint64_t> offsets;
  // All offsets are read first, because each title's entries run up to the next title's offset.
  for (int i = 0; i < count; ++i) offsets.push_back(ifo.U32(table + kTableHeader + 4 * uint64_t(i)));
  for (int i = 0; i < count; ++i) {
    const uint64_t first = table + offsets[i];
    // The last title's entries run to the table end.
    const uint64_t next = i + 1 < count ? table + offsets[i + 1] : end;
    std::vector<PartOfTitle> parts;
    // An offset inside the header or at or past the end gives an empty parts list, which ReadTitle
    // reports as "no chapters".
    if (offsets[i] >= kTableHeader && first < end) {
      const uint64_t stop = std::min(next, end);
      // Each entry is 4 bytes: program chain number, then program number.
      const uint64_t available = stop > first ? (stop - first) / 4 : 0;
      const int n = static_cast<int>(std::min<uint64_t>(available, kMaxChapters));
      for (int j = 0; j < n; ++j) {
        const uint64_t entry = first + 4 * uint64_t(j);
        parts.push_back({ifo.U16(entry), ifo.U16(entry + 2)});
      }
    }
    set.titles.push_back(std::move(parts));
  }
  return !ifo.failed();
}

bool ParseChains(IfoBytes& ifo, uint64_t table, TitleSet& set) {
  const uint64_t end = TableEnd(ifo, table);
  const uint64_t fit = EntriesThatFit(table, end, kPgciSrpSize);
  // The count is the smallest of the stated number, the pointers that fit and kMaxChains.
  const int count = static_cast<int>(std::min<uint64_t>({ifo.U16(table), fit, kMaxChains}));
  if (ifo.failed()) return false;
  for (int i = 0; i < count; ++i) {
    const uint64_t pointer = table + kTableHeader + kPgciSrpSize * uint64_t(i);
    const uint32_t start = ifo.U32(pointer + offsetof(pgci_srp_t, pgc_start_byte));
    // The start byte is relative to the table; a chain that fails to parse is kept as nullopt so
    // later chain numbers keep their positions.
    set.chains.push_back(ParseChain(ifo, table + start, end));
  }
  return !ifo.failed();
}

PictureSize PictureAt(IfoBytes& ifo, uint64_t attr) { return VideoAttributePicture(ifo.U8(attr), ifo.U8(attr + 1)); }

}  // namespace

PictureSize VideoAttributePicture(uint8_t first, uint8_t second) {
  // Standard 1 gives 576 lines and 0 gives 480; higher standards and size codes above 3 give 0 x
  // 0.
  const int standard = (first >> 4) & 0x03;
  const int code = (second >> 3) & 0x07;
  if (standard > 1 || code > 3) return {};
  const int lines = standard == 1 ? 576 : 480;
  static constexpr int kWidths[] = {720, 704, 352, 352};
  // Code 3 halves the lines: standard 1 with `second` = 0x18 gives code 3, so 352 x 288.
  return {kWidths[code], code == 3 ? lines / 2 : lines};
}

std::optional<VideoManager> ParseVideoManager(const uint8_t* data, size_t size) {
  IfoBytes ifo(data, size);
  // The signature check rejects a title-set file or any other data passed as the manager.
  if (!ifo.StartsWith("DVDVIDEO-VMG")) return std::nullopt;
  VideoManager manager;
  manager.title_sets = ifo.U16(offsetof(vmgi_mat_t, vmg_nr_of_title_sets));
  manager.menu_picture = PictureAt(ifo, offsetof(vmgi_mat_t, vmgm_video_attr));
  // The table position is stored as a sector number; zero means there is none.
  const uint64_t table = ifo.U32(offsetof(vmgi_mat_t, tt_srpt)) * kSector;
  if (ifo.failed() || table == 0 || !ifo.Holds(table, kTableHeader)) return std::nullopt;
  const uint64_t fit = EntriesThatFit(table, TableEnd(ifo, table), kTitleEntrySize);
  // The smallest of the stated count, the entries that fit and kMaxTitles.
  const int count = static_cast<int>(std::min<uint64_t>({ifo.U16(table), fit, kMaxTitles}));
  for (int i = 0; i < count; ++i) {
    const uint64_t entry = table + kTableHeader + kTitleEntrySize * uint64_t(i);
    TitleEntry title;
    title.angles = ifo.U8(entry + offsetof(title_info_t, nr_of_angles));
    title.chapters = ifo.U16(entry + offsetof(title_info_t, nr_of_ptts));
    title.title_set = ifo.U8(entry + offsetof(title_info_t, title_set_nr));
    title.ttn = ifo.U8(entry + offsetof(title_info_t, vts_ttn));
    manager.titles.push_back(title);
  }
  if (ifo.failed()) return std::nullopt;
  return manager;
}

std::optional<TitleSet> ParseTitleSet(const uint8_t* data, size_t size) {
  IfoBytes ifo(data, size);
  if (!ifo.StartsWith("DVDVIDEO-VTS")) return std::nullopt;
  TitleSet set;
  // Two bits of the video attributes; ReadTitle copies them as the title's aspect code.
  set.aspect = (ifo.U8(offsetof(vtsi_mat_t, vts_video_attr)) >> 2) & 0x03;
  set.picture = PictureAt(ifo, offsetof(vtsi_mat_t, vts_video_attr));
  set.menu_picture = PictureAt(ifo, offsetof(vtsi_mat_t, vtsm_video_attr));

  // At most 8 audio and 32 subpicture streams are kept, matching the sizes of TitleDetails' stream
  // arrays.
  const int audio_count = std::min<int>(ifo.U8(offsetof(vtsi_mat_t, nr_of_vts_audio_streams)), 8);
  for (int i = 0; i < audio_count; ++i) {
    const uint64_t attr = offsetof(vtsi_mat_t, vts_audio_attr) + kAudioAttrSize * i;
    const uint8_t coding_byte = ifo.U8(attr);
    AudioAttributes audio;
    // The top three bits are the coding and the low three bits of the next byte are channels minus
    // one: 0x05 gives 6 channels.
    audio.coding = coding_byte >> 5;
    // The language code counts only when this two-bit field equals 1; other values leave
    // has_language false.
    audio.has_language = ((coding_byte >> 2) & 0x03) == 1;
    audio.channels = (ifo.U8(attr + 1) & 0x07) + 1u;
    audio.language = ifo.U16(attr + offsetof(audio_attr_t, lang_code));
    set.audio.push_back(audio);
  }
  const int subpicture_count = std::min<int>(ifo.U8(offsetof(vtsi_mat_t, nr_of_vts_subp_streams)), 32);
  for (int i = 0; i < subpicture_count; ++i) {
    const uint64_t attr = offsetof(vtsi_mat_t, vts_subp_attr) + kSubpAttrSize * i;
    SubpictureAttributes subpicture;
    subpicture.has_language = (ifo.U8(attr) & 0x03) == 1;
    subpicture.language = ifo.U16(attr + offsetof(subp_attr_t, lang_code));
    set.subpictures.push_back(subpicture);
  }

  const uint64_t parts = ifo.U32(offsetof(vtsi_mat_t, vts_ptt_srpt)) * kSector;
  const uint64_t chains = ifo.U32(offsetof(vtsi_mat_t, vts_pgcit)) * kSector;
  // A title set needs both its part-of-title table and its chain table; without either there is
  // nothing to play.
  if (ifo.failed() || parts == 0 || chains == 0 || !ifo.Holds(parts, kTableHeader) ||
      !ifo.Holds(chains, kTableHeader)) {
    return std::nullopt;
  }
  // The part-of-title table is parsed before the chains, and either failure rejects the whole
  // title set.
  if (!ParsePartsOfTitles(ifo, parts, set) || !ParseChains(ifo, chains, set)) return std::nullopt;
  return set;
}

}  // namespace tarn::dvdreader
