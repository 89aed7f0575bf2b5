// The movie editor without a display: the range slider's geometry, hit
// testing, value mapping, drag and keyboard moves; the editor's marks,
// fields, slider reports, play/pause, Reset, OK and Cancel over a stand-in
// playback whose position the test sets; the real playback core on an
// authored disc (open, title seek, time updates, close, a disc that cannot
// be opened, a title that cannot be reached); the movie title's cleaning.
#include <gtest/gtest.h>

#include <map>

#include "app/user_messages.h"
#include "jobs/rip_job.h"
#include "platform/message_queue.h"
#include "playback/current_core.h"
#include "playback/engine_library.h"
#include "test_support.h"
#include "ui/movie_editor/movie_editor_dlg.h"
#include "ui/movie_editor/movie_title_dlg.h"
#include "ui/ripper_services.h"
#include "test_paths.h"

namespace tarn {
namespace {

// --- the range slider

CMovieEditSlider Slider(double left, double right, double position) {
  CMovieEditSlider s;
  s.SetClientWidth(330);  // a 300-pixel track from x 15
  s.SetRange(0, 600);
  s.SetLeft(left);
  s.SetRight(right);
  s.SetPosition(position);
  return s;
}

TEST(MovieEditSlider, ValuesMapOntoTheTrackAndTheHandlesAroundThem) {
  const CMovieEditSlider s = Slider(150, 450, 300);
  EXPECT_EQ(s.TrackWidth(), 300);
  EXPECT_EQ(s.XOf(0), 15);
  EXPECT_EQ(s.XOf(600), 315);
  EXPECT_EQ(s.XOf(1), 15);  // 0.5 pixel, truncated
  EXPECT_EQ(s.XOf(150), 90);
  EXPECT_EQ(s.LeftHandle(), (SliderTriangle{SliderPoint{90, 21}, {75, 36}, {90, 36}}));
  EXPECT_EQ(s.RightHandle(), (SliderTriangle{SliderPoint{240, 21}, {255, 36}, {240, 36}}));
  EXPECT_EQ(s.Pointer(), (SliderPentagon{SliderPoint{165, 15}, {158, 11}, {158, 1}, {172, 1}, {172, 11}}));
}

TEST(MovieEditSlider, HitTestingFindsTheHandleUnderThePoint) {
  struct Case {
    double left, right, position;
    int x, y, part;
  };
  const Case cases[] = {
      {150, 450, 300, 85, 30, kRangeLeft},       // inside the start mark's triangle
      {150, 450, 300, 91, 30, kRangeNone},       // just right of it
      {150, 450, 300, 80, 22, kRangeNone},       // above its slope
      {150, 450, 300, 245, 30, kRangeRight},     // inside the end mark's triangle
      {150, 450, 300, 239, 30, kRangeNone},      // just left of it
      {150, 450, 300, 165, 5, kRangePosition},   // the pointer's body
      {150, 450, 300, 165, 14, kRangePosition},  // its tip
      {150, 450, 300, 165, 18, kRangeNone},      // the track under it
      {150, 450, 300, 173, 5, kRangeNone},       // beside it
      // All three at one value: the start mark is tested first, and its
      // triangle lies left of the value, the end mark's right of it.
      {300, 300, 300, 160, 34, kRangeLeft},
      {300, 300, 300, 170, 34, kRangeRight},
      {300, 300, 300, 165, 8, kRangePosition},
  };
  for (const Case& c : cases) {
    const CMovieEditSlider s = Slider(c.left, c.right, c.position);
    EXPECT_EQ(s.HitTest(c.x, c.y), c.part) << c.x << "," << c.y;
  }
}

TEST(MovieEditSlider, DraggingAMarkStopsAtTheOtherAndTheLimitsAndThePositionFollows) {
  CMovieEditSlider s = Slider(150, 450, 300);
  EXPECT_EQ(s.MouseMove(100, 30), -1);  // no drag
  EXPECT_EQ(s.ButtonDown(100, 5), kRangeNone);
  EXPECT_FALSE(s.Dragging());

  // Grabbing the start mark 5 pixels left of its value puts the pointer on it.
  EXPECT_EQ(s.ButtonDown(85, 30), kRangeLeft);
  EXPECT_TRUE(s.Pressed(kRangeLeft));
  EXPECT_FALSE(s.Pressed(kRangeRight));
  EXPECT_EQ(s.Position(), 150);
  EXPECT_EQ(s.MouseMove(85, 30), 0);  // the grab offset keeps it in place
  EXPECT_EQ(s.MouseMove(105, 30), kRangeLeft | kRangePosition);
  EXPECT_DOUBLE_EQ(s.Left(), 190);  // 20 pixels of a 300-pixel track over 600
  EXPECT_EQ(s.Position(), s.Left());
  EXPECT_EQ(s.MouseMove(400, 30), kRangeLeft | kRangePosition);
  EXPECT_EQ(s.Left(), 450);  // stopped at the end mark
  EXPECT_EQ(s.MouseMove(500, 30), 0);
  EXPECT_EQ(s.MouseMove(-200, 30), kRangeLeft | kRangePosition);
  EXPECT_EQ(s.Left(), 0);
  EXPECT_EQ(s.ButtonUp(), kRangeLeft);
  EXPECT_FALSE(s.Dragging());
  EXPECT_EQ(s.ButtonUp(), kRangeNone);

  // The end mark stops at the start mark and at the maximum.
  s = Slider(150, 450, 300);
  EXPECT_EQ(s.ButtonDown(245, 30), kRangeRight);
  EXPECT_EQ(s.Position(), 450);
  EXPECT_EQ(s.MouseMove(0, 30), kRangeRight | kRangePosition);
  EXPECT_EQ(s.Right(), 150);
  EXPECT_EQ(s.MouseMove(1000, 30), kRangeRight | kRangePosition);
  EXPECT_EQ(s.Right(), 600);
  EXPECT_EQ(s.ButtonUp(), kRangeRight);
  EXPECT_EQ(s.DraggedPart(), kRangeLeft);  // the remembered part resets

  // The pointer moves alone, within the whole range.
  s = Slider(150, 450, 300);
  EXPECT_EQ(s.ButtonDown(165, 5), kRangePosition);
  EXPECT_EQ(s.MouseMove(-50, 5), kRangePosition);
  EXPECT_EQ(s.Position(), 0);
  EXPECT_EQ(s.MouseMove(900, 5), kRangePosition);
  EXPECT_EQ(s.Position(), 600);
  EXPECT_EQ(s.Left(), 150);
  EXPECT_EQ(s.Right(), 450);
  EXPECT_EQ(s.ButtonUp(), kRangePosition);
}

TEST(MovieEditSlider, KeysAndScreenReadersMoveTheSelectedPartUnderTheSameLimits) {
  CMovieEditSlider s = Slider(150, 450, 300);
  EXPECT_EQ(s.SelectedPart(), kRangeLeft);
  EXPECT_EQ(s.Step(10), kRangeLeft | kRangePosition);
  EXPECT_EQ(s.Left(), 160);
  EXPECT_EQ(s.Step(-1000), kRangeLeft | kRangePosition);
  EXPECT_EQ(s.Left(), 0);
  EXPECT_EQ(s.Step(-10), 0);  // at the minimum already

  s.Select(kRangeRight);
  EXPECT_EQ(s.Step(100), kRangeRight | kRangePosition);
  EXPECT_EQ(s.Right(), 550);
  EXPECT_EQ(s.SetPart(kRangeRight, -5), kRangeRight | kRangePosition);
  EXPECT_EQ(s.Right(), 0);  // not before the start mark

  s.Select(kRangePosition);
  EXPECT_EQ(s.SetPart(kRangePosition, 300), kRangePosition);
  EXPECT_EQ(s.Step(1e6), kRangePosition);
  EXPECT_EQ(s.Position(), 600);
  s.Select(7);  // no part: the selection stays
  EXPECT_EQ(s.SelectedPart(), kRangePosition);
  // A grab selects what was grabbed.
  s.ButtonDown(s.XOf(s.Right()) + 5, 30);
  s.ButtonUp();
  EXPECT_EQ(s.SelectedPart(), kRangeRight);
}

// --- the editor over a stand-in playback

class EditorView : public MovieEditorView {
 public:
  int Ask(PromptIcon, std::string_view text, std::string_view, PromptButtons) override {
    messages.emplace_back(text);
    return kPromptOk;
  }
  CMovieEditSlider& Slider() override { return slider; }
  void RepaintSlider() override { ++repaints; }
  void SetTimeField(int id, const std::string& text) override { fields[id] = text; }
  void SetPlaying(bool on) override { playing = on; }
  void ShowVideo(bool shown) override { video = shown; }
  void EnableOk(bool enabled) override { okEnabled = enabled; }
  void OpenLoading() override { ++loadings; }
  void CloseLoading() override { --loadings; }
  void StartTimer(int ms) override { timer = ms; }
  void EndDialog(bool ok) override { ended = ok ? 1 : 0; }

