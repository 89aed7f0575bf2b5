#pragma once
// The start-up checks of what the desktop program needs at run time: the
// playback engine (without it nothing can be previewed) and the encoder
// side (the encoder and post-processing libraries, and the FFmpeg encoders
// the profile catalogue's profiles name). Each failed check becomes one
// information dialog; start-up goes on either way.
#include <string>
#include <vector>

namespace tarn {

class ProfileCatalogue;

struct RuntimeProblem {
  int templateId = 0;  // 163: encoding, 211: preview
  std::string text;    // the dialog's text
};

inline constexpr int kEncodingProblemTemplate = 163;
inline constexpr int kPreviewProblemTemplate = 211;

// Loads each component library from `programFolder` (and unloads it again)
// and looks the encoders up in FFmpeg. Logs what fails.
std::vector<RuntimeProblem> CheckRuntime(const std::string& programFolder, const ProfileCatalogue& catalogue);

// The FFmpeg encoders the profiles' codec values need, in first-seen order.
std::vector<std::string> EncodersNeeded(const ProfileCatalogue& catalogue);

// The texts of the two dialogs for the failures found.
std::string PreviewProblemText(const std::string& cause);
std::string EncodingProblemText(const std::vector<std::string>& missingEncoders, const std::string& libraryCause);

}  // namespace tarn
