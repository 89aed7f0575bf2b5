// The crop dialogs' logic without a display: the line moves and their
// refusals, and both dialogs on the real engine with an authored disc, the
// lines checked in the pictures the engine presents.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <mutex>
#include <set>

#include "app/user_messages.h"
#include "dvd/open_disc_playback.h"
#include "jobs/rip_job.h"
#include "platform/message_queue.h"
#include "playback/clock_mode.h"
#include "playback/core_position.h"
#include "playback/current_core.h"
#include "playback/dvd_mpc_core.h"
#include "playback/engine_library.h"
#include "playback/safe_search.h"
#include "playback/seek_state.h"
#include "test_support.h"
#include "ui/crop_editor/crop_lines.h"
#include "ui/crop_editor/dialog_edit_inputsize.h"
#include "ui/crop_editor/dialog_input_size_setting.h"
#include "ui/window_capture.h"
#include "test_paths.h"

namespace tarn {
namespace {

const std::string kDiscs = TARN_TEST_DISCS_DIR;

// ---------------------------------------------------------------------------
// The moves.

TEST(CropLines, MovesInFourPixelStepsInsideThePicture) {
  const CropRect bounds{0, 0, 720, 480};
  struct Case {
    const char* what;
    int id;
    CropRect before;
    CropRect after;  // == before when refused
  };
  for (const Case& c : std::vector<Case>{
           {"top line up at the edge", kIdUpTopLine, {0, 0, 720, 480}, {0, 0, 720, 480}},
           {"top line up 2 from the edge", kIdUpTopLine, {0, 2, 720, 470}, {0, 2, 720, 470}},
           {"top line up", kIdUpTopLine, {0, 8, 720, 400}, {0, 4, 720, 404}},
           {"top line down", kIdDownTopLine, {0, 0, 720, 480}, {0, 4, 720, 476}},
           {"top line down onto the bottom line", kIdDownTopLine, {0, 100, 720, 4}, {0, 100, 720, 4}},
           {"bottom line up", kIdUpBottomLine, {0, 0, 720, 480}, {0, 0, 720, 476}},
           {"bottom line up onto the top line", kIdUpBottomLine, {0, 100, 720, 4}, {0, 100, 720, 4}},
           {"bottom line down at the edge", kIdDownBottomLine, {0, 0, 720, 480}, {0, 0, 720, 480}},
           {"bottom line down 2 from the edge", kIdDownBottomLine, {0, 0, 720, 478}, {0, 0, 720, 478}},
           {"bottom line down", kIdDownBottomLine, {0, 4, 720, 472}, {0, 4, 720, 476}},
           {"left line left at the edge", kIdLeftLeftLine, {0, 0, 720, 480}, {0, 0, 720, 480}},
           {"left line left", kIdLeftLeftLine, {8, 0, 704, 480}, {4, 0, 708, 480}},
           {"left line right", kIdRightLeftLine, {0, 0, 720, 480}, {4, 0, 716, 480}},
           {"left line right onto the right line", kIdRightLeftLine, {100, 0, 4, 480}, {100, 0, 4, 480}},
           {"right line left", kIdLeftRightLine, {0, 0, 720, 480}, {0, 0, 716, 480}},
           {"right line left with the width at 4", kIdLeftRightLine, {0, 0, 4, 480}, {0, 0, 4, 480}},
           {"right line right at the edge", kIdRightRightLine, {0, 0, 720, 480}, {0, 0, 720, 480}},
           {"right line right", kIdRightRightLine, {8, 0, 704, 480}, {8, 0, 708, 480}},
           {"no arrow button", kIdCropReset, {8, 0, 704, 480}, {8, 0, 704, 480}},
       }) {
    CropRect crop = c.before;
    EXPECT_EQ(MoveCropLine(c.id, crop, bounds), !(c.after == c.before)) << c.what;
    EXPECT_EQ(crop, c.after) << c.what;
  }
}

TEST(CropLines, AspectTextAndButtons) {
  EXPECT_EQ(CropAspectText(853, 480), "Trimed video aspect ratio: 1.78");
  EXPECT_EQ(CropAspectText(720, 533), "Trimed video aspect ratio: 1.35");
  EXPECT_EQ(CropAspectText(4, 0), "Trimed video aspect ratio: 0.00");
  // Every arrow button has its own id and tooltip.
  std::set<int> ids;
  std::set<std::string> tips;
  for (const CropLineButton& b : CropLineButtons()) {
    ids.insert(b.id);
    tips.insert(b.tooltip);
  }
  EXPECT_EQ(ids.size(), 8u);
  EXPECT_EQ(tips.size(), 8u);
  EXPECT_TRUE(tips.count("Right right crop line"));
  // Without a core nothing is done.
  EXPECT_FALSE(ApplyCropControl(kIdUpTopLine));
}

// ---------------------------------------------------------------------------
// The dialogs on the real engine.

constexpr int kRed = 165;
constexpr int kNotRed = 150;

// The latest picture the engine presented, with the overlay blended in.
class PictureSink final : public tarnplayer::IVideoSink {
 public:
  void Present(const tarnplayer::VideoPicture& p) override {
    std::lock_guard<std::mutex> lock(mutex_);
    width_ = p.width;
    height_ = p.height;
    v_.resize(static_cast<size_t>(p.width / 2) * (p.height / 2));
    for (int y = 0; y < p.height / 2; ++y)
      std::copy_n(p.planes[2] + static_cast<size_t>(y) * p.pitches[2], p.width / 2, v_.begin() + y * (p.width / 2));
    ++count_;
  }
  int Count() {
    std::lock_guard<std::mutex> lock(mutex_);
    return count_;
  }
  // The red-difference sample at picture pixel (x, y): near 128 on the
  // grey picture (its grain moves it a little), about 184 where the red
  // frame is blended in at half opacity.
  int V(int x, int y) {
    std::lock_guard<std::mutex> lock(mutex_);
    return v_.at(static_cast<size_t>(y / 2) * (width_ / 2) + x / 2);
  }
  // The mean of V over the row at `y` from x0 to x1, or over the column
  // at `x` from y0 to y1 (the grain averaged out).
  int RowV(int y, int x0, int x1) {
    int sum = 0;
    for (int x = x0; x < x1; x += 2) sum += V(x, y);
    return sum / ((x1 - x0 + 1) / 2);
  }
  int ColumnV(int x, int y0, int y1) {
    int sum = 0;
    for (int y = y0; y < y1; y += 2) sum += V(x, y);
    return sum / ((y1 - y0 + 1) / 2);
  }

