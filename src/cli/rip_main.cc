/*
 * Entry point for the "rip" command line: IsRipCommandLine tells whether argv asks for it, and
 * RipMain splits argv into common options and the command's own arguments, loads the settings and
 * runs RunRip. Both walk argv through TakeCommonOption, so common options may stand before the
 * command word. kRipUsage is the one-entry line for the general usage text, and kRipHelp is the
 * full "rip --help" text.
 */
#include "cli/rip_main.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>

#include "app/log.h"
#include "app/settings.h"
#include "cli/cli_context.h"
#include "cli/command_setup.h"
#include "platform/paths.h"
#include "profiles/profile_catalogue.h"

namespace tarn::cli {

const char* const kRipUsage =
    "  rip DISC [--title N]... [--profile ID] [--start T] [--end T] [--yes] [--json] [options]\n"
    "                              convert titles (default: the main movie); see \"rip --help\"\n";

namespace {

constexpr const char* kRipHelp =
    "Usage: tarn-orvane-cli [--home DIR] [--verbose] rip DISC [OPTIONS]\n"
    "\n"
    "Converts titles of a DVD (VIDEO_TS folder, ISO image or device) with the current or chosen\n"
    "profile, one after another. Existing files are never overwritten: a taken name gets \"_0\", \"_1\"...\n"
    "\n"
    "Titles and range:\n"
    "  --title N            convert title N (repeatable; default: the main movie)\n"
    "  --start T, --end T   convert only from T to T (seconds, or hh:mm:ss)\n"
    "  --audio K            audio stream K (as \"list\" shows it)\n"
    "  --subtitle K|none    subtitle stream K burnt into the picture, or none\n"
    "  --angle A            angle A (1, 2, ...)\n"
    "  --crop X,Y,W,H       crop rectangle in source pixels\n"
    "  --name M             movie title: outputs are named M[N].ext\n"
    "\n"
    "Profile (see \"profiles\"; the value texts as listed there):\n"
    "  --profile ID         the output profile\n"
    "  --video-codec, --video-size, --video-bitrate, --frame-rate, --tv-mode, --audio-codec,\n"
    "  --audio-bitrate, --sample-rate, --channels, --aspect-rate TEXT\n"
    "  --quick POS          quick setting by position\n"
    "  --volume PCT         audio volume in percent\n"
    "\n"
    "Output:\n"
    "  --output-folder DIR  where the files go (default: the settings' output folder)\n"
    "  --aspect keep|zoom   keep the picture aspect or zoom to full screen\n"
    "  --threads N          encoder threads (1..8)\n"
    "  --author, --album, --genre, --year, --comment, --track TEXT   metadata\n"
    "  --yes                go on when the free space looks too small\n"
    "  --json               print the results as one JSON document\n"
    "\n"
    "Prints \"Completed PATH\" or \"Failed TITLE REASON\" per title; Ctrl-C stops (the partial file is\n"
    "deleted). Parts of a damaged disc that cannot be read are skipped and the rest is kept: when more\n"
    "than a second of the title is missing the line reads \"Incomplete PATH (S s of the title could not\n"
    "be read from the disc)\" (JSON: status \"Incomplete\", missingSeconds), and the log names the\n"
    "missing stretches.\n"
    "Exit status: 0 all completed, 1 a title failed, 2 usage error or no valid disc, 3 all converted but\n"
    "parts of a title could not be read (see above), 128+N stopped by signal N (130 Ctrl-C, 143 SIGTERM).\n";

}  // namespace

// True only when the first argument that is not a common option is exactly "rip". A common option
// lacking its value, or no other argument at all, gives false.
bool IsRipCommandLine(int argc, char** argv) {
  CommonOptions ignored;
  for (int i = 1; i < argc; ++i) {
    const CommonOption taken = TakeCommonOption(argc, argv, i, ignored);
    if (taken == CommonOption::kMissingValue) return false;
    if (taken == CommonOption::kNotCommon) return std::string(argv[i]) == "rip";
  }
  return false;
}

int RipMain(int argc, char** argv) {
  CliContext ctx;
  ctx.programFolder = platform::ProgramFolder();
  CommonOptions common;
  bool commandSeen = false;
  for (int i = 1; i < argc; ++i) {
    const CommonOption taken = TakeCommonOption(argc, argv, i, common);
    // A common option without its value is a usage error, even when --help comes later.
    if (taken == CommonOption::kMissingValue) return UsageError(kHomeNeedsFolder);
    if (taken == CommonOption::kTaken) continue;
    const std::string arg = argv[i];
    // Help wins wherever it stands and returns before any settings load.
    if (arg == "--help" || arg == "-h") {
      std::fputs(kRipHelp, stdout);
      return kExitOk;
    } else if (arg == "rip" && !commandSeen) {
      commandSeen = true;
    } else {
      commandSeen = true;
      ctx.args.push_back(arg);
      // An option's value is taken as it stands, even when it starts with "-".
      if (arg.size() > 2 && arg.rfind("--", 0) == 0 && arg != "--yes" && i + 1 < argc) ctx.args.push_back(argv[++i]);
    }
  }

  // Loading only after the walk puts common options from anywhere on the line in force first.
  LoadCommandSettings(ctx, common, /*silentSound=*/true);
  return RunRip(ctx);
}

}  // namespace tarn::cli
