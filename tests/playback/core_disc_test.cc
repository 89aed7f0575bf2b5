// The playback core, the open sequence and the title seek with the real
// engine on the authored discs.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <vector>

#include "app/user_messages.h"
#include "core_test_support.h"
#include "seek_window.h"
#include "dvd/open_disc_playback.h"
#include "playback/clock_mode.h"
#include "playback/core_position.h"
#include "playback/engine_library.h"
#include "playback/safe_search.h"
#include "playback/seek_state.h"
#include "playback/virtual_clock.h"
#include "test_paths.h"
#include "test_support.h"

namespace tarn {
namespace {

using namespace tarnplayer;

// Root folder of the authored test discs; Open appends a disc name such as "feature" or "menu.iso"
// to it.
const std::string kDiscs = TARN_TEST_DISCS_DIR;

// Running count of the pictures the engine hands to CountPicture.
std::atomic<int64_t> g_pictures{0};

// Video capture hook: ignores every argument, counts the picture and returns 1.
extern "C" int CountPicture(int, int, int64_t, int64_t, int64_t, unsigned char*) {
  ++g_pictures;
  return 1;
}
// Audio capture hook: discards the buffer and returns 0.
extern "C" int IgnoreAudio(int, int, int, int64_t, unsigned char*) { return 0; }

// Drops the frames; for example 0:01:05 gives 0 * 3600 + 1 * 60 + 5 = 65 seconds.
int WholeSecondsOf(const tarnplayer::DVD_HMSF_TIMECODE& t) { return t.bHours * 3600 + t.bMinutes * 60 + t.bSeconds; }

// The scratch buffers are static, so the pointers handed out stay valid after this returns and are
// shared by every Open; each holds 1 << 20 = 1048576 bytes.
CaptureHooks Hooks() {
  static std::vector<unsigned char> video(1 << 20), audio(1 << 20);
  CaptureHooks hooks;
  hooks.video = CountPicture;
  hooks.audio = IgnoreAudio;
  hooks.videoScratch = video.data();
  hooks.audioScratch = audio.data();
  return hooks;
}

// Lays the picture out at every domain change, as the windows do, and
// notes where it went.
struct LayoutWindow : test::SeekWindow {
  // The base handler runs first and the layout second, so each recorded rectangle is the one made
  // for the domain just reported.
  void OnDomainChange(int32_t domain) override {
    SeekWindow::OnDomainChange(domain);
    CurrentCore()->LayoutVideo();
    laidOut.emplace_back(domain, CurrentCore()->VideoDestination());
  }
  // One (domain, destination) pair per domain change, in the order the changes arrived.
  std::vector<std::pair<int32_t, VideoRect>> laidOut;
};

// Runs the real engine library from the program folder; each test is skipped when that library was
// not built.
class DiscCoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetEngineFolder(TARN_TEST_PROGRAM_DIR);
    if (!test::FileExistsForTest(std::string(TARN_TEST_PROGRAM_DIR) + kEngineLibraryName))
      GTEST_SKIP() << kEngineLibraryName << " is not built";
  }
  void TearDown() override {
    // Destroys the core, clears the pending-seek counter and resets the engine folder, so the next
    // test starts with no core and no pending seek.
    DestroyCurrentCore();
    SeekPending() = 0;
    SetEngineFolder("");
  }

  // The one window fills all three window roles. Returns false only when OpenDiscPlayback fails;
  // the wait below is not checked, so true can come back before the engine reported a position.
  bool Open(const std::string& disc, PlaybackWindowKind kind = PlaybackWindowKind::TitleRipper) {
    PlaybackWindow pw{kind, &window, &window, &window, nullptr};
    if (!OpenDiscPlayback(pw, kDiscs + disc, Hooks())) return false;
    // The window posts its seek command to itself; what the engine reports
    // first is handled before it runs.
    PumpUntil(
        [] {
          // Done once any domain is reported and, in the title domain, a non-zero title too, so a
          // title domain seen before its title number keeps the wait going.
          const CorePosition& p = CurrentCorePosition();
          return p.domain != 0 && (p.domain != DVD_DOMAIN_Title || p.title != 0);
        },
        2000);
    return true;
  }
  // Pumps the window's messages until `done` or `ms` have passed.
  static bool PumpUntil(const std::function<bool()>& done, int ms) {
    // Steady clock, so a change of the wall clock cannot stretch or cut the deadline.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done()) {
      // The deadline is checked only after done(), so a condition that turns true during the last
      // sleep still counts; on timeout false is returned.
      if (std::chrono::steady_clock::now() > end) return false;
      // Sleeping this way keeps handling messages sent to this thread, which is how engine events
      // reach the window during the wait.
      platform::PumpingSleep(10);
    }
    return true;
  }
  // Dereferences CurrentCore unchecked, so it is usable only after a successful Open.
  static CDvdMpcCore& Core() { return *CurrentCore(); }

  LayoutWindow window;
};

