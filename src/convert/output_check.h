#pragma once
// Whether a conversion's output is usable, judged by what it holds: it opens
// as a media file, has the streams the profile asks for and holds playing
// time. Its size only decides for an empty or missing file.
#include <cstdint>
#include <string>

namespace tarn {

struct OutputVerdict {
  bool usable = false;
  std::string reason;    // why it is not usable
  int64_t bytes = 0;     // 0 when missing
  double seconds = 0.0;  // the longest stream's playing time
};

// `wantVideo`: the profile writes pictures (every format but the audio-only
// ones); every profile writes sound.
OutputVerdict JudgeOutput(const std::string& path, bool wantVideo, bool wantAudio);

// The profile formats that carry sound only.
bool IsSoundOnlyFormat(const std::string& format);

}  // namespace tarn
