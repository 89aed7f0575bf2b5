// The C entry points of libDVDReader.so over one process-wide open disc.
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>

#include "DVDReader.h"
#include "dvd_disc.h"

namespace {

using tarn::dvdreader::Disc;
using tarn::dvdreader::TitleDetails;

// State shared by every entry point; the mutex serialises them, so each call sees `disc` and
// `current` as a consistent pair.
struct Session {
  std::mutex mutex;
  std::unique_ptr<Disc> disc;
  // Points into the disc's title cache, so it must be cleared before `disc` is reset or replaced.
  const TitleDetails* current = nullptr;  // owned by `disc`
  // Kept here so the returned c_str stays valid after the call returns, until GetTitleProblem is
  // called again.
  std::string problem;                    // the text GetTitleProblem handed out last
};

Session& session() {
  // A function-local static, initialised once even with concurrent first calls.
  static Session instance;
  return instance;
}

constexpr char kAbsent = -1;

template <size_t N>
char StreamNumber(const std::array<std::optional<std::string>, N>& streams, int stream) {
  // The stream number reported is the array index itself, so present streams keep their disc
  // numbering, e.g. audio 0 and 2.
  if (stream < 0 || stream >= static_cast<int>(N) || !streams[stream]) return kAbsent;
  return static_cast<char>(stream);
}

template <size_t N>
const char* StreamText(const std::array<std::optional<std::string>, N>& streams, int stream) {
  // Absent streams get a string literal, which stays valid without any owner.
  if (stream < 0 || stream >= static_cast<int>(N) || !streams[stream]) return "";
  return streams[stream]->c_str();
}

template <size_t N>
void WriteStreamCount(const std::array<std::optional<std::string>, N>* streams, void* out) {
  if (!out) return;
  int32_t count = 0;
  if (streams) {
    // Counts present streams, not the highest number plus one: audio 0 and 2 present gives 2.
    for (const auto& stream : *streams) count += stream ? 1 : 0;
  }
  // memcpy writes the four bytes without needing `out` to be aligned for int32_t.
  std::memcpy(out, &count, sizeof count);
}

}  // namespace

extern "C" {

void DVD_DECODER_DisconnectDVD(void) {
  Session& s = session();
  std::lock_guard lock(s.mutex);
  // Cleared before the reset so `current` never points into a freed disc.
  s.current = nullptr;
  s.disc.reset();
}

int DVD_DECODER_ConnectDVD(const char* path) {
  Session& s = session();
  std::lock_guard lock(s.mutex);
  // The old disc is dropped first, so a failed open or a null path leaves no disc open.
  s.current = nullptr;
  s.disc.reset();
  if (!path) return 0;
  s.disc = Disc::Open(path);
  return s.disc ? 1 : 0;
}

void DVD_DECODER_GetTitleNumber2(int* count) {
  Session& s = session();
  std::lock_guard lock(s.mutex);
  if (count) *count = s.disc ? s.disc->TitleCount() : 0;
}

int DVD_DECODER_PLayMovie(int title) {
  Session& s = session();
  std::lock_guard lock(s.mutex);
  // A failed selection clears the current title, so later stream queries report nothing.
  s.current = s.disc ? s.disc->Title(title) : nullptr;
  return s.current ? 1 : 0;
}

void DVD_DECODER_GetTitleInfo(int titleIndex, double* seconds) {
  Session& s = session();
  std::lock_guard lock(s.mutex);
  if (!seconds) return;
  // The index is zero-based here while Disc::Title is 1-based; the current title is left
  // unchanged.
  const TitleDetails* details = s.disc ? s.disc->Title(titleIndex + 1) : nullptr;
  *seconds = details ? details->seconds : 0.0;
}

void DVD_DECODER_GetChapterNumber(int title, int* chapters) {
  Session& s = session();
  std::lock_guard lock(s.mutex);
  if (!chapters) return;
  // Takes a 1-based title, unlike GetTitleInfo, and does not change the current title.
  const TitleDetails* details = s.disc ? s.disc->Title(title) : nullptr;
  *chapters = details ? details->chapters : 0;
}

unsigned char DVD_DECODER_GetAspect(void) {
  Session& s = session();
  std::lock_guard lock(s.mutex);
  return s.current ? s.current->aspect : 0xFF;
}

void DVD_DECODER_GetPictureSize(int* width, int* height) {
  Session& s = session();
  std::lock_guard lock(s.mutex);
  if (width) *width = s.current ? s.current->picture.width : 0;
  if (height) *height = s.current ? s.current->picture.height : 0;
}

void DVD_DECODER_GetAngles(int* current, int* count) {
  Session& s = session();
  std::lock_guard lock(s.mutex);
  // Only the angle count comes from the disc; the current angle is fixed at 1 once a title is
  // selected.
  if (current) *current = s.current ? 1 : 0;
  if (count) *count = s.current ? s.current->angles : 0;
}

void DVD_DECODER_GetAudioTracks(void* out) {
  Session& s = session();
  std::lock_guard lock(s.mutex);
  WriteStreamCount(s.current ? &s.current->audio : nullptr, out);
}

void DVD_DECODER_GetSubtitles(void* out) {
  Session& s = session();
  std::lock_guard lock(s.mutex);
  WriteStreamCount(s.current ? &s.current->subtitles : nullptr, out);
}

char DVD_DECODER_GetAudioStreams(int stream) {
  Session& s = session();
  std::lock_guard lock(s.mutex);
  return s.current ? StreamNumber(s.current->audio, stream) : kAbsent;
}

const char* DVD_DECODER_GetAudioStream(int stream) {
  Session& s = session();
  std::lock_guard lock(s.mutex);
  return s.current ? StreamText(s.current->audio, stream) : "";
}

char DVD_DECODER_GetStreams(int stream) {
  Session& s = session();
  std::lock_guard lock(s.mutex);
  return s.current ? StreamNumber(s.current->subtitles, stream) : kAbsent;
}

const char* DVD_DECODER_GetStream(int stream) {
  Session& s = session();
  std::lock_guard lock(s.mutex);
  return s.current ? StreamText(s.current->subtitles, stream) : "";
}

const char* DVD_DECODER_GetTitleProblem(int title) {
  Session& s = session();
  std::lock_guard lock(s.mutex);
  // The text is kept in the session so the pointer outlives this call.
  s.problem = s.disc ? s.disc->TitleProblem(title) : "no disc is open";
  return s.problem.c_str();
}

}  // extern "C"