 private:
  std::mutex mutex_;
  int width_ = 0, height_ = 0, count_ = 0;
  std::vector<uint8_t> v_;
};

class EditorView final : public CropEditorView {
 public:
  int Ask(PromptIcon, std::string_view text, std::string_view, PromptButtons) override {
    boxes.emplace_back(text);
    return kPromptOk;
  }
  void SetAspectText(const std::string& text) override { aspect = text; }
  void EndDialog(bool ok) override { ended.push_back(ok); }
  void StartPlaybackTimer(int ms) override { timerMs = ms; }
  void OpenLoading() override { ++loadingOpened; }
  void CloseLoading() override { ++loadingClosed; }
  void ShowVideo(bool shown) override { video = shown; }
  void SetPlayButton(const std::string& tip, bool) override { playTip = tip; }
  void SetPositionText(const std::string& text) override { position = text; }
  void SetSlider(int value, int maximum) override {
    slider = value;
    sliderMax = maximum;
  }

  std::vector<std::string> boxes;
  std::string aspect, playTip, position;
  std::vector<bool> ended;
  int timerMs = 0, loadingOpened = 0, loadingClosed = 0, slider = -1, sliderMax = -1;
  bool video = false;
};

bool PumpUntil(const std::function<bool()>& done, int ms) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    platform::PumpingSleep(10);
  }
  return true;
}

