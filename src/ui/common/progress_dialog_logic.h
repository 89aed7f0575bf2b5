#pragma once
// The conversion progress dialog's logic: its two modes (3 while a title is
// converted, 4 while the output is remuxed), the bar and text, the preview
// check box bound to displayVideoWhenConvert, and Cancel, which asks the
// owner window the mode's question and otherwise does nothing: the dialog
// stays until the owner closes it.
#include <string>

#include "platform/message_queue.h"

namespace tarn {

struct AppSettings;

inline constexpr int kProgressModeRecording = 3;
inline constexpr int kProgressModeRemuxing = 4;
inline constexpr const char* kRemuxingText = "Remuxing output file, Please wait!";
inline constexpr const char* kShutoffPreviewText =
    "Shutoff preview video, check this setting will speed up ripping engine";

class ProgressDialogView {
 public:
  virtual ~ProgressDialogView() = default;
  virtual void SetCaption(const std::string& caption) = 0;
  virtual void SetBar(int position) = 0;  // 0..100
  virtual void SetText(const std::string& text) = 0;
  virtual void SetPreviewBoxShown(bool shown) = 0;
  virtual void SetPreviewBoxChecked(bool checked) = 0;
};

class ProgressDialogLogic {
 public:
  // `owner` receives UM_CONFIRM_CANCEL_RECORD or UM_CONFIRM_CANCEL_REMUX.
  ProgressDialogLogic(ProgressDialogView& view, AppSettings& settings, platform::QueueId owner);

  // The dialog's set-up: bar at 0, empty text, recording mode, the box shown
  // and checked when displayVideoWhenConvert is 0.
  void Init(const std::string& caption);
  // The time update: the bar (clamped to 0..100) and the status line.
  void SetProgress(int percent, const std::string& text);
  // UM_REMUX_PROGRESS: remux mode, the bar at `position`, the remux text.
  void SetRemuxProgress(int position);
  // The check box was clicked: flips displayVideoWhenConvert.
  void TogglePreview();
  // Cancel or the close box: the owner asks its question; nothing closes here.
  void Cancel();

  int Mode() const { return mode_; }

 private:
  ProgressDialogView& view_;
  AppSettings& settings_;
  platform::QueueId owner_;
  int mode_ = kProgressModeRecording;
};

}  // namespace tarn
