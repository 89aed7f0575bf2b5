/*
 * Holds helpers for tests: scratch folders under the build tree, whole-file reads and writes, and
 * a log observer that stores records behind a mutex. There are also process helpers built on
 * fork/execv, waitpid and std::system. The last two helpers copy the authored disc "short" and
 * damage the copy. One zeroes a stretch of its VOB and works out the playback times involved. The
 * other enlarges the cell count of a program chain in the IFO and its BUP.
 */
#include "test_support.h"

#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "app/log.h"
#include "test_paths.h"


namespace tarn::test {

TempDir::TempDir() {
  std::string base = std::string(BinaryDirPath()) + "tmp/";
  std::filesystem::create_directories(base);
  std::string pattern = base + "t-XXXXXX";
  // mkdtemp replaces the XXXXXX in place, which is why the string's own buffer is passed.
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern + "/";
}

TempDir::~TempDir() {
  std::error_code ec;
  // The error_code overload keeps the destructor from throwing.
  std::filesystem::remove_all(path_, ec);
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  // Parent folders are created first; an existing file is truncated.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

bool FileExistsForTest(const std::string& path) {
  std::error_code ec;
  return std::filesystem::exists(path, ec);
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::string ProgramDir() { return ProgramDirPath(); }
std::string SourceDir() { return SourceDirPath(); }

LogCapture::LogCapture() {
  // Every access to records_ takes mutex_, both in this observer and in records() and Contains().
  handle_ = AddLogObserver([this](int level, const std::string& text) {
    std::lock_guard<std::mutex> lock(mutex_);
    records_.emplace_back(level, text);
  });
}

// Removing the observer stops it from being called with a dangling this.
LogCapture::~LogCapture() { RemoveLogObserver(handle_); }

std::vector<std::pair<int, std::string>> LogCapture::records() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return records_;
}

bool LogCapture::Contains(const std::string& text) const {
  std::lock_guard<std::mutex> lock(mutex_);
  for (const auto& r : records_)
    if (r.second.find(text) != std::string::npos) return true;
  return false;
}

namespace {

uint32_t BigEndian(const std::string& bytes, size_t at, int count) {
  uint32_t value = 0;
  // Bytes are read most significant first: bytes 01 02 with count 2 give 258. at() throws past the
  // end.
  for (int i = 0; i < count; ++i) value = value << 8 | static_cast<uint8_t>(bytes.at(at + static_cast<size_t>(i)));
  return value;
}

}  // namespace

std::string Quote(const std::string& s) {
  std::string q = "'";
  // Each quote becomes '\'', which closes the quoting, adds an escaped quote and reopens it: it's
  // becomes 'it'\''s'.
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

int StartDesktopProgram(const std::string& program, const std::string& home, const std::vector<std::string>& args) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::setenv("TARN_ORVANE_HOME", home.c_str(), 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    // execv takes char* const[] and does not modify the strings, hence the const_cast.
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  // On a fork failure this is -1; the child reaches _exit(127) only if execv fails.
  return pid;
}

int WaitExit(int pid) {
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid) return -1;
  // A child killed by signal 9 gives 137.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

RunResult Shell(const std::string& command) {
  TempDir io;
  // Parentheses apply the redirections to the whole command list. io and its files are removed
  // when Shell returns.
  const int raw = std::system(("(" + command + ") >" + io / "out" + " 2>" + io / "err" + " </dev/null").c_str());
  RunResult r;
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  r.out = ReadFile(io / "out");
  r.err = ReadFile(io / "err");
  return r;
}

ZeroedCopy ShortWithZeros(const TempDir& into, const std::string& discs, double fraction, double titleSeconds) {
  const std::string disc = into / "zeros";
  std::error_code ec;
  std::filesystem::copy(discs + "short", disc, std::filesystem::copy_options::recursive, ec);
  if (ec) return {};
  const std::string vob = disc + "/VIDEO_TS/VTS_01_1.VOB";
  const std::string bytes = ReadFile(vob);
  // The start is rounded down to a 2048-byte sector: size 1,000,000 with fraction 0.5 gives
  // 499712.
  const uint64_t from = static_cast<uint64_t>(static_cast<double>(bytes.size()) * fraction) / 2048 * 2048;
  const uint64_t to = from + (1 << 20);
  // Title 1's VOBUs: each navigation pack's start time (PCI vobu_s_ptm at
  // 0x39, 90 kHz) from the title's first one on, until title 2's stamps
  // start anew.
  ZeroedCopy copy{disc, 0.0, 0.0, titleSeconds};
  double lastBefore = 0.0, firstInside = titleSeconds;
  uint32_t first = 0, last = 0;
  for (size_t at = 0; at + 2048 <= bytes.size(); at += 2048) {
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data() + at);
    if (!(b[38] == 0 && b[39] == 0 && b[40] == 1 && b[41] == 0xBF)) continue;  // PCI packet of a NAV pack
    const uint32_t ptm = (uint32_t(b[0x39]) << 24) | (b[0x3A] << 16) | (b[0x3B] << 8) | b[0x3C];
    // The first pack's stamp is the zero point; a stamp no later than the previous one means title
    // 2 has begun.
    if (at == 0) first = ptm;
    else if (ptm <= last) break;
    last = ptm;
    const double seconds = (ptm - first) / 90000.0;
    // Packs before the zeros keep the latest time, packs inside keep the earliest, and packs after
    // give resume as the earliest.
    if (at < from) lastBefore = seconds;
    else if (at < to) firstInside = std::min(firstInside, seconds);
    else copy.resume = std::min(copy.resume, seconds);
  }
  // With resume 12.0, firstInside 10.5 and lastBefore 10.0, least is 1.5 and most is 2.0.
  copy.least = copy.resume - firstInside;
  copy.most = copy.resume - lastBefore;
  // Opening for both reading and writing overwrites in place without truncating the file.
  std::fstream file(vob, std::ios::in | std::ios::out | std::ios::binary);
  file.seekp(static_cast<std::streamoff>(from));
  const std::string zeros(to - from, '\0');
  file.write(zeros.data(), static_cast<std::streamsize>(zeros.size()));
  return file ? copy : ZeroedCopy{};
}

std::string ShortWithChainPastItsTable(const TempDir& into, const std::string& discs) {
  const std::string disc = into / "chain-past-table";
  std::error_code ec;
  std::filesystem::copy(discs + "short", disc, std::filesystem::copy_options::recursive, ec);
  if (ec) return {};
  // The IFO and its backup copy are changed in the same way.
  for (const char* name : {"/VIDEO_TS/VTS_01_0.IFO", "/VIDEO_TS/VTS_01_0.BUP"}) {
    std::string ifo = ReadFile(disc + name);
    // The program chain table: its sector at 0xCC; a count, the table's last
    // byte at +4, then 8-byte pointers whose chain start lies at +4.
    const size_t table = size_t{BigEndian(ifo, 0xCC, 4)} * 2048;
    const size_t chains = BigEndian(ifo, table, 2);
    const size_t end = table + BigEndian(ifo, table + 4, 4) + 1;
    // Pointer i sits at table + 8*i, so with 2 chains the last chain's start is read at table +
    // 20.
    const size_t chain = table + BigEndian(ifo, table + 8 * chains + 4, 4);
    const size_t cells = chain + BigEndian(ifo, chain + 0xE8, 2);
    // Just enough 24-byte cells to cross the table's end, within the file.
    const size_t claimed = (end - cells) / 24 + 2;
    // The count must fit the single byte it is written to, and the claimed cells must stay inside
    // the file.
    if (chains < 1 || claimed > 255 || cells + 24 * claimed > ifo.size()) return {};
    ifo[chain + 3] = static_cast<char>(claimed);
    WriteFile(disc + name, ifo);
  }
  // Unlike the empty result on failure, the path is returned with a trailing "/".
  return disc + "/";
}

}  // namespace tarn::test
