#pragma once
// Reading the profile files and the category list into catalogue records.
#include <memory>
#include <string>
#include <vector>

#include "profiles/profile_catalogue.h"

namespace tarn {

// Reads every "*.xml" (any case) in the subfolders of `profileFolder`
// (ending in "/"), in the order the file system lists them, appending each
// profile that reads without failure. A file that cannot be read or is
// damaged is passed over and listed in `skipped` with its reason (also
// logged); the reading goes on with the next file.
void ReadProfileFiles(const std::string& profileFolder, std::vector<std::unique_ptr<AVOutputProfile>>& profiles,
                      std::vector<SkippedProfileFile>& skipped);

// Reads one profile file; false on any failure (the reason is logged).
bool ReadProfileFile(const std::string& path, AVOutputProfile& profile);

// Reads "ProfileConfig.xml"; false when the file is missing or unusable or
// has no "profile_config" root, with the reason in `problem`.
bool ReadProfileConfig(const std::string& path, std::vector<std::unique_ptr<AVOutputProfileTypeData>>& categories,
                       std::string* problem = nullptr);

// The category list installed with the program, built in at compile time
// from data/profile/ProfileConfig.xml.
extern const char* const kShippedProfileConfig;
void ReadShippedProfileConfig(std::vector<std::unique_ptr<AVOutputProfileTypeData>>& categories);

}  // namespace tarn
