#pragma once
// The DVD information library, loaded from the program folder and called
// through its C entry points (declared with their types in the library's
// own header). It holds one open disc and one current title.
#include <cstdint>
#include <string>

#include "components/DVDReader/DVDReader.h"
#include "platform/dynamic_library.h"

namespace tarn {

class DvdReaderLibrary {
 public:
  static constexpr const char* kFileName = "libDVDReader.so";

  // Loads the library from `programFolder`; false (with Error()) when the
  // file or one of its entry points is missing.
  bool Load(const std::string& programFolder);
  bool IsLoaded() const { return loaded_; }
  const std::string& Error() const { return error_; }

  void DisconnectDVD() const;
  bool ConnectDVD(const std::string& discPath) const;
  int GetTitleNumber() const;
  // True when the 1-based title is selected and usable.
  bool PlayMovie(int titleNumber) const;
  // Why the 1-based title cannot be used, naming the damaged or missing
  // file; empty when it can.
  std::string TitleProblem(int titleNumber) const;
  double GetTitleInfo(int titleIndex) const;
  int GetChapterNumber(int titleNumber) const;
  uint8_t GetAspect() const;
  // The current title's source picture size from its IFO video attributes
  // (e.g. 720x576, 352x288); 0 x 0 when unknown.
  void GetPictureSize(int* width, int* height) const;
  void GetAngles(int* current, int* count) const;
  void GetAudioTracks() const;
  void GetSubtitles() const;
  // False when the stream is not present in the current title.
  bool HasAudioStream(int stream) const;
  std::string AudioStreamName(int stream) const;
  bool HasSubtitleStream(int stream) const;
  std::string SubtitleStreamName(int stream) const;

 private:
  platform::DynamicLibrary library_;
  bool loaded_ = false;
  std::string error_;

  DVD_DECODER_DisconnectDVDFn disconnect_ = nullptr;
  DVD_DECODER_ConnectDVDFn connect_ = nullptr;
  DVD_DECODER_GetTitleNumber2Fn titleNumber_ = nullptr;
  DVD_DECODER_PLayMovieFn playMovie_ = nullptr;
  DVD_DECODER_GetTitleInfoFn titleInfo_ = nullptr;
  DVD_DECODER_GetChapterNumberFn chapterNumber_ = nullptr;
  DVD_DECODER_GetAspectFn aspect_ = nullptr;
  DVD_DECODER_GetPictureSizeFn pictureSize_ = nullptr;
  DVD_DECODER_GetAnglesFn angles_ = nullptr;
  DVD_DECODER_GetAudioTracksFn audioTracks_ = nullptr;
  DVD_DECODER_GetSubtitlesFn subtitles_ = nullptr;
  DVD_DECODER_GetAudioStreamsFn audioStreams_ = nullptr;
  DVD_DECODER_GetAudioStreamFn audioStream_ = nullptr;
  DVD_DECODER_GetStreamsFn subStreams_ = nullptr;
  DVD_DECODER_GetStreamFn subStream_ = nullptr;
  DVD_DECODER_GetTitleProblemFn titleProblem_ = nullptr;
};

}  // namespace tarn
