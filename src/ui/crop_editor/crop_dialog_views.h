#pragma once
// The views of the two crop dialogs, implemented by the Qt dialogs and by
// the tests. Their message boxes go through the UserPrompt they are.
#include <string>

#include "app/user_prompt.h"

namespace tarn {

// What both dialogs show: the trimmed aspect text (control 1574).
class CropLinesView : public UserPrompt {
 public:
  virtual void SetAspectText(const std::string& text) = 0;
  // Ends the dialog: true for OK, false for Cancel.
  virtual void EndDialog(bool ok) = 0;
};

// The crop editor's own controls.
class CropEditorView : public CropLinesView {
 public:
  // Fires the one-shot playback start (timer 2) after `milliseconds`:
  // the view then calls CDialogEditInputsize::TimerFired.
  virtual void StartPlaybackTimer(int milliseconds) = 0;
  virtual void OpenLoading() = 0;
  virtual void CloseLoading() = 0;
  // The video pane: black while a disc is open.
  virtual void ShowVideo(bool shown) = 0;
  // The play button (1599): its tooltip and picture say what a press does.
  virtual void SetPlayButton(const std::string& tooltip, bool playing) = 0;
  virtual void SetPositionText(const std::string& text) = 0;  // 1600
  // The position slider (1601), in whole seconds of the title.
  virtual void SetSlider(int position, int maximum) = 0;
};

}  // namespace tarn
