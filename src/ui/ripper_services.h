#pragma once
// The parts the title ripper's batch drives, each behind a small interface
// so the same batch logic runs under the Qt window, the command-line front
// end and the tests: the playback side (the current core, the title seek,
// the open, stop and close-player steps) and the conversion side (free
// space, the encoder library, the frame exchange, the ripper thread,
// shutdown).
#include <cstdint>
#include <string>
#include <vector>

#include "jobs/timecode.h"
#include "platform/message_queue.h"

namespace tarn {

// Core states as the playback core reports them.
enum CoreState { kCoreClosed = 0, kCoreStopped = 2, kCorePlaying = 4, kCorePaused = 6 };
inline constexpr int kTitleDomain = 4;

// What the DVD menu shows of the open disc: the streams with their names,
// titles and chapters, each with the current one.
struct DiscMenuState {
  std::vector<std::string> audioNames;
  int currentAudio = -1;
  std::vector<std::string> subtitleNames;
  int currentSubtitle = -1;
  bool subtitlesShown = false;
  int titleCount = 0;
  int currentTitle = 0;
  int chapterCount = 0;
  int currentChapter = 0;
};

class IRipperPlayback {
 public:
  virtual ~IRipperPlayback() = default;

  virtual bool IsOpen() const = 0;        // a current core exists
  virtual bool EngineLoaded() const = 0;  // the engine library is loaded
  // Opens the disc folder for a job or a preview (fast clock, seek pending,
  // muted, frame callbacks running, playing). On failure the message "The
  // opened directory is not a valid DVD source" has been shown and no core
  // remains.
  virtual bool OpenDisc(const std::string& folder) = 0;
  // The title seek to `targetTitle` (command 1586). Reports to the window
  // with UM_LOADING_OPEN/CLOSE, UM_START_TITLE_RIP, UM_CLOSE_PLAYER,
  // UM_JOB_RESULT and UM_NEXT_TITLE.
  virtual void RunTitleSeek(int targetTitle) = 0;
  // Stops the engine and the core and destroys the core.
  virtual void StopAndDestroy() = 0;
  // The close-player step: as StopAndDestroy, then the frame exchange reset.
  virtual void ClosePlayer() = 0;

  virtual int State() const = 0;
  virtual int CurrentTitle() const = 0;
  virtual int CurrentDomain() const = 0;
  // Navigator time codes; TimecodeRate says how to read them as real time
  // (jobs/timecode.h).
  virtual DVD_HMSF_TIMECODE CurrentTime() const = 0;
  virtual DVD_HMSF_TIMECODE TotalTime() const = 0;
  virtual int TimecodeRate() const = 0;
  virtual bool PlayTime(const DVD_HMSF_TIMECODE& time, bool wait) = 0;
  virtual void Play() = 0;
  virtual bool Pause() { return false; }
  // Takes the frame callbacks from the engine: returns once no callback
  // runs any more, and none starts until ResumeCapture. What the engine
  // decodes meanwhile waits for them, and what a time jump flushes meanwhile
  // never reaches them.
  virtual void HoldCapture() {}
  virtual void ResumeCapture() {}

  // Messages for the playback side that reach the window's queue (the
  // graph's event message); true when handled.
  virtual bool HandleWindowMessage(const platform::Message& /*message*/, intptr_t* /*result*/) { return false; }

  // The preview's controls and the DVD menu (the navigator's operations).
  virtual DiscMenuState MenuState() const { return {}; }
  virtual bool NextChapter() { return false; }
  virtual bool PrevChapter() { return false; }
  virtual bool PlayTitle(int /*title*/) { return false; }
  virtual bool PlayChapter(int /*chapter*/) { return false; }
  virtual bool ToggleMenu(int /*menuId*/) { return false; }
  virtual bool ShowSubtitle(bool /*on*/) { return false; }
  virtual bool SelectAudioStream(int /*stream*/) { return false; }
  virtual bool SelectSubtitleStream(int /*stream*/) { return false; }

  // The video pane: its size in pixels, and the keys and mouse over it (the
  // disc's menus answer them). The pane's size places the picture.
  virtual void SetPaneSize(int /*width*/, int /*height*/) {}
  virtual void LayoutVideo() {}
  virtual void VideoKeyUp(int /*key*/) {}
  virtual void VideoMouseMove(int /*x*/, int /*y*/) {}
  virtual void VideoLeftButtonUp(int /*x*/, int /*y*/) {}
  virtual void VideoRightButtonDown() {}

  // The player's controls: the volume (0..100), the disc menu's buttons
  // (available, current; false when they cannot be read) and the press of
  // the highlighted one, and the stop that ends the engine's capture and
  // stops the core before it is destroyed.
  virtual void SetVolume(int /*volume*/) {}
  virtual bool MenuButtons(uint32_t* /*available*/, uint32_t* /*current*/) { return false; }
  virtual void ActivateButton() {}
  virtual void StopPlayback() {}

  virtual int ClockMode() const = 0;
  virtual void SetClockMode(int mode) = 0;
  virtual bool SeekPending() const = 0;
  virtual void SetSeekPending(bool pending) = 0;
};

class IRipperDriver {
 public:
  virtual ~IRipperDriver() = default;

  // 0 go on, -1 the user declined (not enough free space for `estimateMB`).
  virtual int CheckFreeSpace(int estimateMB, const std::string& path) = 0;
  // 0 when the encoder library loaded.
  virtual int LoadEncoderLibrary() = 0;
  virtual void UnloadEncoderLibrary() = 0;
  virtual void ResetExchange() = 0;
  // The exact range of the job in 100 ns of title elapsed time.
  virtual void SetJobRange(int64_t start, int64_t end) = 0;
  // Starts the ripper thread for the window's target title.
  virtual void StartRipperThread() = 0;
  virtual void ShutdownComputer() = 0;
};

}  // namespace tarn
