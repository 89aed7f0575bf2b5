#pragma once
// What every command does before its own work: the settings folder, the
// log records on stderr with --verbose, the media libraries kept quiet, and
// the settings and profile catalogue loaded into the context.
#include <string>

#include "cli/cli_context.h"

namespace tarn::cli {

// The options every command takes, wherever they stand on the line.
struct CommonOptions {
  std::string home;  // --home DIR: the settings folder; empty: the default
  bool verbose = false;
  bool json = false;
};

enum class CommonOption { kNotCommon, kTaken, kMissingValue };

// When argv[i] is a common option, takes it into `options` and moves i past
// its value. The one place these options are parsed.
CommonOption TakeCommonOption(int argc, char** argv, int& i, CommonOptions& options);
// The usage line for kMissingValue.
inline constexpr const char* kHomeNeedsFolder = "--home needs a folder";

// Sets ctx.json and, when `options.home` is not empty, the settings folder.
// Conversions and seeks play no sound, so with `silentSound` they use SDL's
// silent driver unless the user chose one.
void LoadCommandSettings(CliContext& ctx, const CommonOptions& options, bool silentSound);

}  // namespace tarn::cli
