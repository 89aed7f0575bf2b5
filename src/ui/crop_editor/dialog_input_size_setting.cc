/*
 * Drives the crop overlay of the current playback core for the crop panel: Open shows it, Command
 * routes OK (1), Cancel (2) and every other id to the crop controls, and OK or Cancel finish in
 * End, after which ended_ makes every public call do nothing.
 */
#include "ui/crop_editor/dialog_input_size_setting.h"

#include "app/user_messages.h"
#include "playback/current_core.h"
#include "playback/dvd_mpc_core.h"
#include "ui/crop_editor/crop_lines.h"

namespace tarn {

CDialogInputSizeSetting::CDialogInputSizeSetting(CropLinesView& view, platform::QueueId owner)
    : view_(view), owner_(owner) {}

void CDialogInputSizeSetting::Open() {
  if (ended_) return;
  if (CDvdMpcCore* core = CurrentCore()) {
    core->BuildCropBitmap();
    core->ShowCropOverlay();
  }
}

void CDialogInputSizeSetting::Command(int id) {
  if (ended_) return;
  if (id == 1) Ok();
  else if (id == 2) Cancel();
  else ApplyCropControl(id);
}

void CDialogInputSizeSetting::OnCropAspect(int32_t width, int32_t height) {
  if (!ended_) view_.SetAspectText(CropAspectText(width, height));
}

void CDialogInputSizeSetting::Ok() {
  // The rectangle is stored as the saved crop only when the core has built its bitmap; without a
  // core or bitmap, OK still ends the panel.
  if (CDvdMpcCore* core = CurrentCore(); core && core->CropBitmapBuilt()) {
    core->SetSavedCrop(core->GetCropRect());
    core->ShowCropOverlay();
    core->ReleaseCropOverlay();
  }
  End(true);
}

void CDialogInputSizeSetting::Cancel() {
  if (ended_) return;
  if (CDvdMpcCore* core = CurrentCore()) core->ReleaseCropOverlay();
  End(false);
}

// The owner hears of the end last: it may destroy the panel right then.
void CDialogInputSizeSetting::End(bool ok) {
  ended_ = true;
  // owner_ is read before EndDialog so nothing of the panel's is touched after the view ends it;
  // an owner of 0 is not told.
  const platform::QueueId owner = owner_;
  view_.EndDialog(ok);
  if (owner != 0) platform::SendToQueue(owner, UM_CROP_SETTINGS_CLOSED, 0, 0);
}

}  // namespace tarn