// "avsync": one 24-second 720x576 4:3 title of dark grey pictures.
class CropDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetEngineFolder(TARN_TEST_PROGRAM_DIR);
    if (!test::FileExistsForTest(std::string(TARN_TEST_PROGRAM_DIR) + kEngineLibraryName))
      GTEST_SKIP() << kEngineLibraryName << " is not built";
    Conversion().recording = 0;
  }
  void TearDown() override {
    DestroyCurrentCore();
    SeekPending() = 0;
    SetClockMode(0);
    SetEngineFolder("");
  }
  // A picture presented after everything that happened so far.
  void NextPictures() {
    const int seen = sink.Count();
    ASSERT_TRUE(PumpUntil([&] { return sink.Count() > seen + 2; }, 3000));
  }
  // The red frame's band around the line at `y` across the picture, and the
  // grey picture `inside` rows away from it.
  void ExpectTopLineAt(int y, int inside) {
    EXPECT_GT(sink.RowV(y, 100, 620), kRed) << "the red line at y " << y;
    EXPECT_LT(sink.RowV(y + inside, 100, 620), kNotRed) << "the picture under the line";
  }

  PictureSink sink;
  EditorView view;
};

// Runs the editor to the end of its title seek.
void StartEditor(CDialogEditInputsize& editor, EditorView& view) {
  editor.VideoPaneResized(640, 480);
  editor.Open();
  EXPECT_EQ(view.timerMs, 1000);
  editor.TimerFired();
  ASSERT_TRUE(PumpUntil([&] { return view.loadingClosed > 0 || !view.ended.empty(); }, 30000));
  PumpUntil([] { return CurrentCore() && CurrentCore()->CropBitmapBuilt(); }, 2000);
}

TEST_F(CropDialogTest, EditorMovesTheLinesOverThePlayingTitleAndOkKeepsThem) {
  test::LogCapture log;
  {
    CDialogEditInputsize editor(view, {}, kDiscs + "avsync", 1, &sink);
    StartEditor(editor, view);
    ASSERT_TRUE(view.ended.empty()) << (view.boxes.empty() ? "" : view.boxes.front());
    EXPECT_TRUE(log.Contains("MovieEdit init Complete!\n"));
    EXPECT_EQ(view.loadingOpened, 1);
    EXPECT_TRUE(view.video);
    CDvdMpcCore& core = *CurrentCore();
    EXPECT_EQ(core.GetState(), CDvdMpcCore::kPlaying);
    EXPECT_EQ(core.GetVolume(), 0) << "full volume once the title plays";
    // The whole picture, widened by the 4:3 display aspect: 768 x 576.
    EXPECT_EQ(core.GetCropRect(), (CropRect{0, 0, 720, 576}));
    EXPECT_EQ(view.aspect, "Trimed video aspect ratio: 1.33");
    NextPictures();
    EXPECT_GT(sink.RowV(1, 100, 620), kRed) << "the top line along the picture's edge";
    EXPECT_LT(sink.RowV(288, 100, 620), kNotRed);

    // Refused at the edges: nothing moves, the lines are drawn again.
    editor.Command(kIdUpTopLine);
    editor.Command(kIdRightRightLine);
    EXPECT_EQ(core.GetCropRect(), (CropRect{0, 0, 720, 576}));

    for (int i = 0; i < 24; ++i) editor.Command(kIdDownTopLine);
    editor.Command(kIdRightLeftLine);
    editor.Command(kIdRightLeftLine);
    EXPECT_EQ(core.GetCropRect(), (CropRect{8, 96, 712, 480}));
    EXPECT_EQ(view.aspect, "Trimed video aspect ratio: 1.58");  // 759 x 480
    NextPictures();
    ExpectTopLineAt(96, 40);
    EXPECT_LT(sink.RowV(48, 100, 620), kNotRed) << "above the top line";
    EXPECT_GT(sink.ColumnV(8, 150, 450), kRed) << "the left line";

    // The play button pauses and plays; the slider seeks in seconds.
    editor.Command(kIdCropEditorPlay);
    EXPECT_EQ(core.GetState(), CDvdMpcCore::kPaused);
    EXPECT_EQ(view.playTip, "Play");
    editor.Command(kIdCropEditorPlay);
    EXPECT_EQ(core.GetState(), CDvdMpcCore::kPlaying);
    EXPECT_EQ(view.playTip, "Pause");
    editor.SliderMoved(15);
    editor.SliderReleased(15);
    EXPECT_TRUE(log.Contains("CDvdMpcCore::PlayTime() hh:mm:ss 0:0:15\n"));
    EXPECT_TRUE(PumpUntil([&] { return view.position >= "Position: 00:00:15"; }, 5000)) << view.position;
    EXPECT_EQ(view.sliderMax, 24);

    // OK keeps the rectangle, takes the lines away and closes the disc.
    editor.Command(1);
    EXPECT_EQ(view.ended, std::vector<bool>{true});
    EXPECT_EQ(editor.Result(), (CropRect{8, 96, 712, 480}));
    EXPECT_EQ(CurrentCore(), nullptr);
    EXPECT_FALSE(view.video);
    EXPECT_EQ(view.playTip, "Play Movie");
    EXPECT_EQ(CurrentCorePosition().exists.load(), 0);
  }
  EXPECT_TRUE(log.Contains("MovieEdit exit\n"));
}

