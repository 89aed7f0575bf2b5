/*
 * Places the files an output page needs beside it: the player movie copied from the program
 * folder, and the Ruffle folder whose files a list names. A file or folder counts as ours to
 * replace only when it matches, carries the player marker, or holds the list; anything else is
 * kept and reported as foreign. Each write goes to a hidden temporary name in the target folder
 * and is then renamed or moved into place. Paths are joined by plain concatenation, so folder
 * arguments carry their trailing slash.
 */
#include "convert/page_player_files.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "app/log.h"
#include "jobs/output_claim.h"
#include "platform/paths.h"

namespace tarn {
namespace {

// An earlier player movie of ours is a few kilobytes; anything far larger
// is not one and is not read whole.
constexpr std::uintmax_t kLargestPlayerMovie = 1 << 20;

bool SameContents(const std::string& a, const std::string& b) {
  std::error_code ec1, ec2;
  // Unequal sizes settle the comparison at once; a size that cannot be read counts as different.
  if (std::filesystem::file_size(a, ec1) != std::filesystem::file_size(b, ec2) || ec1 || ec2) return false;
  std::ifstream ina(a, std::ios::binary), inb(b, std::ios::binary);
  if (!ina || !inb) return false;
  std::vector<char> bufa(1 << 16), bufb(1 << 16);
  while (ina && inb) {
    ina.read(bufa.data(), static_cast<std::streamsize>(bufa.size()));
    inb.read(bufb.data(), static_cast<std::streamsize>(bufb.size()));
    // Files are compared in 64 KiB blocks; the loop ends on a short read, and equality needs both
    // files at end of file together.
    if (ina.gcount() != inb.gcount() || std::memcmp(bufa.data(), bufb.data(), ina.gcount()) != 0) return false;
  }
  return ina.eof() && inb.eof();
}

// A private name in `folder` for a copy on its way to `name`.
std::string TempNameFor(const std::string& folder, const std::string& name) {
  static std::atomic<unsigned> counter{0};
  // The leading dot hides the copy; the process id and a counter shared by all calls keep names
  // apart across processes and threads.
  return folder + "." + name + ".tarn-copy-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + ".part";
}

bool CopyToTemp(const std::string& source, const std::string& temp) {
  std::error_code ec;
  // overwrite_existing reuses a leftover temporary of the same name; a partial copy is removed on
  // failure.
  std::filesystem::copy_file(source, temp, std::filesystem::copy_options::overwrite_existing, ec);
  if (!ec) return true;
  Log(kLogError, "Cannot copy %s to %s: %s\n", source.c_str(), temp.c_str(), ec.message().c_str());
  std::remove(temp.c_str());
  return false;
}

// Copies `source` over `target`, which is ours to replace; the name always
// leads to a whole file, the old one or the new one.
bool CopyReplacing(const std::string& source, const std::string& folder, const std::string& name) {
  const std::string temp = TempNameFor(folder, name);
  if (!CopyToTemp(source, temp)) return false;
  // On POSIX, rename replaces the target in one step, so the name leads to either the old file or
  // the new one, never a partial copy.
  if (std::rename(temp.c_str(), (folder + name).c_str()) == 0) return true;
  Log(kLogError, "Cannot replace %s%s: %s\n", folder.c_str(), name.c_str(), std::strerror(errno));
  std::remove(temp.c_str());
  return false;
}

// Copies `source` to folder + name only while that name is free. 1 copied,
// 0 the name was taken meanwhile, -1 failed.
int CopyIfFree(const std::string& source, const std::string& folder, const std::string& name) {
  const std::string temp = TempNameFor(folder, name);
  if (!CopyToTemp(source, temp)) return -1;
  const bool moved = MoveIntoPlace(temp, folder + name);
  // errno is saved before std::remove, which may change it, so the EEXIST test sees the move's own
  // error.
  const int error = errno;
  std::remove(temp.c_str());
  if (moved) return 1;
  if (error == EEXIST) return 0;
  Log(kLogError, "Cannot write %s%s: %s\n", folder.c_str(), name.c_str(), std::strerror(error));
  return -1;
}

// 1 a regular file, 0 nothing there, -1 something else (a folder, a link, an
// unreadable entry).
int EntryKind(const std::string& path, struct stat* st) {
  // lstat does not follow links, so a symbolic link at the name is reported as -1 and is never
  // replaced.
  if (::lstat(path.c_str(), st) != 0) return errno == ENOENT ? 0 : -1;
  return S_ISREG(st->st_mode) ? 1 : -1;
}

bool IsOurPlayerMovie(const std::string& path) {
  std::error_code ec;
  // The size is checked first, so a large foreign file is never read into memory; "FWS" opens an
  // uncompressed SWF.
  if (std::filesystem::file_size(path, ec) > kLargestPlayerMovie || ec) return false;
  std::string bytes;
  return platform::ReadWholeFile(path, bytes) && bytes.compare(0, 3, "FWS") == 0 &&
         bytes.find(kPlayerMovieMarker) != std::string::npos;
}

// The file names of a Ruffle list; false when there is no list. Names that
// could leave the folder are dropped.
bool ReadRuffleList(const std::string& path, std::vector<std::string>* names) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  names->clear();
  std::string line;
  while (std::getline(in, line)) {
    // Strips the carriage return from lists saved with CRLF line ends.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Skips blank and comment lines, dot entries, the list's own name and any name holding a
    // slash, so each kept name is a plain file in the folder.
    if (line.empty() || line[0] == '#' || line == "." || line == ".." || line == kRuffleListFile ||
        line.find('/') != std::string::npos)
      continue;
    names->push_back(line);
  }
  return true;
}

bool Contains(const std::vector<std::string>& names, const std::string& name) {
  for (const std::string& n : names)
    if (n == name) return true;
  return false;
}

bool FolderIsEmpty(const std::string& folder) {
  DIR* dir = ::opendir(folder.c_str());
  // A folder that cannot be opened counts as not empty, so the caller leaves it alone.
  if (!dir) return false;
  bool empty = true;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") empty = false;
  }
  ::closedir(dir);
  return empty;
}

