// tarn-orvane-cli: the converter's core without a window.
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "app/crash_report.h"
#include "app/link_info.h"
#include "app/log.h"
#include "app/settings.h"
#include "cli/cli_context.h"
#include "cli/command_setup.h"
#include "cli/rip_main.h"
#include "platform/paths.h"
#include "profiles/profile_catalogue.h"

namespace tarn::cli {
namespace {

// A printf format: its one %s takes kRipUsage, so the rip command's lines sit between these
// commands and the options.
constexpr const char* kUsage =
    "Usage: tarn-orvane-cli [--home DIR] [--verbose] COMMAND [OPTIONS]\n"
    "\n"
    "Commands:\n"
    "  profiles [--json]           list the output profile catalogue\n"
    "  settings [--json] [--save]  show the settings; --save writes Settings.ini back\n"
    "  list DISC [--json]          list the titles of a DVD (folder, ISO image or device)\n"
    "  seek DISC --title N [--json]\n"
    "                              bring playback to title N as the title ripper does\n"
    "  play DISC [--title N] [--seconds S] [--clock 0|1] [--json]\n"
    "                              play S seconds of disc time and count what was decoded\n"
    "%s"
    "\n"
    "Options:\n"
    "  --home DIR   settings folder (default: $TARN_ORVANE_HOME, else ~/.config/tarn-orvane)\n"
    "  --verbose    show the program's log records on stderr\n"
    "  --help       show this help\n"
    "  --version    show the version\n";

}  // namespace

int UsageError(const std::string& message) {
  std::fprintf(stderr, "tarn-orvane-cli: %s\n", message.c_str());
  return kExitUsage;
}

// A rip command line is recognised first and handed whole to RipMain, so none of the parsing below
// ever sees it.
int Main(int argc, char** argv) {
  if (IsRipCommandLine(argc, argv)) return RipMain(argc, argv);
  CliContext ctx;
  ctx.programFolder = platform::ProgramFolder();
  std::string command;
  CommonOptions common;
  bool save = false;
  // Options and words may come in any order. The first word that is not an option is the command,
  // and later words are its arguments. Example: "list --json /dev/sr0" gives command list, args
  // [/dev/sr0] and json true.
  for (int i = 1; i < argc; ++i) {
    // Common options are tried first; TakeCommonOption may move i past the value of --home.
    const CommonOption taken = TakeCommonOption(argc, argv, i, common);
    if (taken == CommonOption::kMissingValue) return UsageError(kHomeNeedsFolder);
    if (taken == CommonOption::kTaken) continue;
    const std::string arg = argv[i];
    // --help and --version end the run with 0 as soon as they are met, so nothing after them on
    // the line is checked.
    if (arg == "--help" || arg == "-h") {
      std::printf(kUsage, kRipUsage);
      return kExitOk;
    } else if (arg == "--version") {
      std::printf("%s\n", ReadLinkInfo(ctx.programFolder, "Version").c_str());
      return kExitOk;
    } else if (arg == "--save") {
      save = true;
    } else if (arg == "--title" || arg == "--seconds" || arg == "--clock") {
      if (++i >= argc) return UsageError(arg + " needs a value");
      ctx.values[arg.substr(2)] = argv[i];
    } else if (arg.size() > 1 && arg[0] == '-') {
      return UsageError("unknown option " + arg + " (see --help)");
    } else if (command.empty()) {
      command = arg;
    } else {
      ctx.args.push_back(arg);
    }
  }
  // All usage checks come before LoadCommandSettings, so a bad line never loads settings or
  // changes the environment.
  if (command.empty()) return UsageError("no command given (see --help)");
  if (command != "profiles" && command != "settings" && command != "list" && command != "seek" &&
      command != "play")
    return UsageError("unknown command " + command + " (see --help)");
  if (save && command != "settings") return UsageError("--save belongs to the settings command");
  if (!ctx.values.empty() && command != "seek" && command != "play")
    return UsageError("--title, --seconds and --clock belong to the seek and play commands");

  // Only play keeps a real sound driver; every other command gets the silent one.
  LoadCommandSettings(ctx, common, /*silentSound=*/command != "play");

  // profiles and settings reject arguments here; seek, play and list check their own.
  if (command == "profiles") return ctx.args.empty() ? RunProfiles(ctx) : UsageError("profiles takes no argument");
  if (command == "settings") return ctx.args.empty() ? RunSettings(ctx, save) : UsageError("settings takes no argument");
  if (command == "seek") return RunSeek(ctx);
  if (command == "play") return RunPlay(ctx);
  // The command check above leaves list as the only command that reaches this line.
  return RunList(ctx);
}

}  // namespace tarn::cli

int main(int argc, char** argv) {
  // A crash leaves its report on stderr (no log viewer runs here).
  tarn::InstallCrashFilter(tarn::platform::ProgramFolder());
  return tarn::cli::Main(argc, argv);
}
