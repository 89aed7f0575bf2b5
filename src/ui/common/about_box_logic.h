#pragma once
// What the about box shows: "Version %s" with the "Version" of "link.ini",
// and the addresses behind "Home page" and "Technical support". A missing
// file shows "Cannot find ini file: %s!" once and leaves all three empty.
#include <string>

namespace tarn {

inline constexpr const char* kAboutCaption = "About Tarn Orvane";

struct AboutBoxTexts {
  std::string version;      // "Version 1.0.0"
  std::string homePage;     // address, may be empty
  std::string support;      // address, may be empty
};

AboutBoxTexts ReadAboutBoxTexts(const std::string& programFolder);

}  // namespace tarn
