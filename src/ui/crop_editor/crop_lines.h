#pragma once
// What the two crop dialogs share: the eight buttons that move the four
// crop lines in 4-pixel steps, Reset, and the trimmed aspect text. They act
// on the current playback core's crop rectangle and end with
// ShowCropOverlay, which redraws the lines and reports the trimmed size back
// (UM_CROP_ASPECT) to the dialog that owns the core.
#include <array>
#include <string>

#include "playback/crop_overlay.h"

namespace tarn {

// Control ids, the same in both dialogs.
enum CropControlId : int {
  kIdCropReset = 1565,
  kIdUpTopLine = 1566,
  kIdDownTopLine = 1567,
  kIdUpBottomLine = 1568,
  kIdDownBottomLine = 1569,
  kIdRightLeftLine = 1570,
  kIdLeftLeftLine = 1571,
  kIdLeftRightLine = 1572,
  kIdRightRightLine = 1573,
  kIdCropAspectText = 1574,
};

enum class CropArrow { kUp, kDown, kLeft, kRight };

struct CropLineButton {
  int id;
  const char* tooltip;
  CropArrow icon;
};

// The eight arrow buttons in id order of the table: top line, bottom line,
// left line, right line.
const std::array<CropLineButton, 8>& CropLineButtons();

inline constexpr int kCropStep = 4;
inline constexpr const char* kCropDialogCaption = "Video Crop";

// Moves one line of `crop` by the 4-pixel step as button `id` says, keeping
// the rectangle inside `bounds` and never empty. A refused move leaves it
// unchanged and returns false; an id that is no arrow button returns false.
bool MoveCropLine(int id, CropRect& crop, const CropRect& bounds);

// "Trimed video aspect ratio: %.2f" of width / height.
std::string CropAspectText(int32_t width, int32_t height);

// One arrow button or Reset on the current core's crop rectangle, then
// ShowCropOverlay (also after a refused move). False without a core whose
// crop bitmap is built, when nothing is done.
bool ApplyCropControl(int id);

}  // namespace tarn