TEST_F(DiscCoreTest, FeatureDiscIsInItsTitleAtOnce) {
  test::LogCapture log;
  RipJob job;
  job.title = std::make_shared<DvdTitleEntry>();
  job.title->audioStreamNumbers = {0, 1, 2};
  job.title->subtitleStreamNumbers = {0, 1};
  job.title->selectedAudio = 1;     // Français MPEG1
  job.title->selectedSubtitle = 1;  // Français
  job.titleIndex = 0;
  job.checked = 1;
  window.jobs.push_back(job);

  // Right after opening, before the seek, the clock runs fast, one seek is pending and the volume
  // sits at -10000.
  ASSERT_TRUE(Open("feature"));
  EXPECT_EQ(GetClockMode(), CVirtualClock::kModeFast);
  EXPECT_EQ(SeekPending(), 1);
  EXPECT_EQ(Core().GetVolume(), -10000);

  // Seeks to title 1; the feature disc starts in its title, so the first attempt reaches it and
  // the "NO.1 way" line is never logged.
  const SafeSearchResult r = SafeSearch(window, SeekForm::TitleRipper, 1, window.seekEvent);
  EXPECT_TRUE(r.reached);
  EXPECT_EQ(r.attempts, 1);
  EXPECT_FALSE(log.Contains("SDTC, begin using NO.1 way\n"));
  EXPECT_TRUE(log.Contains("SDTC: reach target title charpter, output search loop.\n"));
  EXPECT_TRUE(log.Contains("safe search process successful\n"));
  EXPECT_EQ(window.sent, (std::vector<uint32_t>{UM_LOADING_OPEN, UM_LOADING_CLOSE}));
  // Reaching the title undoes the opening state: normal clock, no pending seek, full volume and
  // playing.
  EXPECT_EQ(GetClockMode(), CVirtualClock::kModeNormal);
  EXPECT_EQ(SeekPending(), 0);
  EXPECT_EQ(Core().GetVolume(), 0);
  EXPECT_EQ(Core().GetState(), CDvdMpcCore::kPlaying);

  // The job's streams are selected by their disc numbers.
  EXPECT_EQ(Core().CurrentAudioStream(), 1u);
  EXPECT_EQ(Core().CurrentSubpictureStream(), 1u);
  EXPECT_FALSE(Core().SubpictureDisabled());

  // The snapshot and its published copy.
  EXPECT_EQ(Core().TotalTitleTime().bMinutes, 1);
  EXPECT_EQ(Core().TotalTitleTime().bSeconds, 12);
  EXPECT_EQ(Core().TitleCount(), 4u);
  EXPECT_EQ(Core().ChapterCount(), 5u);
  const CorePosition& p = CurrentCorePosition();
  EXPECT_EQ(p.title, 1u);
  EXPECT_EQ(p.domain, DVD_DOMAIN_Title);
  EXPECT_EQ(p.state, CDvdMpcCore::kPlaying);
  EXPECT_EQ(p.width, 352);
  // The published snapshot names the window's queue as the event sink.
  EXPECT_EQ(p.eventSinkQueue, window.QueueId());

  // Title 1 is 16:9: a 640x480 pane letterboxes it.
  Core().LayoutVideo();
  // Height 640 * 9 / 16 = 360, centred at y = (480 - 360) / 2 = 60.
  EXPECT_EQ(Core().VideoDestination(), (VideoRect{0, 60, 640, 360}));

  // The volume maps 0 to -10000 and 100 to 0.
  Core().SetVolume(0);
  EXPECT_EQ(Core().GetVolume(), -10000);
  Core().SetVolume(100);
  EXPECT_EQ(Core().GetVolume(), 0);
}

TEST_F(DiscCoreTest, MenuDiscReachesEitherTitle) {
  // Title 2 first, then title 1, each after a fresh Open that replaces the previous core; the sent
  // list is cleared so each pass starts empty.
  for (int32_t target : {2, 1}) {
    window.sent.clear();
    ASSERT_TRUE(Open("menu"));
    EXPECT_NE(Core().CurrentDomain(), DVD_DOMAIN_Title) << "the disc starts in its menu";
    const SafeSearchResult r = SafeSearch(window, SeekForm::TitleRipper, target, window.seekEvent);
    EXPECT_TRUE(r.reached) << target;
    EXPECT_EQ(Core().CurrentTitle(), static_cast<uint32_t>(target));
    EXPECT_EQ(Core().CurrentDomain(), DVD_DOMAIN_Title);
    // In an 800x480 pane title 1 (4:3) fills the height, title 2 (16:9) the width.
    window.width = 800;
    Core().LayoutVideo();
    EXPECT_EQ(Core().VideoDestination(), target == 1 ? (VideoRect{80, 0, 640, 480}) : (VideoRect{0, 15, 800, 450}))
        << target;
    // Restores 640 so the next pass starts in the 640-wide pane.
    window.width = 640;
  }
}

