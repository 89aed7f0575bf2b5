#pragma once
// The HTML pages written beside FLV and SWF outputs. Each page loads Ruffle
// from the folder ruffle/ beside it (one script line) and is laid out by a
// style block of its own; every other line is the classic plug-in markup.
#include <string>

namespace tarn {

// Web addresses the pages point at for the browser plug-in and the maker.
inline constexpr const char* kPluginCabinetAddress = "https://tarn-orvane.example/player/flash-plugin.cab";
inline constexpr const char* kPluginDownloadAddress = "https://tarn-orvane.example/player/get-plugin.html";
inline constexpr const char* kMakerWebSiteAddress = "https://tarn-orvane.example/";

// The line the FLV page adds after its title: the page is written in UTF-8,
// and without it a browser reads a movie name outside ASCII in another
// character set and asks for a file that is not there.
inline constexpr const char* kFlvCharsetLine = "<meta charset=\"utf-8\">\n";

// The line each page adds to load Ruffle from the folder beside it: Ruffle
// plays the page's Flash content in browsers without a Flash plug-in.
inline constexpr const char* kRuffleScriptLine = "<script src=\"ruffle/ruffle.js\"></script>\n";

// The look both pages add around their markup: the player centred on a dark
// backdrop, with rounded corners and a shadow, the credit line below it. Its
// selectors outweigh the pages' own style rules.
inline constexpr const char* kPageStyle =
    "<style>\n"
    "html,body{height:100%;margin:0}\n"
    "body{background:#16191f radial-gradient(ellipse at 50% 0%,#2b3240 0%,#16191f 70%) no-repeat;color:#c9ced8}\n"
    "body table{border-collapse:collapse}\n"
    "body td{padding:40px 16px 12px;text-align:center;vertical-align:middle}\n"
    "body tr+tr td{padding:0 16px 24px;height:1px;vertical-align:bottom}\n"
    "body object,body embed,ruffle-object,ruffle-embed{display:inline-block;max-width:100%;background:#000;"
    "border-radius:12px;overflow:hidden;box-shadow:0 18px 50px rgba(0,0,0,.55),0 0 0 1px rgba(255,255,255,.08)}\n"
    "body font a{color:#8c95a6;font:12px/1.4 system-ui,sans-serif;letter-spacing:.04em}\n"
    "body font a:hover{color:#e8ecf3}\n"
    "</style>\n";

// The page texts for the movie file name `movie` (base name + ".flv" or
// ".swf") shown at `width` x `height`.
std::string FlvPageText(const std::string& movie, int width, int height);
std::string SwfPageText(const std::string& movie, int width, int height);

// Writes `text` to `pagePath` in one piece (created or truncated); false
// when the file cannot be written completely.
bool WriteHtmlPage(const std::string& pagePath, const std::string& text);

}  // namespace tarn