  std::string Field(int id) { return fields[id]; }

  CMovieEditSlider slider;
  std::map<int, std::string> fields;
  std::vector<std::string> messages;
  int repaints = 0, loadings = 0, timer = 0, ended = -1;
  bool playing = false, video = false, okEnabled = false;
};

class StandInEditorPlayback : public IEditorPlayback {
 public:
  bool Open(const std::string& folder) override {
    opened = folder;
    if (failOpen) return false;
    open = true, state = kCorePlaying;
    return true;
  }
  bool IsOpen() const override { return open; }
  void RunTitleSeek(int title) override {
    seeks.push_back(title);
    if (failSeek) open = false, state = kCoreClosed;
  }
  void Close() override { open = false, state = kCoreClosed, ++closes; }
  int State() const override { return state; }
  int Domain() const override { return kTitleDomain; }
  DVD_HMSF_TIMECODE CurrentTime() const override { return now; }
  int TimecodeRate() const override { return rate; }
  void Play() override { state = kCorePlaying; }
  void Pause() override { state = kCorePaused; }
  void PlayTime(const DVD_HMSF_TIMECODE& t, bool wait) override { jumps.push_back(t), waited.push_back(wait); }
  bool SeekPending() const override { return seekPending; }

  bool open = false, failOpen = false, failSeek = false, seekPending = false;
  int state = kCoreClosed, closes = 0, rate = tarnplayer::kPalTimecodeRate;
  DVD_HMSF_TIMECODE now{};
  std::string opened;
  std::vector<int> seeks;
  std::vector<DVD_HMSF_TIMECODE> jumps;
  std::vector<bool> waited;
};

class MovieEditorTest : public ::testing::Test {
 protected:
  void SetUp() override { Conversion().recording = 0; }