// The 4:3 menu, the 16:9 title 2 and the menu again are each laid out in
// their own shape the moment their domain is reported.
TEST_F(DiscCoreTest, MenuAndTitleAreEachLaidOutInTheirOwnShape) {
  // In an 800x480 pane, 4:3 gives 640x480 at x 80 and 16:9 gives 800x450 at y 15.
  const VideoRect narrow{80, 0, 640, 480}, wide{0, 15, 800, 450};
  window.width = 800;
  ASSERT_TRUE(Open("menu", PlaybackWindowKind::MovieEditor));
  // Waits for both menu buttons in the video manager menu before reading the layout made at that
  // domain change.
  ASSERT_TRUE(PumpUntil(
      [] {
        return CurrentCore()->ButtonsAvailable() == 2 &&
               CurrentCore()->CurrentDomain() == DVD_DOMAIN_VideoManagerMenu;
      },
      3000));
  EXPECT_EQ(Core().AspectX(), 4u);
  EXPECT_EQ(Core().AspectY(), 3u);
  EXPECT_EQ(Core().VideoDestination(), narrow);

  // Down moves to the second button and Enter activates it, leading into title 2.
  EXPECT_TRUE(Core().KeyUp(kKeyDown));
  EXPECT_TRUE(Core().KeyUp(kKeyEnter));  // "t2"
  ASSERT_TRUE(PumpUntil([] { return CurrentCore()->CurrentDomain() == DVD_DOMAIN_Title; }, 5000));
  EXPECT_EQ(Core().AspectX(), 16u);
  EXPECT_EQ(Core().AspectY(), 9u);
  EXPECT_EQ(Core().VideoDestination(), wide);

  // The title menu takes playback back to the 4:3 video manager menu.
  ASSERT_TRUE(Core().ToggleMenu(DVD_MENU_Title));
  ASSERT_TRUE(PumpUntil([] { return CurrentCore()->CurrentDomain() == DVD_DOMAIN_VideoManagerMenu; }, 3000));
  EXPECT_EQ(Core().AspectX(), 4u);
  EXPECT_EQ(Core().VideoDestination(), narrow);
  EXPECT_EQ(CurrentCorePosition().aspectX, 4u);

  // What each domain change laid out, the first-play chain's aside.
  std::vector<std::pair<int32_t, VideoRect>> laidOut;
  // First-play entries are dropped, so only the menu, title, menu sequence is compared.
  for (const auto& entry : window.laidOut)
    if (entry.first != DVD_DOMAIN_FirstPlay) laidOut.push_back(entry);
  EXPECT_EQ(laidOut, (std::vector<std::pair<int32_t, VideoRect>>{{DVD_DOMAIN_VideoManagerMenu, narrow},
                                                                 {DVD_DOMAIN_Title, wide},
                                                                 {DVD_DOMAIN_VideoManagerMenu, narrow}}));
}

TEST_F(DiscCoreTest, TimeAndChapterJumpsLandWhereAsked) {
  ASSERT_TRUE(Open("feature"));
  ASSERT_TRUE(SafeSearch(window, SeekForm::TitleRipper, 1, window.seekEvent).reached);
  // Returns a predicate holding the chapter by value, ready for PumpUntil.
  auto chapterIs = [](uint32_t c) { return [c] { return CurrentCore()->CurrentChapter() == c; }; };
  auto seconds = [] { return WholeSecondsOf(CurrentCore()->CurrentTime()); };

  // A jump to 0:00:31 lands in chapter 3 and, once reported, reads 31 to 34 whole seconds.
  ASSERT_TRUE(Core().PlayTime(tarnplayer::DVD_HMSF_TIMECODE{0, 0, 31, 0}, false));
  EXPECT_TRUE(PumpUntil(chapterIs(3), 3000)) << Core().CurrentChapter();
  EXPECT_TRUE(PumpUntil([&] { return seconds() >= 31; }, 3000));
  EXPECT_LE(seconds(), 34);

  // The next chapter is 4, which starts between 45 and 48 seconds.
  ASSERT_TRUE(Core().NextChapter());
  EXPECT_TRUE(PumpUntil(chapterIs(4), 3000)) << Core().CurrentChapter();
  EXPECT_TRUE(PumpUntil([&] { return seconds() >= 45; }, 3000));
  EXPECT_LE(seconds(), 48);

  ASSERT_TRUE(Core().PrevChapter());
  EXPECT_TRUE(PumpUntil(chapterIs(3), 3000)) << Core().CurrentChapter();

  // Chapter 2 starts between 15 and 18 seconds, and the jump stays in title 1.
  ASSERT_TRUE(Core().PlayChapter(2));
  EXPECT_TRUE(PumpUntil(chapterIs(2), 3000)) << Core().CurrentChapter();
  EXPECT_TRUE(PumpUntil([&] { return seconds() >= 15 && seconds() <= 18; }, 3000)) << seconds();
  EXPECT_EQ(Core().CurrentTitle(), 1u);
}

