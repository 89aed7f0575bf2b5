#pragma once
// The crop panel ("Video Crop"): the small modeless dialog of the
// player/recorder window that moves the crop lines over the video already
// playing there. OK makes the rectangle the core's saved crop, which the
// next recording crops to; Cancel, the close box and the owner's close
// request leave the saved crop as it was. Toolkit-free: the Qt panel
// (ui/qt/crop_editor/crop_panel_dialog.h) implements CropLinesView.
//
// How the player/recorder window uses it:
//   - open it modeless with the window's queue id as `owner` when the user
//     asks for it (a disc open, not recording, no fast-forward, no panel
//     open yet) and call Open();
//   - forward every UM_CROP_ASPECT the core reports to OnCropAspect (the
//     window is the core's owner);
//   - call CloseRequest() when playback stops, recording starts or the
//     window switches;
//   - forget the panel when UM_CROP_SETTINGS_CLOSED arrives on its queue:
//     the panel has ended then (it may be destroyed in that handler; the
//     panel touches nothing of its own after sending it).
#include "platform/message_queue.h"
#include "ui/crop_editor/crop_dialog_views.h"

namespace tarn {

inline constexpr int kCropPanelTemplate = 207;

class CDialogInputSizeSetting {
 public:
  CDialogInputSizeSetting(CropLinesView& view, platform::QueueId owner);

  // Draws the lines over the playing picture: from the saved crop when the
  // core has one, else around the whole picture. Nothing without a disc or
  // once the panel has ended.
  void Open();
  // The arrow buttons, Reset, OK (1) and Cancel (2).
  void Command(int id);
  void CloseBox() { Cancel(); }
  void CloseRequest() { Cancel(); }
  // UM_CROP_ASPECT forwarded by the owner.
  void OnCropAspect(int32_t width, int32_t height);
  bool Ended() const { return ended_; }

 private:
  void Ok();
  void Cancel();
  void End(bool ok);

  CropLinesView& view_;
  platform::QueueId owner_;
  bool ended_ = false;
};

}  // namespace tarn