  // A 72-second title trimmed to 10 .. 50 s.
  static MovieEditorRange Range() { return {"/discs/feature/", 0.0, 72.4, 10.0, 50.0, 2}; }

  // Opens the editor and lets its timer and title seek run.
  void Start(CMovieEditorDlg& editor) {
    editor.Open();
    editor.TimerFired();
    platform::PumpMessages();
  }

  void PlayAt(CMovieEditorDlg& editor, int seconds) {
    playback.now = {0, static_cast<uint8_t>(seconds / 60), static_cast<uint8_t>(seconds % 60), 12};
    editor.OnTimeUpdate();
  }

  EditorView view;
  StandInEditorPlayback playback;
};

TEST_F(MovieEditorTest, OpeningShowsTheRangeThenOpensTheDiscAndSeeksTheTitle) {
  test::LogCapture log;
  {
    CMovieEditorDlg editor(view, Range(), playback);
    editor.Open();
    EXPECT_EQ(view.slider.Minimum(), 0);
    EXPECT_DOUBLE_EQ(view.slider.Maximum(), 724);
    EXPECT_EQ(view.slider.Left(), 100);
    EXPECT_EQ(view.slider.Right(), 500);
    EXPECT_EQ(view.slider.Position(), 100);
    EXPECT_EQ(view.Field(kIdEditorStart), "00:00:10");
    EXPECT_EQ(view.Field(kIdEditorEnd), "00:00:50");
    EXPECT_EQ(view.Field(kIdEditorLength), "00:00:40");
    EXPECT_EQ(view.Field(kIdEditorPosition), "00:00:10");
    EXPECT_EQ(view.timer, 1000);
    EXPECT_TRUE(log.Contains("MovieEdit init Complete!\n"));
    EXPECT_TRUE(playback.opened.empty());  // nothing plays before the timer

    editor.TimerFired();
    editor.TimerFired();  // timer 1 fires once
    EXPECT_EQ(playback.opened, "/discs/feature/");
    EXPECT_TRUE(playback.seeks.empty());  // the seek is posted, not run
    platform::PumpMessages();
    EXPECT_EQ(playback.seeks, std::vector<int>{2});
    EXPECT_TRUE(view.playing);
    EXPECT_TRUE(view.video);
    EXPECT_TRUE(view.okEnabled);
    EXPECT_FALSE(log.Contains("MovieEdit exit without save\n"));
  }
  EXPECT_TRUE(log.Contains("MovieEdit exit without save\n"));
  EXPECT_EQ(playback.closes, 1);  // the disc does not outlive the editor
}

TEST_F(MovieEditorTest, TimeUpdatesMoveThePositionAndTheMarksTakeIt) {
  CMovieEditorDlg editor(view, Range(), playback);
  Start(editor);
  PlayAt(editor, 65);
  EXPECT_EQ(editor.Position(), 65);  // the frames are left out
  EXPECT_EQ(view.slider.Position(), 650);
  EXPECT_EQ(view.Field(kIdEditorPosition), "00:01:05");

  // Mark-in at or after the end changes nothing; Mark-out after the start
  // takes the position.
  editor.Command(kIdEditorMarkIn);
  EXPECT_EQ(editor.Start(), 10);
  editor.Command(kIdEditorMarkOut);
  EXPECT_EQ(editor.End(), 65);
  EXPECT_EQ(view.slider.Right(), 650);
  EXPECT_EQ(view.Field(kIdEditorEnd), "00:01:05");
  EXPECT_EQ(view.Field(kIdEditorLength), "00:00:55");
  PlayAt(editor, 65);
  editor.Command(kIdEditorMarkIn);  // position == end
  EXPECT_EQ(editor.Start(), 10);

  PlayAt(editor, 5);
  editor.Command(kIdEditorMarkOut);  // before the start
  EXPECT_EQ(editor.End(), 65);
  editor.Command(kIdEditorMarkIn);
  EXPECT_EQ(editor.Start(), 5);
  EXPECT_EQ(view.slider.Left(), 50);
  EXPECT_EQ(view.Field(kIdEditorStart), "00:00:05");
  EXPECT_EQ(view.Field(kIdEditorLength), "00:01:00");
  PlayAt(editor, 5);
  editor.Command(kIdEditorMarkOut);  // position == start
  EXPECT_EQ(editor.End(), 65);

  // NTSC time codes count 30 to the second while 29.97 pictures are shown:
  // 00:10:00 frames 0 is 600.6 s of real time.
  playback.rate = tarnplayer::kNtscTimecodeRate;
  playback.now = {0, 10, 0, 0};
  editor.OnTimeUpdate();
  EXPECT_EQ(editor.Position(), 600);
  EXPECT_EQ(view.Field(kIdEditorPosition), "00:10:00");

  // Reset brings the original range back after the marks.
  editor.Command(kIdEditorReset);
  EXPECT_EQ(editor.Start(), 0);
  EXPECT_DOUBLE_EQ(editor.End(), 72.4);
  EXPECT_EQ(editor.Position(), 0);
  EXPECT_EQ(view.slider.Left(), 0);
  EXPECT_DOUBLE_EQ(view.slider.Right(), 724);
  EXPECT_EQ(view.slider.Position(), 0);
  EXPECT_EQ(view.Field(kIdEditorEnd), "00:01:12");
  EXPECT_EQ(view.Field(kIdEditorLength), "00:01:12");
}

TEST_F(MovieEditorTest, SliderReportsMoveTheTimesAndItsReleaseSeeks) {
  CMovieEditorDlg editor(view, Range(), playback);
  Start(editor);
  editor.OnDomainChange(kTitleDomain);
  view.slider.SetClientWidth(330);  // the start mark's handle ends at x 56

  // A press that grabs nothing holds nothing: playback still moves the pointer.
  editor.RangeChanging(view.slider.ButtonDown(100, 5));
  EXPECT_FALSE(editor.Dragging());
  PlayAt(editor, 12);
  EXPECT_EQ(view.slider.Position(), 120);

  // A drag of the start mark: a change of less than 0.05 s moves no time.
  editor.RangeChanging(view.slider.ButtonDown(52, 30));
  EXPECT_TRUE(editor.Dragging());
  view.slider.SetLeft(100.4);
  editor.RangeChanging(kRangeLeft);
  EXPECT_EQ(editor.Start(), 10);
  EXPECT_TRUE(editor.Dragging());
  view.slider.SetLeft(203);
  view.slider.SetPosition(203);
  editor.RangeChanging(kRangeLeft | kRangePosition);
  EXPECT_DOUBLE_EQ(editor.Start(), 20.3);
  EXPECT_DOUBLE_EQ(editor.Position(), 20.3);
  EXPECT_EQ(view.Field(kIdEditorStart), "00:00:20");
  EXPECT_EQ(view.Field(kIdEditorLength), "00:00:29");
  // While dragging, playback does not move the pointer.
  PlayAt(editor, 40);
  EXPECT_DOUBLE_EQ(view.slider.Position(), 203);

  editor.RangeChanged(view.slider.ButtonUp());
  EXPECT_FALSE(editor.Dragging());
  ASSERT_EQ(playback.jumps.size(), 1u);
  EXPECT_EQ(WholeSeconds(playback.jumps[0]), 20);  // the pointer's whole second, frames 0
  EXPECT_EQ(playback.jumps[0].bFrames, 0);
  EXPECT_FALSE(playback.waited[0]);

  view.slider.SetRight(612);
  view.slider.SetPosition(612);
  editor.RangeChanging(kRangeRight | kRangePosition);
  EXPECT_DOUBLE_EQ(editor.End(), 61.2);
  editor.RangeChanged(kRangeRight);
  EXPECT_EQ(view.Field(kIdEditorEnd), "00:01:01");

  // Outside the title domain (a menu) nothing is sought.
  editor.OnDomainChange(3);
  editor.RangeChanged(kRangePosition);
  EXPECT_EQ(playback.jumps.size(), 2u);
}

TEST_F(MovieEditorTest, PlayPauseFollowsTheCoreAndWaitsForTheSeek) {
  CMovieEditorDlg editor(view, Range(), playback);
  editor.Open();
  editor.Command(kIdEditorPlay);  // no disc yet
  EXPECT_EQ(playback.state, kCoreClosed);
  Start(editor);
  editor.Command(kIdEditorPlay);
  EXPECT_EQ(playback.state, kCorePaused);
  EXPECT_FALSE(view.playing);
  editor.Command(kIdEditorPlay);
  EXPECT_EQ(playback.state, kCorePlaying);
  EXPECT_TRUE(view.playing);
  playback.seekPending = true;
  editor.Command(kIdEditorPlay);
  EXPECT_EQ(playback.state, kCorePlaying);
  playback.seekPending = false;
  Conversion().recording = 1;
  editor.Command(kIdEditorPlay);
  EXPECT_EQ(playback.state, kCorePlaying);
  Conversion().recording = 0;
}

TEST_F(MovieEditorTest, OkRefusesAnEmptyRangeAndEndsWithThePlaybackClosed) {
  CMovieEditorDlg editor(view, Range(), playback);
  Start(editor);
  playback.seekPending = true;
  editor.Command(kIdEditorOk);
  editor.Command(kIdEditorCancel);
  EXPECT_EQ(view.ended, -1);  // both wait for the seek
  playback.seekPending = false;

  PlayAt(editor, 30);
  editor.Command(kIdEditorMarkIn);
  editor.Command(kIdEditorMarkOut);  // start == position: nothing
  view.slider.SetRight(300);
  editor.RangeChanged(kRangeRight);
  ASSERT_EQ(editor.Start(), editor.End());
  editor.Command(kIdEditorOk);
  EXPECT_EQ(view.messages, std::vector<std::string>{"Invalid, Start time = End time!"});
  EXPECT_EQ(view.ended, -1);
  EXPECT_TRUE(playback.open);  // it stays open, playing

  view.slider.SetRight(400);
  editor.RangeChanged(kRangeRight);
  editor.Command(kIdEditorOk);
  EXPECT_EQ(view.ended, 1);
  EXPECT_FALSE(playback.open);
  EXPECT_FALSE(view.playing);
  EXPECT_EQ(editor.Start(), 30);
  EXPECT_EQ(editor.End(), 40);
}

TEST_F(MovieEditorTest, CancelLeavesEvenWhenTheDiscCouldNotBeOpenedOrItsTitleReached) {
  for (bool failOpen : {false, true}) {
    for (bool failSeek : {false, true}) {
      EditorView v;
      StandInEditorPlayback p;
      p.failOpen = failOpen, p.failSeek = failSeek;
      CMovieEditorDlg editor(v, Range(), p);
      editor.Open();
      editor.TimerFired();
      platform::PumpMessages();
      const bool playing = !failOpen && !failSeek;
      EXPECT_EQ(v.video, playing);
      EXPECT_EQ(v.okEnabled, playing);
      editor.Command(kIdEditorOk);
      EXPECT_EQ(v.ended, playing ? 1 : -1) << failOpen << failSeek;
      v.ended = -1;
      editor.CloseBox();
      EXPECT_EQ(v.ended, 0);
      EXPECT_FALSE(p.open);
    }
  }
}

// --- the editor on the real playback core

TEST(MovieEditorOnADisc, PlaysTheRowsTitleMarksItAndClosesTheCore) {
  Conversion().recording = 0;
  SetEngineFolder(TARN_TEST_PROGRAM_DIR);
  EditorView view;
  const std::string disc = std::string(TARN_TEST_DISCS_DIR) + "/feature/";
  {
    CMovieEditorDlg editor(view, {disc, 0.0, 64.0, 0.0, 64.0, 2}, nullptr);
    editor.Open();
    editor.TimerFired();
    ASSERT_NE(CurrentCore(), nullptr);
    // The seek runs from the queue and shows the loading dialog meanwhile.
    for (int i = 0; i < 400 && view.loadings == 0 && CurrentCore(); ++i) platform::PumpingSleep(10);
    for (int i = 0; i < 2000 && editor.Position() < 2; ++i) platform::PumpingSleep(10);
    EXPECT_EQ(view.loadings, 0);
    EXPECT_TRUE(view.messages.empty());
    ASSERT_GE(editor.Position(), 2) << "the title did not play";
    editor.Command(kIdEditorMarkIn);
    EXPECT_EQ(editor.Start(), editor.Position());
    for (int i = 0; i < 2000 && editor.Position() < editor.Start() + 2; ++i) platform::PumpingSleep(10);
    editor.Command(kIdEditorMarkOut);
    EXPECT_GE(editor.End() - editor.Start(), 2);
    editor.Command(kIdEditorOk);
    EXPECT_EQ(view.ended, 1);
    EXPECT_EQ(CurrentCore(), nullptr);
  }

  // A folder that is no disc: the message, no core, and Cancel leaves.
  view = EditorView();
  test::TempDir empty;
  {
    CMovieEditorDlg editor(view, {empty.path() + "/", 0.0, 64.0, 0.0, 64.0, 2}, nullptr);
    editor.Open();
    editor.TimerFired();
    EXPECT_EQ(CurrentCore(), nullptr);
    ASSERT_EQ(view.messages.size(), 1u);
    EXPECT_EQ(view.messages[0], "The opened directory is not a valid DVD source");
    editor.CloseBox();
    EXPECT_EQ(view.ended, 0);
  }

  // A title the disc does not have cannot be reached: "Play Video Failed!".
  view = EditorView();
  {
    CMovieEditorDlg editor(view, {disc, 0.0, 64.0, 0.0, 64.0, 9}, nullptr);
    editor.Open();
    editor.TimerFired();
    for (int i = 0; i < 3000 && CurrentCore(); ++i) platform::PumpingSleep(10);
    EXPECT_EQ(CurrentCore(), nullptr);
    ASSERT_FALSE(view.messages.empty());
    EXPECT_EQ(view.messages[0].rfind("Play Video Failed!", 0), 0u) << view.messages[0];
    EXPECT_FALSE(view.video);
    editor.CloseBox();
    EXPECT_EQ(view.ended, 0);
  }
}

// --- the movie title

TEST(MovieTitle, TheNameIsRefusedOrCleanedIntoOneFileNameInTheOutputFolder) {
  struct Case {
    std::string text, title;  // "" = refused
  };
  const std::string longName(300, 'x');
  const std::string longAccents = "a" + [] {
    std::string s;
    for (int i = 0; i < 150; ++i) s += "\xc3\xa9";  // é, two bytes each
    return s;
  }();
  const Case cases[] = {
      {"My Film", "My Film"},
      {"a/b", "a_b"},  // a slash is taken, as a character of the name
      {"../x", ".._x"},
      {"/etc/passwd", "_etc_passwd"},
      {"Act 1: <Start>*|\"", "Act 1_ _Start____"},
      {"  padded  ", "padded"},
      {"tab\tin\nname", "tab_in_name"},
      {"", ""},
      {"     ", ""},
      {"back\\slash", ""},
      {"what?", ""},
      {longName, std::string(kMovieTitleMaxBytes, 'x')},
      {longAccents, longAccents.substr(0, kMovieTitleMaxBytes - 1)},  // no half character
  };
  for (const Case& c : cases) {
    const std::string title = MovieTitleFromInput(c.text);
    EXPECT_EQ(title, c.title) << c.text;
    EXPECT_EQ(title.find('/'), std::string::npos);
    EXPECT_LE(title.size(), kMovieTitleMaxBytes);
  }
}

TEST(MovieTitle, TheDialogKeepsTheOldNameUntilANewOneIsTaken) {
  class Prompt : public UserPrompt {
   public:
    int Ask(PromptIcon, std::string_view text, std::string_view caption, PromptButtons) override {
      shown.emplace_back(std::string(caption) + ": " + std::string(text));
      return kPromptOk;
    }
    std::vector<std::string> shown;
  } prompt;
  CMovieTitleDlg dialog(prompt, "FEATURE");
  EXPECT_EQ(dialog.Current(), "FEATURE");
  EXPECT_FALSE(dialog.Accept("   "));
  EXPECT_FALSE(dialog.Accept("a?b"));
  EXPECT_EQ(prompt.shown, std::vector<std::string>(2, "Movie Title: Invalid Movie title!       "));
  EXPECT_EQ(dialog.Title(), "FEATURE");
  EXPECT_TRUE(dialog.Accept("Part 2/3"));
  EXPECT_EQ(dialog.Title(), "Part 2_3");
}

}  // namespace
}  // namespace tarn
