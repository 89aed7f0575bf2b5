#pragma once
// What the title ripper's logic needs of its window: message boxes (the
// window's UserPrompt), the progress and loading dialogs, the preview time
// text, the file browser and the screen-saver blocker. The rows' cells,
// selection and scrolling reach the view through SourceRowsView. The Qt
// window and the command-line front end each implement this; tests record
// the calls.
#include <atomic>
#include <cstdint>
#include <string>

#include "app/user_prompt.h"

namespace tarn {

struct RipJob;

class ITitleRipperView : public UserPrompt {
 public:
  virtual void OpenProgress(const std::string& caption) = 0;  // replaces an open one
  virtual void CloseProgress() = 0;
  virtual bool ProgressOpen() const = 0;
  // The bar (0..100) and the status line while converting.
  virtual void SetProgress(int percent, const std::string& statusLine) = 0;
  // Remux mode: "Remuxing output file, Please wait!" with the bar at `percent`.
  virtual void SetRemuxProgress(int percent) = 0;

  virtual void OpenLoading() = 0;  // replaces an open one
  virtual void CloseLoading() = 0;

  // The preview time text ("00:00:00 / 00:00:00" or "[hh:mm:ss / hh:mm:ss]").
  virtual void SetTimeText(const std::string& text) = 0;
  // The preview play button: true shows "Pause Movie", false "Play Movie".
  virtual void SetPlaying(bool playing) = 0;
  // The position slider: range 0 .. `length` seconds, at `position`.
  virtual void SetPosition(int /*position*/, int /*length*/) {}
  // The black pane over the background picture, shown while a disc is open
  // for preview or a job.
  virtual void ShowVideoPane(bool /*shown*/) {}

  virtual void BringToForeground() = 0;
  virtual void OpenFolder(const std::string& folder) = 0;

  // Alive while a batch runs when the "Disalbe Screen Saver" setting is on.
  virtual void CreateScreenSaverBlocker() = 0;
  virtual void DeleteScreenSaverBlocker() = 0;

  // A job's row was marked completed (true) or failed (false); the job
  // carries the seconds of its range the disc could not give
  // (missingSeconds; a completed job with more than a second missing reads
  // "Incomplete") and why it failed (failureReason, may be empty).
  virtual void JobFinished(int /*row*/, const RipJob& /*job*/, bool /*completed*/) {}
};

// The slider-drag flag: 1 while the user drags a position slider; time
// updates then leave the slider and the time text alone.
std::atomic<int32_t>& SliderDragging();

}  // namespace tarn
