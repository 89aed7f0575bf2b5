#pragma once
// What the movie editor's logic needs of its dialog: the range slider's
// values (held in a CMovieEditSlider the widget draws) and its repaint, the
// four read-only time fields, the play button, the loading dialog, the
// one-shot start timer, the end of the dialog and its message boxes. The Qt
// dialog implements it; tests record the calls.
#include <string>

#include "app/user_prompt.h"

namespace tarn {

class CMovieEditSlider;

// Control ids of the editor; the widgets carry them as object names.
enum MovieEditorControl : int {
  kIdEditorPane = 1587,
  kIdEditorOk = 1588,
  kIdEditorSlider = 1589,
  kIdEditorStart = 1590,
  kIdEditorEnd = 1591,
  kIdEditorLength = 1592,
  kIdEditorReset = 1594,
  kIdEditorPlay = 1595,
  kIdEditorMarkIn = 1596,
  kIdEditorMarkOut = 1597,
  kIdEditorPosition = 1598,
  kIdEditorCancel = 1072,
};

inline constexpr int kMovieEditorTemplate = 172;
inline constexpr const char* kMovieEditorCaption = "Movie Editor";

class MovieEditorView : public UserPrompt {
 public:
  virtual CMovieEditSlider& Slider() = 0;
  virtual void RepaintSlider() = 0;
  // One of the four time fields (1590, 1591, 1592, 1598): "hh:mm:ss".
  virtual void SetTimeField(int id, const std::string& text) = 0;
  // The play button: true shows "Pause" with "Pause Movie", false "Play"
  // with "Play Movie".
  virtual void SetPlaying(bool playing) = 0;
  // The pane: black while a disc is open, the background picture otherwise.
  virtual void ShowVideo(bool shown) = 0;
  // OK can be pressed (only while a disc is open).
  virtual void EnableOk(bool enabled) = 0;
  virtual void OpenLoading() = 0;
  virtual void CloseLoading() = 0;
  // Timer 1: fires once after `milliseconds`; the view then calls
  // CMovieEditorDlg::TimerFired.
  virtual void StartTimer(int milliseconds) = 0;
  // Ends the modal dialog: true for OK, false for Cancel.
  virtual void EndDialog(bool ok) = 0;
};

}  // namespace tarn