bool WriteListReplacing(const std::string& folder, const std::string& text) {
  const std::string temp = TempNameFor(folder, kRuffleListFile);
  {
    // The inner scope closes the stream before the rename.
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << text;
    // After a failed flush the list may be incomplete, so the temporary is dropped and the old
    // list stays.
    if (!out.flush()) {
      std::remove(temp.c_str());
      Log(kLogError, "Cannot write %s%s\n", folder.c_str(), kRuffleListFile);
      return false;
    }
  }
  if (std::rename(temp.c_str(), (folder + kRuffleListFile).c_str()) == 0) return true;
  Log(kLogError, "Cannot write %s%s: %s\n", folder.c_str(), kRuffleListFile, std::strerror(errno));
  std::remove(temp.c_str());
  return false;
}

}  // namespace

PlacedFile PlacePlayerMovie(const std::string& programFolder, const std::string& outputFolder,
                            const std::string& playerName) {
  const std::string source = programFolder + playerName;
  const std::string target = outputFolder + playerName;
  struct stat st {};
  // A source that is missing, is a link or is not a regular file stops the placing before the
  // output folder is touched.
  if (EntryKind(source, &st) != 1) {
    Log(kLogError, "The player movie %s is missing\n", source.c_str());
    return PlacedFile::kFailed;
  }
  // A copy made by another job between the look and the copy is looked at
  // again.
  for (int attempt = 0; attempt < 2; ++attempt) {
    // 0 means the name is free, so the copy is made only while it stays free; -1 (a folder, a link
    // or an unreadable entry) is kept; 1 is compared and maybe replaced.
    const int kind = EntryKind(target, &st);
    if (kind == 0) {
      const int copied = CopyIfFree(source, outputFolder, playerName);
      if (copied < 0) return PlacedFile::kFailed;
      if (copied > 0) return PlacedFile::kCopied;
      // Another job took the name after the look, so the loop looks again at what is there now.
      continue;
    }
    if (kind < 0) return PlacedFile::kForeignKept;
    if (SameContents(source, target)) return PlacedFile::kCurrent;
    // The target differs and lacks our marker, so it belongs to someone else and is left as it is.
    if (!IsOurPlayerMovie(target)) return PlacedFile::kForeignKept;
    return CopyReplacing(source, outputFolder, playerName) ? PlacedFile::kCopied : PlacedFile::kFailed;
  }
  // Both attempts found the name taken, so the result rests on whether the file left there matches
  // ours.
  return SameContents(source, target) ? PlacedFile::kCurrent : PlacedFile::kForeignKept;
}