TEST_F(CropDialogTest, EditorStartsFromTheRowsRectangleAndCancelKeepsIt) {
  const CropRect row{8, 96, 712, 480};
  CDialogEditInputsize editor(view, row, kDiscs + "avsync", 1, &sink);
  StartEditor(editor, view);
  ASSERT_NE(CurrentCore(), nullptr);
  EXPECT_EQ(CurrentCore()->GetCropRect(), row);
  EXPECT_EQ(view.aspect, "Trimed video aspect ratio: 1.58");
  NextPictures();
  ExpectTopLineAt(96, 40);

  // Reset puts the lines around the whole picture again.
  editor.Command(kIdCropReset);
  EXPECT_EQ(CurrentCore()->GetCropRect(), (CropRect{0, 0, 720, 576}));
  EXPECT_EQ(view.aspect, "Trimed video aspect ratio: 1.33");

  editor.Command(2);
  EXPECT_EQ(view.ended, std::vector<bool>{false});
  EXPECT_EQ(editor.Result(), row);
  EXPECT_EQ(CurrentCore(), nullptr);
}

TEST_F(CropDialogTest, EditorLeavesWhenItsDiscCannotPlay) {
  struct Case {
    const char* disc;
    int title;
    const char* box;
  };
  for (const Case& c : std::vector<Case>{
           {"damaged/empty", 1, "The opened directory is not a valid DVD source"},
           {"damaged/bad-title-set", 1, "Play Video Failed!"},
       }) {
    EditorView v;
    {
      CDialogEditInputsize editor(v, {}, kDiscs + c.disc, c.title, &sink);
      StartEditor(editor, v);
      // The navigator may have warned about the damage first.
      ASSERT_FALSE(v.boxes.empty()) << c.disc;
      EXPECT_EQ(v.boxes.back().substr(0, std::string(c.box).size()), c.box) << c.disc;
      EXPECT_EQ(v.ended, std::vector<bool>{false}) << c.disc;
      EXPECT_EQ(CurrentCore(), nullptr) << c.disc;
      EXPECT_EQ(SeekPending().load(), 0) << c.disc;
      // Nothing answers any more.
      editor.Command(1);
      EXPECT_EQ(v.ended.size(), 1u);
    }
  }
}

TEST_F(CropDialogTest, EditorCancelledBeforeItsDiscOpens) {
  CDialogEditInputsize editor(view, {4, 4, 100, 100}, kDiscs + "avsync", 1, &sink);
  editor.Open();
  editor.Command(1);  // OK without a disc leaves as Cancel
  EXPECT_EQ(view.ended, std::vector<bool>{false});
  editor.TimerFired();  // the timer that was still due opens nothing
  EXPECT_EQ(CurrentCore(), nullptr);
  EXPECT_EQ(editor.Result(), (CropRect{4, 4, 100, 100}));
}

