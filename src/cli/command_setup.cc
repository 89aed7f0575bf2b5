#include "cli/command_setup.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

extern "C" {
#include <libavutil/log.h>
}

#include "app/log.h"
#include "app/settings.h"
#include "platform/paths.h"
#include "profiles/profile_catalogue.h"

namespace tarn::cli {

namespace {

// The engine and the encoder run in this process, so FFmpeg's process-wide
// log level (the encoders' statistics) and SDL's sound driver (ALSA's
// complaints on a machine without a sound card) are the front end's to set.
void QuietMediaLibraries(bool verbose, bool silentSound) {
  av_log_set_level(verbose ? AV_LOG_INFO : AV_LOG_ERROR);
  if (silentSound) ::setenv("SDL_AUDIODRIVER", "dummy", 0);
}

}  // namespace

CommonOption TakeCommonOption(int argc, char** argv, int& i, CommonOptions& options) {
  const std::string arg = argv[i];
  if (arg == "--verbose") {
    options.verbose = true;
  } else if (arg == "--json") {
    options.json = true;
  } else if (arg == "--home") {
    if (i + 1 >= argc) return CommonOption::kMissingValue;
    options.home = argv[++i];
  } else {
    return CommonOption::kNotCommon;
  }
  return CommonOption::kTaken;
}

void LoadCommandSettings(CliContext& ctx, const CommonOptions& options, bool silentSound) {
  const bool verbose = options.verbose;
  ctx.json = options.json;
  if (!options.home.empty()) ::setenv("TARN_ORVANE_HOME", options.home.c_str(), 1);
  ctx.settingsFolder = platform::SettingsFolder();
  if (verbose) {
    AddLogObserver([](int level, const std::string& text) {
      std::fprintf(stderr, "[%d] %s%s", level, text.c_str(), (!text.empty() && text.back() == '\n') ? "" : "\n");
    });
  }
  QuietMediaLibraries(verbose, silentSound);

  AppSettings& settings = Settings();
  settings = AppSettings();
  ProfileCatalogue& catalogue = Catalogue();
  LoadSettings(settings, catalogue, ctx.programFolder, ctx.settingsFolder, static_cast<int64_t>(std::time(nullptr)));
  for (const SkippedProfileFile& skipped : catalogue.Skipped())
    std::fprintf(stderr, "tarn-orvane-cli: %s\n", skipped.Message().c_str());
  if (!catalogue.LoadProblem().empty())
    std::fprintf(stderr, "tarn-orvane-cli: %s\n", catalogue.LoadProblem().c_str());
  // The saved profile's file may be among the skipped ones: the profile that
  // stands in for it changes what a conversion makes, so say which it is.
  if (const AVOutputProfile* current = catalogue.CurrentProfile(); current && current->listIndex != settings.profilesIndex)
    std::fprintf(stderr, "tarn-orvane-cli: the saved profile %d is not in the catalogue; profile %d (%s) is used\n",
                 settings.profilesIndex, current->listIndex, current->descShort.c_str());
  ctx.settings = &settings;
  ctx.catalogue = &catalogue;
}

}  // namespace tarn::cli
