#pragma once
// The files the web page beside an FLV or SWF output plays its movie with,
// copied from the program folder into the output folder: the player movie
// (flv_player.swf or swf_player.swf) and the folder ruffle/ with Ruffle, the
// Flash Player emulator that today's browsers run the player in.
//
// Only an earlier copy of ours is ever replaced: a player movie counts as
// ours when it holds kPlayerMovieMarker, a Ruffle folder when it holds the
// list kRuffleListFile (or nothing at all). A different file or folder of
// that name is kept, and the page then plays with it.
#include <string>

namespace tarn {

inline constexpr const char* kPlayerMovieMarker = "Tarn Orvane player movie";
inline constexpr const char* kRuffleFolder = "ruffle/";
// In the Ruffle folder: a comment line, then the name of every file of ours.
inline constexpr const char* kRuffleListFile = "tarn-orvane-files.txt";

enum class PlacedFile {
  kCopied,       // copied in (new, or replacing an earlier copy of ours)
  kCurrent,      // the same copy was there already
  kForeignKept,  // a different file of that name is there and was kept
  kFailed,       // the program folder's copy is missing or the copy failed
};

// Puts the player movie `playerName` of `programFolder` into `outputFolder`
// (both end in "/").
PlacedFile PlacePlayerMovie(const std::string& programFolder, const std::string& outputFolder,
                            const std::string& playerName);

// Puts the program folder's Ruffle files into outputFolder + "ruffle/"; files
// that an earlier copy of ours listed and the new one does not are removed.
PlacedFile PlaceRuffle(const std::string& programFolder, const std::string& outputFolder);

// Both, for a page played by `playerName`; logs a kept file of someone else
// and any failure.
void PlacePagePlayerFiles(const std::string& programFolder, const std::string& outputFolder,
                          const std::string& playerName);

}  // namespace tarn