// The player/recorder window as the crop panel sees it: the owner of the
// playing core, which forwards UM_CROP_ASPECT to the open panel and hears
// UM_CROP_SETTINGS_CLOSED on its queue.
class PanelOwner final : public IHostWindow, public ICoreOwner, public IDvdMpcCallback, public ISeekHost,
                         public UserPrompt {
 public:
  platform::QueueId QueueId() const override { return queue.Id(); }
  void ClientSize(int32_t* w, int32_t* h) const override { *w = 640, *h = 480; }
  tarnplayer::IVideoSink* VideoSink() override { return sink; }
  UserPrompt& Prompt() override { return *this; }
  int Ask(PromptIcon, std::string_view text, std::string_view, PromptButtons) override {
    boxes.emplace_back(text);
    return kPromptOk;
  }
  void OnCropAspect(int32_t w, int32_t h) override {
    if (panel) panel->OnCropAspect(w, h);
  }
  intptr_t SendToWindow(uint32_t, intptr_t, intptr_t) override { return 0; }
  void OnTitleChange(uint32_t) override { SignalSeekEvent(seekEvent); }
  void OnDomainChange(int32_t) override { SignalSeekEvent(seekEvent); }

  tarnplayer::IVideoSink* sink = nullptr;
  CDialogInputSizeSetting* panel = nullptr;
  std::vector<std::string> boxes;
  int closedMessages = 0;
  platform::AutoResetEvent seekEvent;
  platform::MessageQueue queue{[this](const platform::Message& m) -> intptr_t {
    if (m.message == UM_CROP_SETTINGS_CLOSED) {
      ++closedMessages;
      panel = nullptr;
    } else if (m.message == UM_DVD_GRAPH_EVENT && CurrentCore()) {
      return CurrentCore()->HandleGraphEvent();
    }
    return 0;
  }};
};

TEST_F(CropDialogTest, PanelOkSavesTheCropForTheNextRecordingCancelDoesNot) {
  PanelOwner owner;
  owner.sink = &sink;
  PlaybackWindow window{PlaybackWindowKind::TitleRipper, &owner, &owner, &owner, nullptr};
  ASSERT_TRUE(OpenDiscPlayback(window, kDiscs + "avsync", WindowCaptureHooks()));
  ASSERT_TRUE(SafeSearch(owner, SeekForm::TitleRipper, 1, owner.seekEvent).reached);

  {
    CDialogInputSizeSetting panel(view, owner.QueueId());
    owner.panel = &panel;
    panel.Open();
    EXPECT_EQ(view.aspect, "Trimed video aspect ratio: 1.33");
    for (int i = 0; i < 10; ++i) panel.Command(kIdDownTopLine);
    panel.Command(kIdUpBottomLine);
    NextPictures();
    ExpectTopLineAt(40, 40);
    panel.Command(1);
    EXPECT_EQ(view.ended, std::vector<bool>{true});
    EXPECT_EQ(owner.closedMessages, 1);
    EXPECT_EQ(owner.panel, nullptr);
  }
  // The saved crop is what a conversion reads from the published record.
  const CorePosition& p = CurrentCorePosition();
  EXPECT_EQ((CropRect{p.cropX, p.cropY, p.cropWidth, p.cropHeight}), (CropRect{0, 40, 720, 532}));
  NextPictures();
  EXPECT_LT(sink.RowV(41, 100, 620), kNotRed) << "the lines are gone";

  // The next panel starts from the saved crop; its Cancel keeps it.
  {
    EditorView second;
    CDialogInputSizeSetting panel(second, owner.QueueId());
    owner.panel = &panel;
    panel.Open();
    EXPECT_EQ(CurrentCore()->GetCropRect(), (CropRect{0, 40, 720, 532}));
    panel.Command(kIdCropReset);
    panel.CloseRequest();
    EXPECT_EQ(second.ended, std::vector<bool>{false});
    EXPECT_EQ(owner.closedMessages, 2);
    panel.Command(2);  // an ended panel does nothing more
    EXPECT_EQ(owner.closedMessages, 2);
  }
  EXPECT_EQ(CurrentCorePosition().cropY.load(), 40);
  EXPECT_FALSE(CurrentCore()->CropBitmapBuilt());
  DestroyCurrentCore();  // before its owner goes
}

}  // namespace
}  // namespace tarn