TEST_F(DiscCoreTest, ToggleMenuShowsTheMenuTheDiscHas) {
  ASSERT_TRUE(Open("menu"));
  ASSERT_TRUE(SafeSearch(window, SeekForm::TitleRipper, 2, window.seekEvent).reached);
  // The disc has no root menu: refused, and the title plays on.
  EXPECT_FALSE(Core().ToggleMenu(DVD_MENU_Root));
  EXPECT_FALSE(Core().InMenu());
  EXPECT_EQ(Core().CurrentDomain(), DVD_DOMAIN_Title);
  // Its title menu is the video manager menu.
  ASSERT_TRUE(Core().ToggleMenu(DVD_MENU_Title));
  // Showing the title menu keeps the core in the playing state while the domain moves to the menu.
  EXPECT_TRUE(Core().InMenu());
  EXPECT_EQ(Core().GetState(), CDvdMpcCore::kPlaying);
  EXPECT_TRUE(PumpUntil([] { return CurrentCore()->CurrentDomain() == DVD_DOMAIN_VideoManagerMenu; }, 3000));
}

TEST_F(DiscCoreTest, ArrowKeysAndEnterWorkTheMenu) {
  ASSERT_TRUE(Open("menu", PlaybackWindowKind::MovieEditor));
  ASSERT_TRUE(PumpUntil([] { return CurrentCore()->ButtonsAvailable() == 2; }, 3000));
  uint32_t available = 0, current = 0;
  // GetCurrentButton fills both counts; buttons are numbered from 1, so the first is selected at
  // the start.
  ASSERT_TRUE(Succeeded(Core().GetCurrentButton(&available, &current)));
  EXPECT_EQ(current, 1u);
  EXPECT_TRUE(Core().KeyUp(kKeyDown));
  ASSERT_TRUE(Succeeded(Core().GetCurrentButton(&available, &current)));
  EXPECT_EQ(current, 2u);
  EXPECT_TRUE(Core().KeyUp(kKeyUp));
  ASSERT_TRUE(Succeeded(Core().GetCurrentButton(&available, &current)));
  EXPECT_EQ(current, 1u);
  EXPECT_TRUE(Core().KeyUp(kKeyDown));
  EXPECT_TRUE(Core().KeyUp(kKeyEnter));  // "t2"
  EXPECT_TRUE(PumpUntil([] { return CurrentCore()->CurrentDomain() == DVD_DOMAIN_Title; }, 5000));
  EXPECT_EQ(Core().CurrentTitle(), 2u);
}

TEST_F(DiscCoreTest, OpeningEndsThePreviousCoreAndRefusesWhatIsNoDisc) {
  ASSERT_TRUE(Open("feature", PlaybackWindowKind::PlayerRecorder));
  CDvdMpcCore* first = CurrentCore();
  // A disc folder is reported with a trailing slash.
  EXPECT_EQ(first->DiscFolder(), kDiscs + "feature/");
  // The second Open replaces the first core; first is not read again after this.
  ASSERT_TRUE(Open("menu.iso", PlaybackWindowKind::CropEditor));
  EXPECT_EQ(Core().DiscFolder(), kDiscs + "menu.iso");  // an image keeps its name
  // The newly opened core starts with its clock in fast mode again.
  EXPECT_EQ(GetClockMode(), CVirtualClock::kModeFast);

  // A folder that is no disc makes Open fail and leaves no core, no clock and no published
  // position; box texts read "title|message".
  EXPECT_FALSE(Open("damaged/empty"));
  EXPECT_EQ(CurrentCore(), nullptr);
  EXPECT_EQ(CurrentClock(), nullptr);
  EXPECT_EQ(CurrentCorePosition().exists, 0);
  ASSERT_FALSE(window.boxes.empty());
  EXPECT_EQ(window.boxes.back(), "Note|The opened directory is not a valid DVD source");
}

}  // namespace
}  // namespace tarn
