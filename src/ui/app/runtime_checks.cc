/*
 * Runs the start-up checks and builds their dialog texts. Encoder names come from the profiles'
 * video and audio codec values and are looked up in the linked FFmpeg. The encoder and
 * post-processing libraries are each opened once. Both kinds of failure merge into at most one
 * encoding problem. The playback engine is then loaded and unloaded, and a failure adds one
 * preview problem.
 */
#include "ui/app/runtime_checks.h"

#include <algorithm>

extern "C" {
#include <libavcodec/avcodec.h>
}

#include "app/log.h"
#include "convert/encoder_library.h"
#include "convert/post_process.h"
#include "platform/dynamic_library.h"
#include "playback/engine_library.h"
#include "profiles/profile_catalogue.h"

namespace tarn {

namespace {

// The FFmpeg encoder behind a profile's codec value, as the encoder library
// chooses it; empty for "None" and for values it does not encode (the
// profile reader reports those). AMR-NB is written as AAC first and
// converted by the post-processing library with its own AMR-NB encoder.
std::string EncoderFor(const std::string& codec) {
  // For example "h264" needs libx264, "amr_nb" needs aac, and "pcm_s16le" keeps its own name.
  if (codec == "h264") return "libx264";
  if (codec == "mp3") return "libmp3lame";
  if (codec == "amr_nb") return "aac";
  if (codec == "mpeg4" || codec == "h263" || codec == "flv" || codec == "aac" || codec == "pcm_s16be" ||
      codec == "pcm_s16le")
    return codec;
  return "";
}

// The item's own value is added first, then each list entry's. Empty results and repeats are
// dropped, which keeps first-seen order.
void AddEncoders(const ProfileValueItem& item, std::vector<std::string>& out) {
  auto add = [&out](const std::string& codec) {
    std::string encoder = EncoderFor(codec);
    if (!encoder.empty() && std::find(out.begin(), out.end(), encoder) == out.end()) out.push_back(encoder);
  };
  add(item.value);
  for (const auto& entry : item.valueList) add(entry->value);
}

// Opens and closes one component library; the loader's message when it fails.
std::string LibraryProblem(const std::string& programFolder, const char* name) {
  platform::DynamicLibrary library;
  // An empty result means the library opened; any loader text means it did not.
  if (library.Open(programFolder + name)) return {};
  return library.Error();
}

}  // namespace

// Every profile's video codecs are gathered before its audio codecs, in catalogue order.
std::vector<std::string> EncodersNeeded(const ProfileCatalogue& catalogue) {
  std::vector<std::string> encoders;
  for (const auto& profile : catalogue.profiles) {
    AddEncoders(profile->videoCodec, encoders);
    AddEncoders(profile->audioCodec, encoders);
  }
  return encoders;
}

std::string PreviewProblemText(const std::string& cause) {
  return "To preview video please install the playback engine " + std::string(kEngineLibraryName) +
         " and the libraries it needs (libdvdnav, FFmpeg). And restart software.\n\n" + cause;
}

// For missing {"libx264","libmp3lame"} the text ends "FFmpeg with the encoders: libx264
// libmp3lame.". With none missing it asks for "the encoder libraries again." The library causes
// follow after a blank line.
std::string EncodingProblemText(const std::vector<std::string>& missingEncoders, const std::string& libraryCause) {
  std::string text = "To encode video and audio files should install ";
  if (!missingEncoders.empty()) {
    text += "FFmpeg with the encoders:";
    for (const std::string& encoder : missingEncoders) text += " " + encoder;
    text += ".";
  } else {
    text += "the encoder libraries again.";
  }
  if (!libraryCause.empty()) text += "\n\n" + libraryCause;
  return text;
}

std::vector<RuntimeProblem> CheckRuntime(const std::string& programFolder, const ProfileCatalogue& catalogue) {
  std::vector<RuntimeProblem> problems;

  std::vector<std::string> missing;
  // A null result means the linked FFmpeg has no encoder of that name.
  for (const std::string& encoder : EncodersNeeded(catalogue))
    if (!avcodec_find_encoder_by_name(encoder.c_str())) missing.push_back(encoder);
  std::string libraryCause;
  // Both libraries are always tried, and their messages are joined one per line.
  for (const char* name : {kEncoderLibraryName, kPostProcessLibraryName}) {
    std::string problem = LibraryProblem(programFolder, name);
    if (!problem.empty()) libraryCause += (libraryCause.empty() ? "" : "\n") + problem;
  }
  // One dialog covers every missing encoder and library, however many there are.
  if (!missing.empty() || !libraryCause.empty()) {
    for (const std::string& encoder : missing) Log(1, "FFmpeg has no encoder %s\n", encoder.c_str());
    if (!libraryCause.empty()) Log(1, "Encoder libraries cannot be loaded: %s\n", libraryCause.c_str());
    problems.push_back({kEncodingProblemTemplate, EncodingProblemText(missing, libraryCause)});
  }

  EngineLibrary engine;
  if (!engine.Load(programFolder)) {
    Log(0, "Could not load the playback engine %s, so user must install its libraries: %s\n", kEngineLibraryName,
        engine.Error().c_str());
    problems.push_back({kPreviewProblemTemplate, PreviewProblemText(engine.Error())});
  }
  // Unload runs on both paths, so the engine is never left loaded by the check.
  engine.Unload();
  return problems;
}

}  // namespace tarn
