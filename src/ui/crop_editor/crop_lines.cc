/*
 * Moves the crop rectangle's lines for the arrow buttons and formats the trimmed aspect text.
 * MoveCropLine works on a copy and writes it back only when the move passes its check;
 * ApplyCropControl reads the current core's rectangle, applies Reset or one move against the
 * core's bounds and then always redraws the overlay.
 */
#include "ui/crop_editor/crop_lines.h"

#include <cstdio>

#include "playback/current_core.h"
#include "playback/dvd_mpc_core.h"

namespace tarn {

const std::array<CropLineButton, 8>& CropLineButtons() {
  static const std::array<CropLineButton, 8> buttons = {{
      {kIdUpTopLine, "Up top crop line", CropArrow::kUp},
      {kIdDownTopLine, "Down top crop line", CropArrow::kDown},
      {kIdUpBottomLine, "Up bottom crop line", CropArrow::kUp},
      {kIdDownBottomLine, "Down bottom crop line", CropArrow::kDown},
      {kIdLeftLeftLine, "Left left crop line", CropArrow::kLeft},
      {kIdRightLeftLine, "Right left crop line", CropArrow::kRight},
      {kIdLeftRightLine, "Left right crop line", CropArrow::kLeft},
      {kIdRightRightLine, "Right right crop line", CropArrow::kRight},
  }};
  return buttons;
}

bool MoveCropLine(int id, CropRect& crop, const CropRect& bounds) {
  CropRect c = crop;
  switch (id) {
    case kIdUpTopLine:
      // Raising the top line grows the height by the same step, so the bottom edge stays put; y 8
      // height 100 becomes y 4 height 104.
      if (c.y - kCropStep < 0) return false;
      c.y -= kCropStep;
      c.height += kCropStep;
      break;
    case kIdDownTopLine:
      // The height must stay above 0 after the step, so a 4-pixel-high rectangle refuses.
      if (c.height - kCropStep <= 0) return false;
      c.y += kCropStep;
      c.height -= kCropStep;
      break;
    case kIdUpBottomLine:
      if (c.height - kCropStep <= 0) return false;
      c.height -= kCropStep;
      break;
    case kIdDownBottomLine:
      // The bottom edge may reach bounds.height exactly: y 0 height 476 in 480-high bounds grows
      // to 480.
      if (c.y + c.height + kCropStep > bounds.height) return false;
      c.height += kCropStep;
      break;
    case kIdLeftLeftLine:
      if (c.x - kCropStep < 0) return false;
      c.x -= kCropStep;
      c.width += kCropStep;
      break;
    case kIdRightLeftLine:
      if (c.width - kCropStep <= 0) return false;
      c.x += kCropStep;
      c.width -= kCropStep;
      break;
    case kIdLeftRightLine:
      if (c.width - kCropStep <= 0) return false;
      c.width -= kCropStep;
      break;
    case kIdRightRightLine:
      if (c.x + c.width + kCropStep > bounds.width) return false;
      c.width += kCropStep;
      break;
    default:
      return false;
  }
  crop = c;
  return true;
}

std::string CropAspectText(int32_t width, int32_t height) {
  char text[64];
  // A zero height prints 0.00 rather than dividing by zero; 720 by 576 gives 1.25.
  std::snprintf(text, sizeof text, "Trimed video aspect ratio: %.2f",
                height != 0 ? static_cast<double>(width) / height : 0.0);
  return text;
}

bool ApplyCropControl(int id) {
  CDvdMpcCore* core = CurrentCore();
  if (!core || !core->CropBitmapBuilt()) return false;
  CropRect crop = core->GetCropRect();
  if (id == kIdCropReset) crop = core->GetBoundsRect();
  else MoveCropLine(id, crop, core->GetBoundsRect());
  core->SetCropRect(crop);
  core->ShowCropOverlay();
  return true;
}

}  // namespace tarn