PlacedFile PlaceRuffle(const std::string& programFolder, const std::string& outputFolder) {
  const std::string sourceFolder = programFolder + kRuffleFolder;
  std::vector<std::string> names;
  if (!ReadRuffleList(sourceFolder + kRuffleListFile, &names) || names.empty()) {
    Log(kLogError, "Ruffle's files are missing in %s, so the page plays only where a Flash plug-in is installed\n",
        sourceFolder.c_str());
    return PlacedFile::kFailed;
  }
  const std::string folder = outputFolder + kRuffleFolder;
  // Drops the last character, the trailing slash that lets names be appended, to get a path that
  // lstat and mkdir accept for the folder itself.
  const std::string folderPath = folder.substr(0, folder.size() - 1);
  struct stat st {};
  if (::lstat(folderPath.c_str(), &st) != 0) {
    // Only a missing folder is made; EEXIST means another job made it meanwhile, and the second
    // lstat then reads whatever is there.
    if (errno != ENOENT || (::mkdir(folderPath.c_str(), 0755) != 0 && errno != EEXIST)) {
      Log(kLogError, "Cannot make the folder %s: %s\n", folderPath.c_str(), std::strerror(errno));
      return PlacedFile::kFailed;
    }
    if (::lstat(folderPath.c_str(), &st) != 0) return PlacedFile::kFailed;
  }
  // Because lstat was used, a link to a folder, or a file with the folder's name, is not ours.
  if (!S_ISDIR(st.st_mode)) return PlacedFile::kForeignKept;

  std::vector<std::string> previous;
  const bool listed = ReadRuffleList(folder + kRuffleListFile, &previous);
  // A folder without a list is adopted only when it is empty; a folder with contents of unknown
  // origin is kept.
  if (!listed && !FolderIsEmpty(folderPath)) return PlacedFile::kForeignKept;

  std::string sourceList;
  if (!platform::ReadWholeFile(sourceFolder + kRuffleListFile, sourceList)) return PlacedFile::kFailed;
  std::string currentList;
  // When the placed list matches the source list byte for byte, both list writes are skipped and
  // only changed files are copied.
  const bool sameList = listed && platform::ReadWholeFile(folder + kRuffleListFile, currentList) && currentList == sourceList;

  // The folder is marked as ours, listing both copies' files, before any
  // file changes, so an interrupted update leaves nothing unaccounted for.
  std::vector<std::string> stale;
  // Example: an old list of a.js and b.wasm and a new list of a.js and c.wasm leave b.wasm stale.
  // The interim list names a.js, c.wasm and b.wasm; the files are copied; b.wasm is removed; then
  // the source list replaces the interim one.
  for (const std::string& name : previous)
    if (!Contains(names, name)) stale.push_back(name);
  if (!sameList) {
    std::string both = "# Ruffle files of Tarn Orvane, being replaced by a newer copy\n";
    for (const std::string& name : names) both += name + "\n";
    for (const std::string& name : stale) both += name + "\n";
    if (!WriteListReplacing(folder, both)) return PlacedFile::kFailed;
  }

  // A changed list counts as a copy even when every file already matched.
  bool copied = !sameList;
  for (const std::string& name : names) {
    if (SameContents(sourceFolder + name, folder + name)) continue;
    if (!CopyReplacing(sourceFolder + name, folder, name)) return PlacedFile::kFailed;
    copied = true;
  }
  // Stale files are removed only after every new file is in place.
  for (const std::string& name : stale) std::remove((folder + name).c_str());
  // The final list is the source list verbatim, so a later run finds sameList true.
  if (!sameList && !WriteListReplacing(folder, sourceList)) return PlacedFile::kFailed;
  return copied ? PlacedFile::kCopied : PlacedFile::kCurrent;
}

void PlacePagePlayerFiles(const std::string& programFolder, const std::string& outputFolder,
                          const std::string& playerName) {
  // Only the kept outcome is logged here; kFailed, kCopied and kCurrent pass without a message at
  // this level.
  if (PlacePlayerMovie(programFolder, outputFolder, playerName) == PlacedFile::kForeignKept)
    Log(kLogInfo, "Convert file: %s%s is not a player movie of ours and is kept; the page plays its movie with it\n",
        outputFolder.c_str(), playerName.c_str());
  if (PlaceRuffle(programFolder, outputFolder) == PlacedFile::kForeignKept)
    Log(kLogInfo, "Convert file: %s%s is not a Ruffle folder of ours and is kept; the page loads Ruffle from it\n",
        outputFolder.c_str(), kRuffleFolder);
}

}  // namespace tarn
