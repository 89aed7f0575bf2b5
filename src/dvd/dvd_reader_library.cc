/*
 * Wraps the DVD reader library loaded at run time. Load opens the file and resolves each entry
 * point into a function-pointer member. Every wrapper calls its pointer only while loaded_ is set
 * and otherwise returns a fixed default. The open disc and the current title live inside the
 * library, so the title queries answer for whatever title ConnectDVD and PlayMovie last left
 * current.
 */
#include "dvd/dvd_reader_library.h"

namespace tarn {
namespace {

// Resolves one entry point. Only the first missing name is written to error, so later misses do
// not overwrite it.
template <typename Fn>
bool Bind(const platform::DynamicLibrary& lib, const char* name, Fn& fn, std::string& error) {
  fn = lib.Entry<Fn>(name);
  if (!fn && error.empty()) error = std::string("entry point ") + name + " not found";
  return fn != nullptr;
}

}  // namespace

bool DvdReaderLibrary::Load(const std::string& programFolder) {
  // Both are reset first, so a failed reload leaves the wrapper unloaded and reports only this
  // attempt's error.
  loaded_ = false;
  error_.clear();
  if (!library_.Open(programFolder + kFileName)) {
    error_ = library_.Error();
    return false;
  }
  // Each bind still runs after an earlier failure. Pointers that did resolve stay set, but loaded_
  // false keeps every wrapper from calling them.
  bool ok = true;
  ok &= Bind(library_, "DVD_DECODER_DisconnectDVD", disconnect_, error_);
  ok &= Bind(library_, "DVD_DECODER_ConnectDVD", connect_, error_);
  ok &= Bind(library_, "DVD_DECODER_GetTitleNumber2", titleNumber_, error_);
  ok &= Bind(library_, "DVD_DECODER_PLayMovie", playMovie_, error_);
  ok &= Bind(library_, "DVD_DECODER_GetTitleInfo", titleInfo_, error_);
  ok &= Bind(library_, "DVD_DECODER_GetChapterNumber", chapterNumber_, error_);
  ok &= Bind(library_, "DVD_DECODER_GetAspect", aspect_, error_);
  ok &= Bind(library_, "DVD_DECODER_GetPictureSize", pictureSize_, error_);
  ok &= Bind(library_, "DVD_DECODER_GetAngles", angles_, error_);
  ok &= Bind(library_, "DVD_DECODER_GetAudioTracks", audioTracks_, error_);
  ok &= Bind(library_, "DVD_DECODER_GetSubtitles", subtitles_, error_);
  ok &= Bind(library_, "DVD_DECODER_GetAudioStreams", audioStreams_, error_);
  ok &= Bind(library_, "DVD_DECODER_GetAudioStream", audioStream_, error_);
  ok &= Bind(library_, "DVD_DECODER_GetStreams", subStreams_, error_);
  ok &= Bind(library_, "DVD_DECODER_GetStream", subStream_, error_);
  ok &= Bind(library_, "DVD_DECODER_GetTitleProblem", titleProblem_, error_);
  loaded_ = ok;
  return ok;
}

void DvdReaderLibrary::DisconnectDVD() const {
  if (loaded_) disconnect_();
}

bool DvdReaderLibrary::ConnectDVD(const std::string& discPath) const {
  // Any nonzero result from the library counts as connected.
  return loaded_ && connect_(discPath.c_str()) != 0;
}

int DvdReaderLibrary::GetTitleNumber() const {
  int count = 0;
  if (loaded_) titleNumber_(&count);
  return count;
}

// Only a result of exactly 1 counts as success.
bool DvdReaderLibrary::PlayMovie(int titleNumber) const { return loaded_ && playMovie_(titleNumber) == 1; }

std::string DvdReaderLibrary::TitleProblem(int titleNumber) const {
  // A null text, or an unloaded library, yields an empty string.
  const char* text = loaded_ ? titleProblem_(titleNumber) : nullptr;
  return text ? text : "";
}

double DvdReaderLibrary::GetTitleInfo(int titleIndex) const {
  double seconds = 0.0;
  if (loaded_) titleInfo_(titleIndex, &seconds);
  return seconds;
}

int DvdReaderLibrary::GetChapterNumber(int titleNumber) const {
  int chapters = 0;
  if (loaded_) chapterNumber_(titleNumber, &chapters);
  return chapters;
}

uint8_t DvdReaderLibrary::GetAspect() const { return loaded_ ? aspect_() : 1; }

void DvdReaderLibrary::GetPictureSize(int* width, int* height) const {
  *width = 0;
  *height = 0;
  if (loaded_) pictureSize_(width, height);
}

void DvdReaderLibrary::GetAngles(int* current, int* count) const {
  *current = 1;
  *count = 1;
  if (loaded_) angles_(current, count);
}

// The count the library writes is discarded; the call is made for its effect inside the library.
void DvdReaderLibrary::GetAudioTracks() const {
  uint32_t unused = 0;
  if (loaded_) audioTracks_(&unused);
}

void DvdReaderLibrary::GetSubtitles() const {
  uint32_t unused = 0;
  if (loaded_) subtitles_(&unused);
}

bool DvdReaderLibrary::HasAudioStream(int stream) const {
  // The result is read as a signed char, and -1 (byte 0xFF) marks a stream that is absent.
  return loaded_ && static_cast<signed char>(audioStreams_(stream)) != -1;
}

std::string DvdReaderLibrary::AudioStreamName(int stream) const {
  const char* text = loaded_ ? audioStream_(stream) : nullptr;
  return text ? text : "";
}

bool DvdReaderLibrary::HasSubtitleStream(int stream) const {
  return loaded_ && static_cast<signed char>(subStreams_(stream)) != -1;
}

std::string DvdReaderLibrary::SubtitleStreamName(int stream) const {
  const char* text = loaded_ ? subStream_(stream) : nullptr;
  return text ? text : "";
}

}  // namespace tarn
